#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright (c) Quillbox contributors

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: setting
short_description: Set, add, remove or comment out settings of an INI file, changing only those lines
version_added: 1.0.0
description:
  - Changes settings of an INI-style file (php.ini, my.cnf, smb.conf, systemd units, .desktop files)
    by running the C(quillbox) program on the managed host (its C(apply) command).
  - Takes the options of M(community.general.ini_file) under the same names and meanings, so that a task
    written for it runs with this module; the few that cannot mean the same say what they do.
  - Only the lines an edit is about change. Every other byte stays as it was, the file's line ends
    (CR LF too), its byte-order mark and its encoding included; a new key line takes the layout of the
    section's key lines. Comment lines that name the key stay, unless an edit makes one the setting.
  - Many edits of one file (I(edits)) are carried out in one task, under one lock, in one replacement of
    the file, all or none. Writers that use quillbox on the same file at once wait for each other, so no
    update is lost.
  - The file is replaced only when its bytes change, and C(changed) is true exactly then (or when
    I(mode), I(owner) and the other file attributes change).
  - A symbolic link stays a link, and the file it points to is edited.
requirements:
  - The C(quillbox) program with its modern commands on the managed host (on C(PATH), or named by
    I(executable)).
  - A POSIX managed host (the module is Python; Windows hosts run PowerShell modules).
extends_documentation_fragment:
  - ansible.builtin.files
attributes:
  check_mode:
    support: full
    description: Runs C(quillbox apply --dry-run); the file is left as it is, and C(changed) tells whether it
      would change.
  diff_mode:
    support: full
    description: Returns the file's text before and after the change.
options:
  path:
    description:
      - Path to the INI file; it is created when it is missing, unless I(create=false).
    type: path
    required: true
    aliases: [dest]
  section:
    description:
      - Name of the section. Left out, empty or C(null), the setting is one of the lines before the first
        section header.
      - With I(edits), the section of every edit that names none.
      - Section and key names compare with the letters A-Z in either case; blanks around a name are not part
        of it (C([ mysqld ]) is the section C(mysqld)).
    type: str
  option:
    description:
      - Name of the key (the text before C(=), blanks around it ignored).
      - Left out, the task is about the whole section; I(state=present) then makes sure the section exists
        and I(state=absent) removes it.
    type: str
    aliases: [key]
  value:
    description:
      - The value of I(option). C(value=v) is the same as C(values=[v]).
      - It is written as given, with no quotes added; it may not hold a line break.
    type: str
  values:
    description:
      - The values of a key that stands on several lines (systemd's C(ExecStart=), C(Environment=)).
      - With I(state=present) and I(exclusive=true), the key's lines become exactly these values (nothing
        changes when the file holds these values already, in whatever order); with I(exclusive=false), each
        value that the key does not have gets a line of its own, after the key's last line.
      - With I(state=absent) and I(exclusive=false), only the lines holding one of these values go.
    type: list
    elements: str
  state:
    description:
      - C(present) sets the value(s), adding the key (and the section, and the file) when missing.
      - C(absent) removes the key's lines, or the section (header and lines up to the next header, but the
        comment lines directly above the next header).
      - C(commented) puts the file's comment character (the one its comment lines use most, C(;) when it has
        none) in front of every line of the key; the key's value stays readable in the comment.
    type: str
    choices: [absent, present, commented]
    default: present
  exclusive:
    description:
      - With I(state=present), C(true) makes the given value(s) the only ones of the key; C(false) adds the ones
        missing and leaves the key's other lines.
      - With I(state=absent), C(true) removes every line of the key; C(false) removes only the lines with one of
        the given I(values) (the key's other lines are then written together where its last line stood).
    type: bool
    default: true
  allow_no_value:
    description:
      - Lets a key be present without a value, as MySQL's C(skip-name-resolve). With no I(value) given, a key
        that stands in the file in any form (C(skip-name-resolve) or C(key = something)) is left as it is.
      - A key without C(=) is always read as a key without a value, whatever this option says. When such a key
        has to be added, it is written as C(key =) with an empty value (the program writes no key without
        C(=)).
    type: bool
    default: false
  modify_inactive_option:
    description:
      - When the key is not set but a comment line of its section holds it (C(;memory_limit = 128M),
        C(# max_connections=100)), C(true) makes that line the setting, keeping its layout less the comment
        character. C(false) leaves such comment lines alone and adds a new line.
    type: bool
    default: true
  create:
    description:
      - C(false) fails the task when the file does not exist, instead of creating it (and its missing
        directories).
    type: bool
    default: true
  backup:
    description:
      - Keeps a copy of the file, with a time stamp in its name, when the task changes it.
    type: bool
    default: false
  follow:
    description:
      - Whether I(mode), I(owner), I(group) and the other file attributes are set on the file that a symbolic
        I(path) points to (C(true)) or on the link itself (C(false)).
      - The link is never replaced by a plain file; the file it points to is edited whatever this option says.
    type: bool
    default: false
  no_extra_spaces:
    description:
      - Accepted for tasks written for M(community.general.ini_file). The program keeps each line's layout, and
        writes a new key line in the layout of the section's last key line (or of the file's first key line), so
        C(key=value) files stay so; a key line in a file that has none is written C(key = value) whatever this
        option says.
    type: bool
    default: false
  ignore_spaces:
    description:
      - Accepted for tasks written for M(community.general.ini_file). A line whose value is the one asked for is
        never changed, whatever blanks stand around its C(=), so the module always acts as with C(true).
    type: bool
    default: false
  edits:
    description:
      - Several edits of the one file, carried out in order in one task, with one run of the program, one lock, one
        replacement, all or none.
      - Each edit takes the keys I(section), I(option), I(value), I(values), I(state), I(exclusive),
        I(allow_no_value) and I(modify_inactive_option); a key it leaves out takes the task's option of that
        name.
      - Cannot be given with I(option), I(value) or I(values).
    type: list
    elements: dict
    suboptions:
      section:
        description: As the task's I(section).
        type: str
      option:
        description: As the task's I(option).
        type: str
        aliases: [key]
      value:
        description: As the task's I(value).
        type: str
      values:
        description: As the task's I(values).
        type: list
        elements: str
      state:
        description: As the task's I(state).
        type: str
        choices: [absent, present, commented]
      exclusive:
        description: As the task's I(exclusive).
        type: bool
      allow_no_value:
        description: As the task's I(allow_no_value).
        type: bool
      modify_inactive_option:
        description: As the task's I(modify_inactive_option).
        type: bool
  lock_timeout:
    description:
      - How many seconds to wait at most while another writer holds the file's lock.
    type: float
    default: 10
  executable:
    description:
      - The quillbox program to run. Left out, the one on the managed host's C(PATH).
    type: path
notes:
  - Values are not unquoted and no inline comment is taken off them, so C(key = "a b" ; note) has the value
    C("a b" ; note).
  - A key that stands more than once reads as its last line; setting it with I(exclusive=true) keeps its last line
    and removes the others.
  - The module sets no quotes and adds no line end at the end of a file that has none, except the one that ends a
    line it adds.
seealso:
  - module: quillbox.ini.info
  - module: community.general.ini_file
author:
  - Quillbox contributors
'''

EXAMPLES = r'''
- name: Raise PHP's memory limit (the line "memory_limit = 128M" becomes "memory_limit = 256M")
  quillbox.ini.setting:
    path: /etc/php/8.2/fpm/php.ini
    section: PHP
    option: memory_limit
    value: 256M

- name: Several settings of my.cnf in one task, one lock, one replacement
  quillbox.ini.setting:
    path: /etc/mysql/my.cnf
    section: mysqld
    edits:
      - option: bind-address
        value: 0.0.0.0
      - option: max_connections
        value: "200"
      - option: skip-name-resolve
        allow_no_value: true
      - option: query_cache_size
        state: absent
      - section: client
        option: port
        value: "3307"
    lock_timeout: 30
    backup: true

- name: Comment a setting out, keeping it as an example
  quillbox.ini.setting:
    path: /etc/samba/smb.conf
    section: global
    option: wins support
    state: commented

- name: The ExecStart lines of a drop-in, exactly these two
  quillbox.ini.setting:
    path: /etc/systemd/system/app.service.d/override.conf
    section: Service
    option: ExecStart
    values:
      - ""
      - /usr/local/bin/app --serve

- name: Remove a whole section
  quillbox.ini.setting:
    path: /etc/odbc.ini
    section: OldDSN
    state: absent

- name: A program installed outside PATH, and a file that must exist already
  quillbox.ini.setting:
    path: /opt/app/etc/app.ini
    section: Window
    option: Width
    value: "1024"
    create: false
    executable: /opt/quillbox/bin/quillbox
'''

RETURN = r'''
path:
  description: The file the task edited.
  returned: always
  type: str
  sample: /etc/php/8.2/fpm/php.ini
changed:
  description: Whether the file's bytes changed (in check mode, would change), or its attributes.
  returned: always
  type: bool
edits:
  description: Each edit of the task, in order, with whether it changed the file.
  returned: always
  type: list
  elements: dict
  sample:
    - {section: PHP, option: memory_limit, state: present, changed: true}
    - {section: PHP, option: expose_php, state: absent, changed: false}
msg:
  description: C(changed) or C(OK).
  returned: always
  type: str
backup_file:
  description: The copy made of the file before it changed.
  returned: when I(backup=true) and the file changed
  type: str
  sample: /etc/php/8.2/fpm/php.ini.2447.2027-01-03@12:00:00~
rc:
  description: The program's exit status (2 wrong use, 3 the file cannot be read, 4 the file cannot be written).
  returned: failure
  type: int
stderr:
  description: What the program wrote on standard error.
  returned: failure
  type: str
'''

import json
import os
import shutil
import time

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.quillbox.ini.plugins.module_utils.quillbox import (
    fail, find_program, lookup, parse_report, read_profile, run)
from ansible_collections.quillbox.ini.plugins.module_utils.unified_diff import apply_diff

# A key name that no file holds: setting and unsetting it in one run adds a section with no key.
PLACEHOLDER = 'quillbox-ansible-empty-section-0f3a9c'

EDIT_OPTIONS = ('section', 'option', 'value', 'values', 'state', 'exclusive',
                'allow_no_value', 'modify_inactive_option')


def wanted_values(edit):
    """The edit's values, each once, in order; [] when it gives none."""
    given = edit['values'] if edit['values'] is not None else (
        [edit['value']] if edit['value'] is not None else [])
    unique = []
    for value in given:
        if value is not None and value not in unique:
            unique.append(value)
    return unique


def needs_profile(edit):
    """Whether planning EDIT needs the file's present values."""
    values = wanted_values(edit)
    if edit['state'] == 'present':
        return (edit['option'] is None or len(values) > 1 or not edit['exclusive']
                or (not values and edit['allow_no_value']))
    return edit['state'] == 'absent' and not edit['exclusive'] and bool(values) \
        and edit['option'] is not None


def present_values(profile, section, option):
    """The values of OPTION in SECTION, [] when it is not there."""
    keys = lookup(profile, section)
    if keys is None:
        return []
    return lookup(keys, option) or []


def program_edit(op, section, key=None, value=None, **flags):
    edit = {'op': op, 'section': section}
    if key is not None:
        edit['key'] = key
    if value is not None:
        edit['value'] = value
    edit.update((name, True) for name, on in flags.items() if on)
    return edit


def replace_values(section, option, values, uncomment):
    """The key's lines become VALUES: its last line keeps the first, the others follow it."""
    first = program_edit('set', section, option, values[0], all=True, uncomment=uncomment)
    return [first] + [program_edit('add', section, option, value) for value in values[1:]]


def plan_present(edit, section, option, profile):
    values = wanted_values(edit)
    uncomment = edit['modify_inactive_option']
    if option is None:
        if not section or lookup(profile, section) is not None:
            return []
        return [program_edit('set', section, PLACEHOLDER, ''),
                program_edit('unset', section, PLACEHOLDER)]
    if not values:
        if edit['allow_no_value'] and lookup(lookup(profile, section) or {}, option) is not None:
            return []
        values = ['']
    if edit['exclusive'] and len(values) == 1:
        return replace_values(section, option, values, uncomment)
    present = present_values(profile, section, option)
    if edit['exclusive']:
        if sorted(present) == sorted(values):
            return []
        return replace_values(section, option, values, uncomment)
    missing = [value for value in values if value not in present]
    if not missing:
        return []
    if present:
        return [program_edit('add', section, option, value) for value in missing]
    return replace_values(section, option, missing, uncomment)


def plan_absent(edit, section, option, profile):
    if option is None:
        return [program_edit('unset', section)]
    values = wanted_values(edit)
    if edit['exclusive'] or not values:
        return [program_edit('unset', section, option)]
    present = present_values(profile, section, option)
    kept = [value for value in present if value not in values]
    if len(kept) == len(present):
        return []
    if not kept:
        return [program_edit('unset', section, option)]
    return replace_values(section, option, kept, False)


def plan(edit, profile):
    """The program's edits that carry EDIT out."""
    section = edit['section'] or ''
    option = edit['option']
    if edit['state'] == 'commented':
        return [program_edit('comment', section, option)]
    if edit['state'] == 'absent':
        return plan_absent(edit, section, option, profile)
    return plan_present(edit, section, option, profile)


def task_edits(module):
    """The task's edits, each with every key, the task's options filling what an edit leaves out."""
    params = module.params
    if params['edits'] is None:
        return [dict((name, params[name]) for name in EDIT_OPTIONS)]
    edits = []
    for given in params['edits']:
        edit = dict((name, given.get(name)) for name in EDIT_OPTIONS)
        for name in ('section', 'state', 'exclusive', 'allow_no_value', 'modify_inactive_option'):
            if edit[name] is None:
                edit[name] = params[name]
        edits.append(edit)
    return edits


def check_edits(module, edits):
    for number, edit in enumerate(edits, 1):
        if edit['value'] is not None and edit['values'] is not None:
            module.fail_json(msg='edit %d gives both value and values' % number)
        if edit['state'] == 'commented' and edit['option'] is None:
            module.fail_json(msg='edit %d: state=commented needs an option' % number)


def make_directory(module, path, program_edits):
    """Creates the missing directories of a file that the task creates, as ini_file does."""
    directory = os.path.dirname(path)
    if not module.params['create'] or module.check_mode or not program_edits or not directory \
            or os.path.exists(directory):
        return
    try:
        os.makedirs(directory)
    except OSError as error:
        module.fail_json(msg='%s: cannot create its directory: %s' % (path, error), path=path)


def make_backup(module, path):
    """A copy of the file beside it, named as Ansible names its backups, with its mode, times and owner."""
    backup = '%s.%s.%s' % (path, os.getpid(), time.strftime('%Y-%m-%d@%H:%M:%S~', time.localtime()))
    try:
        shutil.copy2(path, backup)
        status = os.stat(path)
        os.chown(backup, status.st_uid, status.st_gid)
    except (IOError, OSError) as error:
        module.fail_json(msg='%s: cannot make the backup %s: %s' % (path, backup, error), path=path)
    return backup


def read_text(path):
    """The file's bytes as text, each byte that begins no UTF-8 character kept as a surrogate (as the
    program's JSON gives them), '' when it does not exist."""
    try:
        with open(path, 'rb') as stream:
            data = stream.read()
    except (IOError, OSError):
        return ''
    return data.decode('utf-8', 'surrogateescape')


def displayable(text):
    """TEXT as a diff shows it: UTF-16 when it is marked so, else UTF-8."""
    data = text.encode('utf-8', 'surrogateescape')
    if data[:2] in (b'\xff\xfe', b'\xfe\xff'):
        return u'\ufeff' + data.decode('utf-16', 'replace')
    return data.decode('utf-8', 'replace')


def content_diff(path, before, after, prepared):
    if after is None:
        return {'prepared': displayable(prepared)}
    return {'before': displayable(before), 'after': displayable(after),
            'before_header': '%s (content)' % path, 'after_header': '%s (content)' % path}


def run_apply(module, program, path, program_edits):
    words = ['apply', '--format=json', '--lock-timeout=%g' % module.params['lock_timeout']]
    if module.check_mode:
        words.append('--dry-run')
    if module.check_mode or module._diff:
        words.append('--diff')
    if not module.params['create']:
        words.append('--no-create')
    data = '\n'.join(json.dumps(edit, ensure_ascii=False) for edit in program_edits)
    status, stdout, stderr = run(module, program, words + ['--', path],
                                 data=data.encode('utf-8', 'surrogateescape'))
    if status == 1 and not module.params['create']:
        module.fail_json(msg='%s does not exist, and create is false' % path, path=path, rc=status)
    if status != 0:
        fail(module, path, status, stderr)
    return parse_report(module, path, stdout)


EDIT_SPEC = dict(
    section=dict(type='str'),
    option=dict(type='str', aliases=['key']),
    value=dict(type='str'),
    values=dict(type='list', elements='str'),
    state=dict(type='str', choices=['absent', 'present', 'commented']),
    exclusive=dict(type='bool'),
    allow_no_value=dict(type='bool'),
    modify_inactive_option=dict(type='bool'),
)

ARGUMENT_SPEC = dict(
    path=dict(type='path', required=True, aliases=['dest']),
    section=dict(type='str'),
    option=dict(type='str', aliases=['key']),
    value=dict(type='str'),
    values=dict(type='list', elements='str'),
    state=dict(type='str', default='present', choices=['absent', 'present', 'commented']),
    exclusive=dict(type='bool', default=True),
    allow_no_value=dict(type='bool', default=False),
    modify_inactive_option=dict(type='bool', default=True),
    create=dict(type='bool', default=True),
    backup=dict(type='bool', default=False),
    follow=dict(type='bool', default=False),
    no_extra_spaces=dict(type='bool', default=False),
    ignore_spaces=dict(type='bool', default=False),
    edits=dict(type='list', elements='dict', options=EDIT_SPEC),
    lock_timeout=dict(type='float', default=10),
    executable=dict(type='path'),
)


def edit_results(edits, plans, report, changed):
    """Each edit of the task with whether it changed the file: one of the program's edits that carry
    it out did, and the file changed."""
    results = iter(report.get('edits', []))
    listed = []
    for edit, planned in zip(edits, plans):
        edit_changed = any([next(results).get('changed', False) for _ in planned])
        listed.append({'section': edit['section'], 'option': edit['option'],
                       'state': edit['state'], 'changed': edit_changed and changed})
    return listed


def carry_out(module, program, path, program_edits):
    """Runs the edits; (changed, report, text before, backup file or None)."""
    existed = os.path.exists(path)
    make_directory(module, path, program_edits)
    before = read_text(path) if module._diff else ''
    backup_file = None
    if module.params['backup'] and existed and program_edits and not module.check_mode:
        backup_file = make_backup(module, path)
    report = {'changed': False, 'written': False, 'edits': [], 'diff': ''}
    if program_edits:
        report = run_apply(module, program, path, program_edits)
    # The program's dry run writes nothing: its diff tells whether the bytes would change.
    changed = bool(report.get('diff')) if module.check_mode else bool(report.get('written'))
    if backup_file and not changed:
        os.remove(backup_file)
        backup_file = None
    return changed, report, before, backup_file


def main():
    module = AnsibleModule(
        argument_spec=ARGUMENT_SPEC,
        mutually_exclusive=[['value', 'values'], ['edits', 'option'], ['edits', 'value'],
                            ['edits', 'values']],
        add_file_common_args=True,
        supports_check_mode=True,
    )
    path = module.params['path']
    program = find_program(module)
    edits = task_edits(module)
    check_edits(module, edits)
    profile = read_profile(module, program, path) if any(needs_profile(e) for e in edits) else {}
    plans = [plan(edit, profile) for edit in edits]
    program_edits = [one for planned in plans for one in planned]
    changed, report, before, backup_file = carry_out(module, program, path, program_edits)

    result = dict(path=path, changed=changed, msg='changed' if changed else 'OK',
                  edits=edit_results(edits, plans, report, changed))
    if backup_file:
        result['backup_file'] = backup_file
    if module._diff:
        after = before
        if changed:
            after = apply_diff(before, report.get('diff', '')) if module.check_mode else read_text(path)
        result['diff'] = content_diff(path, before, after, report.get('diff', ''))
    if os.path.exists(path):
        file_args = module.load_file_common_arguments(module.params)
        result['changed'] = module.set_fs_attributes_if_different(file_args, result['changed'])
    module.exit_json(**result)


if __name__ == '__main__':
    main()
