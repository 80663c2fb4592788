#!/usr/bin/python
# -*- coding: utf-8 -*-
# Runs `kade configure --json` on a machine directory of the managed host and
# reports what it changed. Arguments go to kade as a list, never through a shell.

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: kade_configure
short_description: Configure the socket layer of a machine directory with kade
description:
  - Runs C(kade configure MACHINE --json) on the managed host; the socket layer's
    configuration module is called on the machine directory I(machine), with the
    dialogs played from I(script) or I(steps).
  - Reports C(changed) only when the bytes of a file on the machine's drives changed,
    so a second run with the same values reports C(changed=false).
  - In check mode kade runs with C(--dry-run), with the same dialogs and results and
    nothing written. With C(--diff) the module returns each file's text before and after.
  - Fails, with the texts of the message boxes and kade's own message, when the
    module showed an error message, the script did not match what the dialogs did,
    kade could not run, or the configuration run failed at start-up (for example
    because the machine has no resource files).
version_added: "1.0.0"
author:
  - kade maintainers (@kade)
extends_documentation_fragment:
  - kade.fleet.drives
options:
  machine:
    description: The machine directory on the managed host (with C(machine.toml) and one folder per drive),
      or a virtual machine's disk image file (raw, qcow2, VDI, VMDK; needs the package kade-image).
    type: path
    required: true
  script:
    description:
      - A script file on the managed host, one step a line (see the kade README).
      - Mutually exclusive with I(steps).
    type: path
  steps:
    description:
      - The script as a list of steps, one step an item, so that a playbook can
        template addresses and host names per host. A step may not contain a line end.
      - Mutually exclusive with I(script).
    type: list
    elements: str
  mode:
    description: The mode of the run, C(normal), C(batch), C(resume) or a number from 0 to 65535.
    type: str
    default: normal
  product_dir:
    description: The socket layer's directory on the machine, as kade's C(--product-dir).
    type: str
    default: 'C:\VORN'
  install_dir:
    description: The host program's installation directory on the machine, as kade's C(--install-dir).
    type: str
    default: 'C:\KADE'
  netbios:
    description: Argument 5, 1 when NetBIOS socket access may be offered.
    type: int
    default: 1
  tcpip:
    description: Argument 6, 1 when TCP/IP socket access may be offered.
    type: int
    default: 1
  tcpip_expected:
    description: Argument 7, 1 when a TCP/IP configuration is expected.
    type: int
    default: 0
  item212:
    description: Argument 8, 1 when status item 212 keeps its text.
    type: int
    default: 1
  kade:
    description: The kade program on the managed host (a path, or a name looked up on C(PATH)).
    type: str
    default: kade
notes:
  - Install kade on the managed hosts from its Debian package; the package also
    installs this module where Ansible finds it (C(/usr/share/ansible/plugins/modules)).
  - Needs the resource files in the machine's install directory
    (C(kade resources install MACHINE)).
attributes:
  check_mode:
    description: Runs kade with C(--dry-run), which writes nothing, and reports what a real run would change.
    support: full
  diff_mode:
    description: Returns each changed file's text before and after, headed by its DOS path.
    support: full
'''

EXAMPLES = r'''
- name: TCP/IP for LAN adapter 0, host name and domain, then save
  kade.fleet.kade_configure:
    machine: /srv/machines/{{ inventory_hostname }}
    steps:
      - dialog 200
      - click 215
      - press 208
      - dialog 300
      - click 305
      - press 1
      - dialog 100
      - select 128 0
      - press 111
      - type 101 {{ address }}
      - type 103 255.255.255.0
      - press 130
      - answer ok
      - press 1
      - dialog 300
      - click 304
      - press 1
      - dialog 6100
      - type 6103 {{ inventory_hostname }}
      - press 1
      - dialog 300
      - press 303
      - dialog 200
      - press 1

- name: Save again from the configuration file, without the main dialog
  kade.fleet.kade_configure:
    machine: /srv/machines/{{ inventory_hostname }}
    mode: batch
    script: /srv/scripts/batch.script
'''

RETURN = r'''
calls:
  description: One entry per call of the configuration module (mode, result, touched, handoff, start_up_failed).
  returned: when kade ran
  type: list
  elements: dict
  sample: [{"mode": 0, "result": 1, "touched": 1, "handoff": null, "start_up_failed": false}]
messages:
  description: The message boxes shown (dialog, caption_id, caption, text_id, text, icon, answer, answered_by_kade).
  returned: when kade ran
  type: list
  elements: dict
files:
  description: The files created, changed or deleted (or, in check mode, that would be), with sizes and SHA-256.
  returned: when kade ran
  type: list
  elements: dict
  sample: [{"path": "C:\\VORN\\BIN\\QELCONFG.INI", "action": "created", "before": null,
            "after": {"size": 484, "sha256": "b443..."}}]
dry_run:
  description: Whether kade ran with C(--dry-run) (check mode).
  returned: when kade ran
  type: bool
cmd:
  description: The command kade was run with.
  returned: always
  type: list
  elements: str
rc:
  description: kade's exit status.
  returned: when kade ran
  type: int
stderr:
  description: What kade printed on standard error.
  returned: when kade ran
  type: str
'''

import os

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kade.fleet.plugins.module_utils.kade_report import (
    check_entry_numbers, check_machine, diff_of, drive_options, find_kade, machine_codepage, run_kade,
    without_bytes)


def kade_command(module, kade, script_file):
    p = module.params
    cmd = [kade, 'configure', p['machine'], '--json',
           '--mode', p['mode'],
           '--product-dir', p['product_dir'], '--install-dir', p['install_dir'],
           '--netbios', str(p['netbios']), '--tcpip', str(p['tcpip']),
           '--tcpip-expected', str(p['tcpip_expected']), '--item212', str(p['item212'])] + drive_options(module)
    if script_file is not None:
        cmd += ['--script', script_file]
    if module.check_mode:
        cmd.append('--dry-run')
    return cmd


def failure(report, stderr):
    """Why the run failed, or None when it did not."""
    reasons = []
    for call in report['calls']:
        if call.get('start_up_failed'):
            reasons.append('the configuration run failed at start-up (result %d)' % call['result'])
    if reasons:
        # What kade said about it, on standard error.
        reasons += [line[len('kade: '):] for line in stderr.splitlines() if line.startswith('kade: ')]
    if report['error'] is not None:
        reasons.append(report['error']['message'])
    for m in report['messages']:
        if m['icon'] == 'error':
            reasons.append('message %s: %s' % (m['text_id'], m['text']))
    unique = []
    for reason in reasons:
        if reason not in unique:
            unique.append(reason)
    return '; '.join(unique) if unique else None


def main():
    module = AnsibleModule(
        argument_spec=dict(
            machine=dict(type='path', required=True),
            script=dict(type='path'),
            steps=dict(type='list', elements='str'),
            mode=dict(type='str', default='normal'),
            product_dir=dict(type='str', default='C:\\VORN'),
            install_dir=dict(type='str', default='C:\\KADE'),
            netbios=dict(type='int', default=1),
            tcpip=dict(type='int', default=1),
            tcpip_expected=dict(type='int', default=0),
            item212=dict(type='int', default=1),
            kade=dict(type='str', default='kade'),
            drives=dict(type='dict'),
        ),
        mutually_exclusive=[('script', 'steps')],
        supports_check_mode=True,
    )
    p = module.params
    check_machine(module)
    check_entry_numbers(module)

    script_file = p['script']
    if p['steps'] is not None:
        for step in p['steps']:
            # One step a line: a line end would smuggle in steps of its own.
            if '\n' in step or '\r' in step:
                module.fail_json(msg='a step may not contain a line end: %r' % step, cmd=[])
        script_file = os.path.join(module.tmpdir, 'steps.script')
        with open(script_file, 'w', encoding='utf-8') as f:
            f.write(''.join(step + '\n' for step in p['steps']))

    cmd = kade_command(module, find_kade(module), script_file)
    report, rc, err = run_kade(module, cmd)

    result = dict(
        changed=bool(report['changed']),
        calls=report['calls'],
        messages=report['messages'],
        files=without_bytes(report['files']),
        dry_run=report['dry_run'],
        cmd=cmd,
        rc=rc,
        stderr=err,
    )
    if module._diff:
        result['diff'] = diff_of(report['files'], machine_codepage(p['machine']))
    why = failure(report, err)
    if why is not None:
        module.fail_json(msg=why, **result)
    module.exit_json(**result)


if __name__ == '__main__':
    main()
