#!/usr/bin/python
# -*- coding: utf-8 -*-
# Returns a machine's settings (a machine directory or a disk image) as `kade show MACHINE --json` reads
# them through the configuration module's own readers. Changes nothing.

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: kade_info
short_description: The socket layer settings of a machine directory
description:
  - Runs C(kade show MACHINE --json) on the managed host and returns the machine's settings
    as the settings document (the schema of C(kade.fleet.kade_settings)), read through the
    configuration module's own readers, so it is what the module would load.
  - Changes nothing on the machine and takes no run lock.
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
  product_dir:
    description: The socket layer's directory on the machine.
    type: str
    default: C:\VORN
  kade:
    description: The kade program on the managed host (a path, or a name looked up on C(PATH)).
    type: str
    default: kade
attributes:
  check_mode:
    description: The module only reads; check mode changes nothing about it.
    support: full
'''

EXAMPLES = r'''
- name: Read the settings
  kade.fleet.kade_info:
    machine: /srv/machines/{{ inventory_hostname }}
  register: info

- name: The machines whose first name server is not the site's
  ansible.builtin.debug:
    msg: "{{ inventory_hostname }} uses {{ info.settings.names['name-servers'] }}"
  when: info.settings.names['name-servers'][:1] != ['10.1.1.2']
'''

RETURN = r'''
settings:
  description: The settings document (sockets, interfaces, routes, names, netbios).
  returned: success
  type: dict
read_only:
  description: The keys of the document that only the module sets.
  returned: success
  type: list
  elements: str
problems:
  description: What the module would make of files it cannot use, one line each.
  returned: success
  type: list
  elements: str
active_adapters:
  description: The adapters whose interface is enabled.
  returned: success
  type: list
  elements: int
cmd:
  description: The command kade was run with.
  returned: always
  type: list
  elements: str
'''

import json

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kade.fleet.plugins.module_utils.kade_report import check_machine, drive_options, find_kade


def main():
    module = AnsibleModule(
        argument_spec=dict(
            machine=dict(type='path', required=True),
            product_dir=dict(type='str', default='C:\\VORN'),
            kade=dict(type='str', default='kade'),
            drives=dict(type='dict'),
        ),
        supports_check_mode=True,
    )
    p = module.params
    check_machine(module)
    cmd = [find_kade(module), 'show', p['machine'], '--json', '--product-dir', p['product_dir']] + drive_options(module)
    rc, out, err = module.run_command(cmd)
    try:
        shown = json.loads(out)
    except ValueError:
        module.fail_json(msg='kade printed no settings: %s' % (err.strip() or out.strip()), cmd=cmd, rc=rc)
    if rc != 0:
        module.fail_json(msg=shown.get('error') or err.strip(), cmd=cmd, rc=rc)
    read_only = shown.pop('read-only', [])
    problems = shown.pop('problems', [])
    module.exit_json(changed=False, settings=shown, read_only=read_only, problems=problems,
                     active_adapters=[i['adapter'] for i in shown['interfaces'] if i.get('enabled')], cmd=cmd)


if __name__ == '__main__':
    main()
