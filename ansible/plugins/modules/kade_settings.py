#!/usr/bin/python
# -*- coding: utf-8 -*-
# Makes a machine of the managed host (a directory or a disk image) hold a settings document:
# `kade apply MACHINE FILE --json`, the document given as a dict (written to
# a JSON file) or as a file on the managed host. Arguments go to kade as a
# list, never through a shell.

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: kade_settings
short_description: Make the socket layer of a machine directory hold the given settings
description:
  - Runs C(kade apply MACHINE SETTINGS --json) on the managed host. kade plays the dialog
    session that takes the machine from its settings to the given ones through the
    configuration module, which writes every file; a key not given stays as it is.
  - Reports C(changed) only when a file's bytes changed; a document the machine already
    holds starts no save. In check mode kade runs with C(--dry-run) and writes nothing;
    with C(--diff) the module returns each file's text before and after.
  - A value the module refuses (a bad address, a host name its check refuses, a fourth
    name server) fails the task with the module's message, and nothing is changed.
  - The schema of the settings is the README's (C(kade show MACHINE) prints a machine's).
version_added: "1.0.0"
author:
  - kade maintainers (@kade)
extends_documentation_fragment:
  - kade.fleet.drives
options:
  machine:
    description: The machine directory on the managed host, or a virtual machine's disk image file
      (raw, qcow2, VDI, VMDK; needs the package kade-image).
    type: path
    required: true
  settings:
    description:
      - The settings document as a dict (C(sockets), C(interfaces), C(routes), C(names), C(netbios)).
      - Mutually exclusive with I(src).
    type: dict
  src:
    description:
      - A settings document on the managed host (TOML, or JSON when its name ends in C(.json)).
      - Mutually exclusive with I(settings).
    type: path
  mode:
    description: The mode of the module's run (C(--mode)); C(normal) shows the main dialog.
    type: str
    default: normal
  product_dir:
    description: The socket layer's directory on the machine.
    type: str
    default: C:\VORN
  install_dir:
    description: The host's install directory on the machine.
    type: str
    default: C:\KADE
  netbios:
    description: Argument 5 of the module's entry (NetBIOS access may be offered).
    type: int
    default: 1
  tcpip:
    description: Argument 6 of the module's entry (TCP/IP access may be offered).
    type: int
    default: 1
  tcpip_expected:
    description: Argument 7 of the module's entry.
    type: int
    default: 0
  item212:
    description: Argument 8 of the module's entry.
    type: int
    default: 1
  kade:
    description: The kade program on the managed host (a path, or a name looked up on C(PATH)).
    type: str
    default: kade
attributes:
  check_mode:
    description: Runs kade with C(--dry-run), which writes nothing, and reports what a real run would change.
    support: full
  diff_mode:
    description: Returns each changed file's text before and after, headed by its DOS path.
    support: full
'''

EXAMPLES = r'''
- name: Adapter 0, the host name and the site's name servers
  kade.fleet.kade_settings:
    machine: /srv/machines/{{ inventory_hostname }}
    settings:
      interfaces:
        - adapter: 0
          address: "{{ address }}"
          netmask: 255.255.255.0
      names:
        host-name: "{{ inventory_hostname }}"
        name-servers: [10.1.1.2, 10.1.1.3]

- name: The settings of a file on the managed host
  kade.fleet.kade_settings:
    machine: /srv/machines/m01
    src: /etc/kade/m01.toml
'''

RETURN = r'''
changes:
  description: What the document asks that the machine did not hold, one key each (key, current, desired).
  returned: when kade ran
  type: list
  elements: dict
plan:
  description: The dialog session kade played, as a script of C(kade configure --script); none when nothing was to change.
  returned: when kade ran
  type: str
files:
  description: The files changed (or, in check mode, that would be), with sizes and SHA-256 before and after.
  returned: when kade ran
  type: list
  elements: dict
refused:
  description: The module's message when it refused a value (dialog, text_id, text).
  returned: when kade ran
  type: dict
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

import json
import os

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kade.fleet.plugins.module_utils.kade_report import (
    check_entry_numbers, check_machine, diff_of, drive_options, find_kade, machine_codepage, run_kade, without_bytes)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            machine=dict(type='path', required=True),
            settings=dict(type='dict'),
            src=dict(type='path'),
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
        mutually_exclusive=[('settings', 'src')],
        required_one_of=[('settings', 'src')],
        supports_check_mode=True,
    )
    p = module.params
    check_machine(module)
    check_entry_numbers(module)
    document = p['src']
    if p['settings'] is not None:
        document = os.path.join(module.tmpdir, 'settings.json')
        with open(document, 'w', encoding='utf-8') as f:
            json.dump(p['settings'], f)
    cmd = [find_kade(module), 'apply', p['machine'], document, '--json',
           '--mode', p['mode'], '--product-dir', p['product_dir'], '--install-dir', p['install_dir'],
           '--netbios', str(p['netbios']), '--tcpip', str(p['tcpip']),
           '--tcpip-expected', str(p['tcpip_expected']), '--item212', str(p['item212'])] + drive_options(module)
    if module.check_mode:
        cmd.append('--dry-run')
    report, rc, err = run_kade(module, cmd)
    result = dict(changed=bool(report['changed']), changes=report['changes'], plan=report['plan'],
                  files=without_bytes(report['files']), refused=report['refused'],
                  dry_run=report['dry_run'], cmd=cmd, rc=rc, stderr=err)
    if module._diff:
        result['diff'] = diff_of(report['files'], machine_codepage(p['machine']))
    if report['error'] is not None:
        msg = report['error']['message']
        if report['errors']:
            msg += ': ' + '; '.join(report['errors'])
        module.fail_json(msg=msg, **result)
    module.exit_json(**result)


if __name__ == '__main__':
    main()
