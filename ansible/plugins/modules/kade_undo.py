#!/usr/bin/python
# -*- coding: utf-8 -*-
# Runs `kade undo MACHINE [N] --json` on a machine directory of the managed
# host: the files of one save put back as they were before it. Arguments go
# to kade as a list, never through a shell.

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: kade_undo
short_description: Put back the files of one of kade's saves on a machine directory
description:
  - Runs C(kade undo MACHINE [N] --json) on the managed host; the files that save I(entry)
    of the machine's history changed are put back as they were before it, as a save of
    its own (so an undo can itself be undone).
  - Refuses, and changes nothing, where a program other than kade changed one of those
    files since kade last wrote it, unless I(force).
  - Reports C(changed) when a file's bytes changed. In check mode kade runs with
    C(--dry-run) and writes nothing; with C(--diff) the module returns each file's text
    before and after.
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
  entry:
    description: The number of the save to undo, as C(kade history) lists it; the newest when not given.
    type: int
  force:
    description: Put the files back even where another program changed them since.
    type: bool
    default: false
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
- name: Undo the last save
  kade.fleet.kade_undo:
    machine: /srv/machines/{{ inventory_hostname }}

- name: Undo save 3 even over files another program changed
  kade.fleet.kade_undo:
    machine: /srv/machines/{{ inventory_hostname }}
    entry: 3
    force: true
'''

RETURN = r'''
dry_run:
  description: Whether kade ran with C(--dry-run) (check mode).
  returned: when kade ran
  type: bool
files:
  description: The files put back (or, in check mode, that would be), with sizes and SHA-256 before and after.
  returned: when kade ran
  type: list
  elements: dict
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

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kade.fleet.plugins.module_utils.kade_report import (
    check_machine, diff_of, drive_options, find_kade, machine_codepage, run_kade, without_bytes)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            machine=dict(type='path', required=True),
            entry=dict(type='int'),
            force=dict(type='bool', default=False),
            kade=dict(type='str', default='kade'),
            drives=dict(type='dict'),
        ),
        supports_check_mode=True,
    )
    p = module.params
    check_machine(module)
    if p['entry'] is not None and p['entry'] < 1:
        module.fail_json(msg='entry must be the number of a save (1 or more), not %d' % p['entry'], cmd=[])
    cmd = [find_kade(module), 'undo', p['machine']] + drive_options(module)
    if p['entry'] is not None:
        cmd.append(str(p['entry']))
    if p['force']:
        cmd.append('--force')
    if module.check_mode:
        cmd.append('--dry-run')
    cmd.append('--json')
    report, rc, err = run_kade(module, cmd)
    result = dict(changed=bool(report['changed']), files=without_bytes(report['files']),
                  dry_run=report['dry_run'], cmd=cmd, rc=rc, stderr=err)
    if module._diff:
        result['diff'] = diff_of(report['files'], machine_codepage(p['machine']))
    if report['error'] is not None:
        module.fail_json(msg=report['error']['message'], **result)
    module.exit_json(**result)


if __name__ == '__main__':
    main()
