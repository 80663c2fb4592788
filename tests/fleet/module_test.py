#!/usr/bin/python3
"""module_test.py BUILD_DIR SOURCE_DIR

The modules kade_configure and kade_undo run on their own, as Ansible runs it on a managed
host (arguments in a JSON file): what it reports for a save, a second save,
diff mode, and each way a run fails.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

BUILD, SOURCE = (os.path.abspath(a) for a in sys.argv[1:3])
KADE = os.path.join(BUILD, 'bin', 'kade')
MODULES = os.path.join(SOURCE, 'ansible', 'plugins', 'modules')
# Runs a module file as Ansible's wrapper does on a managed host, with the
# collection kade.fleet (the source tree's ansible/) importable by its path.
RUNNER = ('import runpy, sys; sys.path.insert(0, sys.argv.pop(1)); sys.argv.pop(0); '
          'runpy.run_path(sys.argv[0], run_name="__main__")')
TYPICAL = open(os.path.join(SOURCE, 'scripts', 'typical-run.script')).read()
TYPICAL_STEPS = [line.split('#')[0].strip() for line in TYPICAL.splitlines() if line.split('#')[0].strip()]
failures = []


def machine(work, name, sample='sample'):
    path = os.path.join(work, name)
    shutil.copytree(os.path.join(SOURCE, 'machines', sample), path, symlinks=True)
    subprocess.run([KADE, 'resources', 'install', path], check=True, stdout=subprocess.DEVNULL)
    return path


def run_module(work, args, check=False, diff=False, module='kade_configure'):
    args = dict(args)
    args.setdefault('kade', KADE)
    args_file = os.path.join(work, 'args.json')
    with open(args_file, 'w') as f:
        json.dump({'ANSIBLE_MODULE_ARGS': dict(args, _ansible_check_mode=check, _ansible_diff=diff,
                                               _ansible_remote_tmp=os.path.join(work, 'tmp'),
                                               _ansible_keep_remote_files=False)}, f)
    collections = os.path.join(work, 'collections')
    if not os.path.exists(collections):
        os.makedirs(os.path.join(collections, 'ansible_collections', 'kade'))
        os.symlink(os.path.join(SOURCE, 'ansible'), os.path.join(collections, 'ansible_collections', 'kade', 'fleet'))
    done = subprocess.run(['/usr/bin/python3', '-c', RUNNER, collections, os.path.join(MODULES, module + '.py'),
                           args_file], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, cwd=work)
    try:
        return json.loads(done.stdout)
    except ValueError:
        return {'failed': True, 'msg': 'no JSON from the module: ' + done.stdout + done.stderr}


def expect(name, condition, result):
    if not condition:
        failures.append('%s: %s' % (name, json.dumps(result)[:1500]))


def main():
    work = tempfile.mkdtemp(prefix='kade-module-')
    try:
        # A save, the same save again, and diff mode.
        m = machine(work, 'save')
        first = run_module(work, {'machine': m, 'steps': TYPICAL_STEPS}, diff=True)
        expect('first save changes', not first.get('failed') and first['changed'], first)
        headers = sorted(d['after_header'] for d in first.get('diff', []))
        expect('diff names the files', 'C:\\VORN\\BIN\\QELCONFG.INI' in headers, first)
        qelconfg = [d for d in first.get('diff', []) if d['after_header'] == 'C:\\VORN\\BIN\\QELCONFG.INI']
        expect('diff holds the new text', qelconfg and qelconfg[0]['before'] == ''
               and 'Interface' in qelconfg[0]['after'], first)
        expect('files carry no bytes', all('base64' not in (f['after'] or {}) for f in first.get('files', [])), first)
        second = run_module(work, {'machine': m, 'steps': TYPICAL_STEPS}, diff=True)
        expect('second save changes nothing', not second.get('failed') and not second['changed']
               and second['diff'] == [], second)

        # Undo through kade_undo: check mode writes nothing, then the save's
        # files go back, an undo of the undo brings them again, and a file
        # another program edited since is not overwritten.
        u = machine(work, 'undo')
        run_module(work, {'machine': u, 'steps': TYPICAL_STEPS})
        qelconfg_file = os.path.join(u, 'C', 'VORN', 'BIN', 'QELCONFG.INI')
        saved = open(qelconfg_file, 'rb').read()
        preview = run_module(work, {'machine': u}, check=True, diff=True, module='kade_undo')
        expect('undo in check mode', not preview.get('failed') and preview['changed'] and preview['dry_run']
               and open(qelconfg_file, 'rb').read() == saved and preview['diff'], preview)
        # Check mode alone, without diff mode, is a dry run just the same.
        checked = run_module(work, {'machine': u}, check=True, module='kade_undo')
        expect('undo in check mode without diff', not checked.get('failed') and checked['changed']
               and checked['dry_run'] and '--dry-run' in checked['cmd']
               and open(qelconfg_file, 'rb').read() == saved, checked)
        undo = run_module(work, {'machine': u}, module='kade_undo')
        expect('undo puts the files back', not undo.get('failed') and undo['changed']
               and not os.path.exists(qelconfg_file), undo)
        redo = run_module(work, {'machine': u, 'entry': 2}, module='kade_undo')
        expect('undo of the undo', not redo.get('failed') and os.path.exists(qelconfg_file)
               and open(qelconfg_file, 'rb').read() == saved, redo)
        with open(os.path.join(u, 'C', 'STARTUP.CMD'), 'ab') as f:
            f.write(b'REM edited by hand\r\n')
        refused = run_module(work, {'machine': u}, module='kade_undo')
        expect('undo refused over an edit', refused.get('failed') and 'C:\\STARTUP.CMD' in refused.get('msg', ''),
               refused)

        # kade_settings: the document as a dict; changed only on bytes; check
        # mode shows the diffs and writes nothing; a refused value and a bad
        # document fail with what kade said and change nothing. kade_info
        # reads the settings back.
        s = machine(work, 'settings')
        wanted = {'interfaces': [{'adapter': 0, 'address': '10.1.1.5', 'netmask': '255.255.255.0'}],
                  'names': {'host-name': 'host1', 'name-servers': ['10.0.0.2']}}
        applied = run_module(work, {'machine': s, 'settings': wanted}, module='kade_settings')
        expect('settings applied', not applied.get('failed') and applied['changed'] and applied['plan']
               and any(f['path'] == 'C:\\VORN\\BIN\\QELCONFG.INI' for f in applied['files']), applied)
        again = run_module(work, {'machine': s, 'settings': wanted}, module='kade_settings')
        expect('settings held', not again.get('failed') and not again['changed'] and again['changes'] == [], again)
        resolv = os.path.join(s, 'C', 'VORN', 'ETC', 'RESOLV')
        held = open(resolv, 'rb').read()
        preview = run_module(work, {'machine': s, 'settings': {'names': {'name-servers': ['10.0.0.9']}}},
                             check=True, diff=True, module='kade_settings')
        expect('settings in check mode', not preview.get('failed') and preview['changed'] and preview['dry_run']
               and open(resolv, 'rb').read() == held
               and any('10.0.0.9' in d['after'] and '10.0.0.2' in d['before'] for d in preview.get('diff', [])),
               preview)
        state = {name: open(os.path.join(s, 'C', 'CONFIG.SYS'), 'rb').read() for name in ('before',)}
        refused = run_module(work, {'machine': s, 'settings': {'names': {'host-name': 'a.b'}}}, module='kade_settings')
        expect('a refused value', refused.get('failed') and refused.get('msg', '').startswith('message 4941: ')
               and refused['rc'] == 8 and open(os.path.join(s, 'C', 'CONFIG.SYS'), 'rb').read() == state['before'],
               refused)
        bad = run_module(work, {'machine': s, 'settings': {'names': {'hostname': 'x'}}}, module='kade_settings')
        expect('a bad document', bad.get('failed') and 'unknown key "hostname"' in bad.get('msg', '')
               and bad['rc'] == 2, bad)
        src = os.path.join(work, 'settings.toml')
        with open(src, 'w') as f:
            f.write('[names]\nhost-name = "host1"\n')
        from_file = run_module(work, {'machine': s, 'src': src}, module='kade_settings')
        expect('a document file', not from_file.get('failed') and not from_file['changed'], from_file)
        info = run_module(work, {'machine': s}, module='kade_info')
        expect('kade_info', not info.get('failed') and not info['changed']
               and info['settings']['names']['host-name'] == 'host1'
               and info['settings']['interfaces'][0]['address'] == '10.1.1.5'
               and info['active_adapters'] == [0] and info['read_only'] == ['sockets.local'], info)

        # Runs that fail, each with what the playbook's owner needs to read.
        bad = machine(work, 'error-box', 'sample-tcpip')
        config = open(os.path.join(SOURCE, 'tests', 'host', 'fixtures', 'field-files', 'QELCONFG.INI'), 'rb').read()
        with open(os.path.join(bad, 'C', 'VORN', 'BIN', 'QELCONFG.INI'), 'wb') as f:
            f.write(config.replace(b'3.SERVER1', b'3.A&B'))
        noresources = machine(work, 'no-resources')
        os.remove(os.path.join(noresources, 'C', 'KADE', 'DLL', 'FENUMRES.DLL'))
        # A commit that fails (its journal cannot be written) fails the run.
        unsaved = machine(work, 'unsaved', 'sample-tcpip')
        # (The install left the journal's room, a file, where the folder goes.)
        os.remove(os.path.join(unsaved, '.kade', 'journal'))
        os.makedirs(os.path.join(unsaved, '.kade', 'journal', 'in-the-way'))
        script = os.path.join(work, 'typical.script')
        with open(script, 'w') as f:
            f.write(TYPICAL)
        cases = [
            ('an error box', {'machine': bad, 'mode': 'batch'}, 'message 4974: A value in your settings'),
            ('a script that does not match', {'machine': m, 'steps': ['dialog 300']}, 'script line 1'),
            ('a start-up failure', {'machine': noresources, 'script': script}, 'failed at start-up'),
            ('a save that could not be made', {'machine': unsaved, 'mode': 'batch'}, 'the changes could not be saved'),
            ('a step with a line end', {'machine': m, 'steps': ['dialog 200\npress 1']}, 'may not contain a line end'),
            ('script and steps', {'machine': m, 'script': script, 'steps': ['dialog 200']}, 'mutually exclusive'),
            ('no machine', {'machine': os.path.join(work, 'nowhere')}, 'is not a directory'),
            ('no kade', {'machine': m, 'kade': 'kade-that-is-not-there'}, 'is not installed'),
            ('a bad number', {'machine': m, 'netbios': 70000}, 'from 0 to 65535'),
        ]
        for name, args, message in cases:
            result = run_module(work, args)
            expect(name, result.get('failed') and message in result.get('msg', ''), result)
        # drives reaches kade as --drive, which a machine directory refuses.
        for module in ('kade_configure', 'kade_settings', 'kade_info', 'kade_undo'):
            args = {'machine': s, 'drives': {'C': 2, 'E': 1}}
            if module == 'kade_settings':
                args['settings'] = wanted
            result = run_module(work, args, module=module)
            cmd = ' '.join(result.get('cmd', []))
            expect('drives on a machine directory (%s)' % module, result.get('failed')
                   and '--drive is for a disk image' in result.get('msg', '')
                   and ' --drive C=2 --drive E=1' in cmd, result)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print('FAIL: ' + failure)
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()
