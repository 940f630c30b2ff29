#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright (c) Quillbox contributors

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: info
short_description: Read the sections, keys and values of an INI file
version_added: 1.0.0
description:
  - Reads an INI-style file on the managed host by running C(quillbox get --all --format=json) there, and returns
    its sections, keys and values as data for C(when:) conditions and templates.
  - Reads the file as M(quillbox.ini.setting) changes it, in the program's modern syntax, with all the lines of a
    section name as that section and a repeated key's last line as its value.
  - Never changes anything.
requirements:
  - The C(quillbox) program with its modern commands on the managed host (on C(PATH), or named by
    I(executable)).
  - A POSIX managed host (the module is Python; Windows hosts run PowerShell modules).
attributes:
  check_mode:
    support: full
  diff_mode:
    support: none
options:
  path:
    description: Path to the INI file.
    type: path
    required: true
    aliases: [dest]
  section:
    description:
      - Only this section (its keys and values). Empty, the lines before the first section header.
    type: str
  option:
    description:
      - Only the value of this key of I(section) (C(value)).
    type: str
    aliases: [key]
  default:
    description:
      - The C(value) when the file, the section or the key is not there. Without it, C(value) is then C(null)
        and C(found) false.
    type: str
  fact:
    description:
      - Also sets the fact of this name to what the task read (C(value) with I(option), else C(settings)).
    type: str
  executable:
    description:
      - The quillbox program to run. Left out, the one on the managed host's C(PATH).
    type: path
notes:
  - The task does not fail when the file, section or key is missing; C(exists) and C(found) tell.
seealso:
  - module: quillbox.ini.setting
author:
  - Quillbox contributors
'''

EXAMPLES = r'''
- name: Read my.cnf
  quillbox.ini.info:
    path: /etc/mysql/my.cnf
  register: mycnf

- name: Only where the server listens everywhere
  ansible.builtin.debug:
    msg: "port {{ mycnf.settings.mysqld.port | default('3306') }}"
  when: mycnf.settings.mysqld['bind-address'] | default('') == '0.0.0.0'

- name: One value, with a default, as a fact
  quillbox.ini.info:
    path: /etc/php/8.2/fpm/php.ini
    section: PHP
    option: memory_limit
    default: 128M
    fact: php_memory_limit

- name: Every ExecStart line of a unit
  quillbox.ini.info:
    path: /etc/systemd/system/app.service
    section: Service
  register: unit
# unit.all_settings.Service.ExecStart is the list of every line's value
'''

RETURN = r'''
exists:
  description: Whether the file exists.
  returned: always
  type: bool
found:
  description: Whether what was asked for (the file, I(section), I(option)) is there.
  returned: always
  type: bool
sections:
  description: The file's section names, each once, in the order they first appear (C("") for lines before the first header).
  returned: always
  type: list
  elements: str
  sample: ["client", "mysqld"]
key_names:
  description: The key names of I(section), each once, in the order they first appear.
  returned: when I(section) is given
  type: list
  elements: str
settings:
  description:
    - Without I(section), every section with its keys and their values; with it, that section's keys and
      values. A repeated key has the value of its last line; a key without a value has C("").
  returned: always
  type: dict
  sample: {"mysqld": {"port": "3306", "skip-name-resolve": ""}}
all_settings:
  description: As C(settings), with a list of every line's value for each key.
  returned: always
  type: dict
  sample: {"Service": {"ExecStart": ["", "/usr/bin/app"]}}
value:
  description: The value of I(option) (its last line's), else I(default), else C(null).
  returned: when I(option) is given
  type: str
ansible_facts:
  description: The fact named by I(fact).
  returned: when I(fact) is given
  type: dict
'''

import os

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.quillbox.ini.plugins.module_utils.quillbox import (
    find_program, lookup, read_profile)


def last_values(keys):
    return dict((key, values[-1] if values else '') for key, values in keys.items())


def main():
    module = AnsibleModule(
        argument_spec=dict(
            path=dict(type='path', required=True, aliases=['dest']),
            section=dict(type='str'),
            option=dict(type='str', aliases=['key']),
            default=dict(type='str'),
            fact=dict(type='str'),
            executable=dict(type='path'),
        ),
        required_by={'option': 'section'},
        supports_check_mode=True,
    )
    params = module.params
    program = find_program(module)
    profile = read_profile(module, program, params['path'])
    result = dict(changed=False, exists=bool(profile) or os.path.exists(params['path']),
                  sections=list(profile))
    result['found'] = result['exists']
    if params['section'] is None:
        result['all_settings'] = profile
        result['settings'] = dict((name, last_values(keys)) for name, keys in profile.items())
    else:
        keys = lookup(profile, params['section'])
        result['found'] = keys is not None
        keys = keys or {}
        result['key_names'] = list(keys)
        result['all_settings'] = keys
        result['settings'] = last_values(keys)
    if params['option'] is not None:
        values = lookup(result['all_settings'], params['option'])
        result['found'] = bool(values)
        result['value'] = values[-1] if values else params['default']
    if params['fact']:
        read = result['value'] if params['option'] is not None else result['settings']
        result['ansible_facts'] = {params['fact']: read}
    module.exit_json(**result)


if __name__ == '__main__':
    main()
