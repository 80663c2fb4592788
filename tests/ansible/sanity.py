#!/usr/bin/python3
"""sanity.py SOURCE_DIR [ansible-test sanity options]

ansible-test sanity on the collection kade.fleet (the tree's ansible/),
offline, with Debian's own tools. ansible-test would make a virtual
environment per test and install its pinned tools there from a package
index; these machines reach none. This runner runs ansible-test itself, its
tests, configurations and reports unchanged, with one difference: each
test's environment is this system's Python 3, where Debian's packages put
pylint, pycodestyle, yamllint and voluptuous.

The collection is copied to ansible_collections/kade/fleet in a scratch
folder first, as ansible-test wants it.
"""

import importlib
import os
import shutil
import sys
import tempfile

SOURCE = os.path.abspath(sys.argv[1])
OPTIONS = sys.argv[2:]


def system_python(args, python, name, coverage=False, minimize=False):
    """The environment of a sanity test: the system's Python, as it is."""
    del args, name, coverage, minimize
    from ansible_test._internal.host_configs import VirtualPythonConfig
    return VirtualPythonConfig(version=python.version, path=sys.executable)


def system_yaml(python):
    """Whether the system's PyYAML has libyaml, which some tests need."""
    del python
    import yaml
    return hasattr(yaml, 'CSafeLoader')


def main():
    work = tempfile.mkdtemp(prefix='kade-sanity-')
    try:
        collection = os.path.join(work, 'ansible_collections', 'kade', 'fleet')
        shutil.copytree(os.path.join(SOURCE, 'ansible'), collection,
                        ignore=shutil.ignore_patterns('__pycache__', '*.tar.gz'))
        os.chdir(collection)
        for name in ('', '.import', '.mypy'):
            module = importlib.import_module('ansible_test._internal.commands.sanity' + name)
            module.create_sanity_virtualenv = system_python
            if hasattr(module, 'check_sanity_virtualenv_yaml'):
                module.check_sanity_virtualenv_yaml = system_yaml
        # ansible-test 2.14 cannot print an error that has standard error
        # but no standard output; its report needs both as texts.
        from ansible_test._internal import util
        format_output = util.format_command_output
        util.format_command_output = lambda stdout, stderr: format_output(stdout or '', stderr or '')
        from ansible_test._internal import main as ansible_test_main
        version = '%d.%d' % sys.version_info[:2]
        sys.argv = ['ansible-test', 'sanity', '--local', '--python', version, '--color', 'no'] + OPTIONS
        ansible_test_main()
    finally:
        os.chdir('/')
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
