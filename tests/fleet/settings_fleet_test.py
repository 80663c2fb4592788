#!/usr/bin/python3
"""settings_fleet_test.py BUILD_DIR SOURCE_DIR

ansible-playbook with kade.fleet.kade_settings against a fleet of 24 machine
directories on this host that start from the 8 start states of the random
sessions (3 each: empty, both samples, after the typical and the NetBIOS
run, full tables, code page 932, hand-edited start-up files), each with its
own templated settings (settings_playbook.yml):

1. the first run converges every machine: each one's files are those of a
   copy of its start machine configured by hand, with `kade configure
   --script`, to the same settings, and kade.fleet.kade_info reads the
   settings back;
2. a second run changes none;
3. --check --diff with another name server shows the diffs of the machines
   that use name servers and changes no byte and no time of any machine;
4. one machine given a value the module refuses fails alone, with the
   module's message, and keeps every byte.

Prints Ansible's recap of each run and the wall time.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import yaml

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fleet_test import contents, fail, machine_state, recap  # noqa: E402

COPIES = 3
FORKS = 12
# The settings each start state can hold: a machine without CONFIG.SYS has no
# host name line to keep, one with a TCP/IP product leaves TCP/IP to it.
PROFILES = {
    'empty': 'tcpip-without-host-name',
    'full-tables': 'tcpip-without-host-name',
    'sample-tcpip': 'netbios',
    'tcpip-edited': 'netbios',
}


def document(host, name, profile, domain='fleet.example', name_servers=('10.1.1.2', '10.1.1.3')):
    """The settings the playbook renders for a host, as kade apply reads them."""
    if profile == 'netbios':
        netbios_name = name.upper().replace('-', '')
        return {'sockets': {'netbios': True, 'netbios-over-tcpip': True},
                'netbios': {'addresses': [{'name-number': 1, 'name': netbios_name, 'ip-address': host['address']}],
                            'protocol-list': [{'type': 'default', 'protocols': [
                                {'family': 'nb', 'address': '1.' + netbios_name}]}]}}
    names = {'domain': domain, 'name-servers': list(name_servers)}
    settings = {'interfaces': [{'adapter': 0, 'address': host['address'], 'netmask': '255.255.255.0'}], 'names': names}
    if profile == 'tcpip':
        settings['sockets'] = {'netbios': True}
        names['host-name'] = name
    return settings


def main():
    build, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    kade = os.path.join(build, 'bin', 'kade')
    here = os.path.dirname(os.path.abspath(__file__))
    playbook = os.path.join(here, 'settings_playbook.yml')
    started = time.monotonic()
    work = tempfile.mkdtemp(prefix='kade-settings-fleet-')
    try:
        starts = os.path.join(work, 'starts')
        names = subprocess.run([os.path.join(build, 'bin', 'kade_start_machines'), starts], check=True,
                               stdout=subprocess.PIPE, text=True).stdout.split()
        hosts = {}
        for i, (start, copy) in enumerate(((s, c) for s in names for c in range(COPIES)), 1):
            name = 'host-%02d' % i
            machine = os.path.join(work, 'machines', name)
            shutil.copytree(os.path.join(starts, start), machine, symlinks=True)
            hosts[name] = {'ansible_connection': 'local', 'machine': machine, 'start': start,
                           'profile': PROFILES.get(start, 'tcpip'), 'address': '10.1.1.%d' % (10 + i)}
        inventory = os.path.join(work, 'inventory.yml')

        def write_inventory():
            with open(inventory, 'w') as f:
                yaml.safe_dump({'all': {'children': {'fleet': {
                    'hosts': hosts,
                    'vars': {'kade': kade, 'ansible_python_interpreter': '/usr/bin/python3'}}}}}, f)
        write_inventory()
        collections = os.path.join(work, 'collections')
        os.makedirs(os.path.join(collections, 'ansible_collections', 'kade'))
        os.symlink(os.path.join(source, 'ansible'), os.path.join(collections, 'ansible_collections', 'kade', 'fleet'))
        config = os.path.join(work, 'ansible.cfg')
        with open(config, 'w') as f:
            f.write('[defaults]\ninventory = %s\ncollections_path = %s\nforks = %d\nlocal_tmp = %s\n'
                    'remote_tmp = %s\nretry_files_enabled = False\nnocows = True\nstdout_callback = default\n'
                    % (inventory, collections, FORKS, os.path.join(work, 'tmp-local'),
                       os.path.join(work, 'tmp-remote')))
        env = dict(os.environ, ANSIBLE_CONFIG=config, ANSIBLE_HOME=os.path.join(work, 'home'),
                   ANSIBLE_NOCOLOR='1', ANSIBLE_FORCE_COLOR='0')

        def playbook_run(title, *options):
            run = subprocess.run(['ansible-playbook', playbook, *options], env=env, cwd=work,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            counts = recap(run.stdout)
            print('== %s: %s' % (title, ' '.join(['ansible-playbook', *options])))
            print('PLAY RECAP' + run.stdout.split('PLAY RECAP')[-1].rstrip())
            if len(counts) != len(hosts):
                fail('%s: the recap lists %d hosts' % (title, len(counts)), run.stdout)
            return run, counts

        def changed(counts):
            return sorted(name for name, c in counts.items() if c.get('changed'))

        # The same settings, by hand: the session kade would play, replayed
        # as a script on a copy of each start machine.
        for name, host in hosts.items():
            reference = os.path.join(work, 'reference', name)
            shutil.copytree(os.path.join(starts, host['start']), reference, symlinks=True)
            wanted = os.path.join(work, 'reference', name + '.json')
            with open(wanted, 'w') as f:
                json.dump(document(host, name, host['profile']), f)
            plan = subprocess.run([kade, 'apply', reference, wanted, '--plan'], check=True,
                                  stdout=subprocess.PIPE, text=True).stdout
            script = os.path.join(work, 'reference', name + '.script')
            with open(script, 'w') as f:
                f.write(plan)
            subprocess.run([kade, 'configure', reference, '--script', script], check=True, stdout=subprocess.DEVNULL)

        # 1. The first run converges every machine, as by hand.
        run, counts = playbook_run('first run')
        if run.returncode != 0 or changed(counts) != sorted(hosts):
            fail('first run: %d of %d changed, status %d' % (len(changed(counts)), len(hosts), run.returncode),
                 run.stdout)
        for name, host in hosts.items():
            if contents(machine_state(host['machine'])) != contents(machine_state(os.path.join(work, 'reference', name))):
                fail('%s (%s) differs from the machine configured by hand' % (name, host['start']))
            shown = json.loads(subprocess.run([kade, 'show', host['machine'], '--json'], check=True,
                                              stdout=subprocess.PIPE, text=True).stdout)
            wanted = document(host, name, host['profile'])
            for section, keys in wanted.items():
                if isinstance(keys, dict):
                    for key, value in keys.items():
                        held = shown[section][key]
                        if section == 'netbios':
                            held = [{k: e[k] for k in value[0]} for e in held]
                        if held != value:
                            fail('%s: show gives %s.%s = %r, not %r' % (name, section, key, held, value))

        # 2. The same again changes nothing.
        run, counts = playbook_run('second run')
        if run.returncode != 0 or changed(counts):
            fail('second run: %d changed, status %d' % (len(changed(counts)), run.returncode), run.stdout)

        # 3. Check mode with another name server: the diffs, and nothing written.
        before = {name: machine_state(host['machine']) for name, host in hosts.items()}
        run, counts = playbook_run('check run', '--check', '--diff', '-e', '{"name_servers": ["10.1.1.2", "10.1.1.4"]}')
        servers = sorted(name for name, host in hosts.items() if host['profile'] != 'netbios')
        if run.returncode != 0 or changed(counts) != servers:
            fail('check run: changed %s, status %d' % (changed(counts), run.returncode), run.stdout)
        for needle in ('C:\\VORN\\ETC\\RESOLV', '-nameserver 10.1.1.3', '+nameserver 10.1.1.4'):
            if needle not in run.stdout:
                fail('check run: the diff lacks %r' % needle, run.stdout)
        first_diff = run.stdout.find('--- before')
        print('One of the diffs:\n' + '\n'.join(run.stdout[first_diff:].splitlines()[:10]))
        for name, host in hosts.items():
            if machine_state(host['machine']) != before[name]:
                fail('check run changed %s' % name)

        # 4. A value the module refuses, on one machine: it fails alone, with
        # the module's message, and keeps every byte.
        refused = next(name for name, host in hosts.items() if host['profile'] == 'tcpip')
        hosts[refused]['address'] = '300.1.1.1'
        write_inventory()
        kept = machine_state(hosts[refused]['machine'])
        run, counts = playbook_run('refused value')
        failed = sorted(name for name, c in counts.items() if c.get('failed'))
        if failed != [refused] or changed(counts):
            fail('refused value: failed %s, changed %s' % (failed, changed(counts)), run.stdout)
        if 'message 4894: ' not in run.stdout:
            fail("refused value: the module's message is not shown", run.stdout)
        if machine_state(hosts[refused]['machine']) != kept:
            fail('refused value: %s changed' % refused)
        print('%s failed: message 4894 (%s kept every byte)' % (refused, refused))

        print('settings fleet test: %d machines from %d start states, forks %d, %.1f s'
              % (len(hosts), len(names), FORKS, time.monotonic() - started))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
