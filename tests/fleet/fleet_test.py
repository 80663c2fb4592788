#!/usr/bin/python3
"""fleet_test.py BUILD_DIR SOURCE_DIR

ansible-playbook with the module kade_configure against a fleet of 20 machine
directories on this host (each its own inventory host, connection local,
forks 10):

1. the first run changes all 20, and each machine's files are those of a
   machine configured by hand with kade and the same values;
2. a second run changes none;
3. --check --diff with another domain shows the diffs of all 20 and changes
   no byte and no time of any machine;
4. with one machine broken (no resource files) that one fails with kade's
   message and the other 19 succeed.

Prints Ansible's recap of each run and the wall time.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import yaml

MACHINES = 20
FORKS = 10
BROKEN = 'host-07'


def fail(message, output=''):
    if output:
        print(output[-4000:])
    print('FAIL: ' + message, file=sys.stderr)
    sys.exit(1)


def machine_state(machine):
    """Every file below the machine's drives: relative path -> (bytes, mtime_ns)."""
    state = {}
    for folder, dirs, files in os.walk(machine):
        if os.path.relpath(folder, machine) == '.':
            dirs[:] = [d for d in dirs if d != '.kade']
        for name in files:
            path = os.path.join(folder, name)
            with open(path, 'rb') as f:
                state[os.path.relpath(path, machine)] = (f.read(), os.stat(path).st_mtime_ns)
    return state


def contents(state):
    return {path: data for path, (data, _) in state.items()}


def recap(output):
    """host -> {ok, changed, failed, ...} from PLAY RECAP."""
    counts = {}
    for line in output.split('PLAY RECAP')[-1].splitlines():
        match = re.match(r'^(\S+)\s+:\s+(.*)$', line.strip())
        if match:
            counts[match.group(1)] = {k: int(v) for k, v in re.findall(r'(\w+)=(\d+)', match.group(2))}
    return counts


def collections_root(work, source):
    """A collections folder in which kade.fleet is the source tree's ansible/."""
    root = os.path.join(work, 'collections')
    os.makedirs(os.path.join(root, 'ansible_collections', 'kade'))
    os.symlink(os.path.join(source, 'ansible'), os.path.join(root, 'ansible_collections', 'kade', 'fleet'))
    return root


def main():
    build, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    kade = os.path.join(build, 'bin', 'kade')
    here = os.path.dirname(os.path.abspath(__file__))
    playbook = os.path.join(here, 'playbook.yml')
    started = time.monotonic()
    work = tempfile.mkdtemp(prefix='kade-fleet-')
    try:
        hosts = {}
        for i in range(1, MACHINES + 1):
            name = 'host-%02d' % i
            machine = os.path.join(work, 'machines', name)
            shutil.copytree(os.path.join(source, 'machines', 'sample'), machine, symlinks=True)
            subprocess.run([kade, 'resources', 'install', machine], check=True, stdout=subprocess.DEVNULL)
            hosts[name] = {'ansible_connection': 'local', 'machine': machine, 'address': '10.1.1.%d' % (10 + i)}
        inventory = os.path.join(work, 'inventory.yml')
        with open(inventory, 'w') as f:
            yaml.safe_dump({'all': {'children': {'fleet': {
                'hosts': hosts,
                'vars': {'kade': kade, 'ansible_python_interpreter': '/usr/bin/python3'}}}}}, f)
        config = os.path.join(work, 'ansible.cfg')
        with open(config, 'w') as f:
            f.write('[defaults]\n'
                    'inventory = %s\n'
                    'collections_path = %s\n'
                    'forks = %d\n'
                    'local_tmp = %s\n'
                    'remote_tmp = %s\n'
                    'retry_files_enabled = False\n'
                    'nocows = True\n'
                    'stdout_callback = default\n'
                    % (inventory, collections_root(work, source), FORKS,
                       os.path.join(work, 'tmp-local'), os.path.join(work, 'tmp-remote')))
        env = dict(os.environ, ANSIBLE_CONFIG=config, ANSIBLE_HOME=os.path.join(work, 'home'),
                   ANSIBLE_NOCOLOR='1', ANSIBLE_FORCE_COLOR='0')

        def playbook_run(title, *options):
            run = subprocess.run(['ansible-playbook', playbook, *options], env=env, cwd=work,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            counts = recap(run.stdout)
            print('== %s: %s' % (title, ' '.join(['ansible-playbook', *options])))
            print('PLAY RECAP' + run.stdout.split('PLAY RECAP')[-1].rstrip())
            if len(counts) != MACHINES:
                fail('%s: the recap lists %d hosts' % (title, len(counts)), run.stdout)
            return run, counts

        def changed(counts):
            return sum(1 for c in counts.values() if c.get('changed'))

        # The same steps, configured by hand with kade, machine by machine.
        with open(playbook) as f:
            steps = yaml.safe_load(f)[0]['tasks'][0]['kade.fleet.kade_configure']['steps']
        for name, host in hosts.items():
            reference = os.path.join(work, 'reference', name)
            shutil.copytree(host['machine'], reference, symlinks=True)
            script = os.path.join(work, 'reference', name + '.script')
            with open(script, 'w') as f:
                for step in steps:
                    f.write(step.replace('{{ address }}', host['address'])
                                .replace('{{ inventory_hostname }}', name)
                                .replace('{{ domain }}', 'fleet.example') + '\n')
            subprocess.run([kade, 'configure', reference, '--script', script], check=True,
                           stdout=subprocess.DEVNULL)

        # 1. The first run changes every machine, as by hand.
        run, counts = playbook_run('first run')
        if run.returncode != 0 or changed(counts) != MACHINES:
            fail('first run: %d of %d changed, status %d' % (changed(counts), MACHINES, run.returncode), run.stdout)
        for name, host in hosts.items():
            if contents(machine_state(host['machine'])) != contents(machine_state(os.path.join(work, 'reference', name))):
                fail('%s differs from the machine configured by hand' % name)

        # 2. The same again changes nothing.
        run, counts = playbook_run('second run')
        if run.returncode != 0 or changed(counts) != 0:
            fail('second run: %d changed, status %d' % (changed(counts), run.returncode), run.stdout)

        # 3. Check mode with other values: the diffs, and nothing written.
        before = {name: machine_state(host['machine']) for name, host in hosts.items()}
        run, counts = playbook_run('check run', '--check', '--diff', '-e', 'domain=other.example')
        if run.returncode != 0 or changed(counts) != MACHINES:
            fail('check run: %d changed, status %d' % (changed(counts), run.returncode), run.stdout)
        for needle in ('C:\\VORN\\ETC\\RESOLV', '-domain fleet.example', '+domain other.example'):
            if needle not in run.stdout:
                fail('check run: the diff lacks %r' % needle, run.stdout)
        first_diff = run.stdout.find('--- before')
        print('One of the diffs:\n' + '\n'.join(run.stdout[first_diff:].splitlines()[:12]))
        for name, host in hosts.items():
            if machine_state(host['machine']) != before[name]:
                fail('check run changed %s' % name)

        # 4. A broken machine fails with kade's message; the others succeed.
        broken = hosts[BROKEN]['machine']
        os.remove(os.path.join(broken, 'C', 'KADE', 'DLL', 'FENUMRES.DLL'))
        os.remove(os.path.join(broken, 'C', 'KADE', 'KADEHELP.HLP'))
        run, counts = playbook_run('broken machine')
        failed = sorted(name for name, c in counts.items() if c.get('failed'))
        ok = [name for name, c in counts.items() if not c.get('failed') and c.get('ok') == 1]
        if failed != [BROKEN] or len(ok) != MACHINES - 1:
            fail('broken machine: failed %s, ok %d' % (failed, len(ok)), run.stdout)
        for message in re.findall(r'fatal: \[(\S+)\]: FAILED! => .*?"msg": "((?:[^"\\]|\\.)*)"', run.stdout):
            print('%s failed: %s' % message)
        if 'failed at start-up' not in run.stdout:
            fail("broken machine: kade's message is not shown", run.stdout)

        print('fleet test: %d machines, forks %d, %.1f s' % (MACHINES, FORKS, time.monotonic() - started))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
