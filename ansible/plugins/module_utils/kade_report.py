# -*- coding: utf-8 -*-
# What the kade modules share: finding kade, running it for its JSON report,
# and turning the report's files into what a playbook sees.

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import base64
import json
import os
import re


def find_kade(module):
    """The kade program of the module's option kade: a path, or a name on PATH."""
    kade = module.params['kade']
    if os.sep in kade:
        return kade
    found = module.get_bin_path(kade)
    if found is None:
        module.fail_json(msg='kade (%s) is not installed on this host' % kade, cmd=[kade])
    return found


def check_machine(module):
    """The machine is a machine directory or a disk image file."""
    machine = module.params['machine']
    if not os.path.isdir(machine) and not os.path.isfile(machine):
        module.fail_json(msg='machine %s is not a directory, nor a disk image file' % machine, cmd=[])


def drive_options(module):
    """kade's --drive options of the module's option drives (letter: partition), in letter order."""
    options = []
    for letter, number in sorted((module.params.get('drives') or {}).items()):
        options += ['--drive', '%s=%s' % (letter, number)]
    return options


def check_entry_numbers(module):
    """Arguments 5 to 8 of the module's entry are 16-bit numbers."""
    for name in ('netbios', 'tcpip', 'tcpip_expected', 'item212'):
        if not 0 <= module.params[name] <= 65535:
            module.fail_json(msg='%s must be a number from 0 to 65535, not %d' % (name, module.params[name]), cmd=[])


def run_kade(module, cmd):
    """Runs kade (arguments as a list, no shell) and returns its report, status and standard error."""
    rc, out, err = module.run_command(cmd)
    try:
        return json.loads(out), rc, err
    except ValueError:
        module.fail_json(msg='kade printed no report: %s' % (err.strip() or out.strip()),
                         cmd=cmd, rc=rc, stdout=out, stderr=err)


def machine_codepage(machine):
    """The code page machine.toml names, for showing texts; 850 when it names none."""
    # A disk image's description in force is kept beside it.
    folder = machine + '.kade/machine' if os.path.isfile(machine) else machine
    try:
        with open(os.path.join(folder, 'machine.toml'), encoding='utf-8', errors='replace') as f:
            match = re.search(r'^\s*codepage\s*=\s*(\d+)', f.read(), re.MULTILINE)
            return int(match.group(1)) if match else 850
    except OSError:
        return 850


def as_text(version, codepage):
    if version is None:
        return ''
    data = base64.b64decode(version['base64'])
    if b'\0' in data:
        return '(binary file, %d bytes, SHA-256 %s)\n' % (version['size'], version['sha256'])
    try:
        return data.decode('cp%d' % codepage, errors='replace')
    except LookupError:
        return data.decode('latin-1')


def diff_of(files, codepage):
    return [{
        'before_header': f['path'] if f['before'] is not None else '%s (absent)' % f['path'],
        'after_header': f['path'] if f['after'] is not None else '%s (deleted)' % f['path'],
        'before': as_text(f['before'], codepage),
        'after': as_text(f['after'], codepage),
    } for f in files]


def without_bytes(files):
    """The file entries as returned to the playbook: sizes and hashes, not the bytes."""
    def version(v):
        return None if v is None else {'size': v['size'], 'sha256': v['sha256']}
    return [{'path': f['path'], 'action': f['action'], 'before': version(f['before']),
             'after': version(f['after'])} for f in files]
