# -*- coding: utf-8 -*-
# Copyright (c) Quillbox contributors

"""Runs the quillbox program on the managed host for the modules of quillbox.ini."""

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import json
import os

INSTALL_HINT = (
    "Install it on the managed host: the project's Debian package (apt install ./quillbox_*.deb), "
    "or a build of the repository (cmake -S . -B build && cmake --build build, then copy "
    "build/quillbox into a directory of PATH), or name the program with the 'executable' option."
)

# What the modern commands' exit statuses mean.
STATUS_MEANINGS = {
    1: "not found",
    2: "wrong use",
    3: "the file cannot be read",
    4: "the file cannot be written",
}


def find_program(module):
    """The quillbox program to run: the 'executable' option, else the one on PATH."""
    executable = module.params.get('executable')
    if executable:
        if os.path.isfile(executable) and os.access(executable, os.X_OK):
            return executable
        module.fail_json(msg="the quillbox program '%s' does not exist or is not executable. %s"
                         % (executable, INSTALL_HINT), path=module.params.get('path'))
    program = module.get_bin_path('quillbox')
    if program is None:
        module.fail_json(msg="the quillbox program is not installed on this host (not found on PATH). %s"
                         % INSTALL_HINT, path=module.params.get('path'))
    return program


def run(module, program, words, data=None):
    """Runs the program with WORDS (and DATA on standard input); (status, stdout, stderr)."""
    return module.run_command([program] + words, data=data, binary_data=True,
                              encoding='utf-8', errors='surrogateescape')


def fail(module, path, status, stderr, **extra):
    """Fails the task with the program's message, the file and the status."""
    message = stderr.strip().splitlines()[-1] if stderr.strip() else ''
    if message.startswith('quillbox : '):
        message = message[len('quillbox : '):]
    meaning = STATUS_MEANINGS.get(status, 'failed')
    if "don't understand the command" in message:
        message = "this quillbox lacks the modern commands (get, apply): install a newer one. " + INSTALL_HINT
    text = '%s (status %d)' % (message or meaning, status)
    if path not in text:
        text = '%s: %s' % (path, text)
    module.fail_json(msg=text, path=path, rc=status, status_meaning=meaning,
                     stderr=stderr, **extra)


def parse_report(module, path, stdout):
    """The JSON the program printed; fails the task when it is not JSON."""
    try:
        return json.loads(stdout)
    except ValueError:
        module.fail_json(msg="%s: the quillbox program printed no JSON: %r" % (path, stdout[:200]),
                         path=path)


def read_profile(module, program, path):
    """The whole file as {section: {key: [values]}}, in file order; {} when it does not exist."""
    status, stdout, stderr = run(module, program, ['get', '--all', '--format=json', '--', path])
    if status == 1:
        return {}
    if status != 0:
        fail(module, path, status, stderr)
    return parse_report(module, path, stdout)


_FOLD = dict((code, code + 32) for code in range(ord('A'), ord('Z') + 1))


def fold(name):
    """A name as the program compares it: the letters A-Z in either case."""
    return name.translate(_FOLD)


def lookup(mapping, name):
    """The entry of MAPPING whose name compares equal to NAME, or None."""
    wanted = fold(name)
    for key, entry in mapping.items():
        if fold(key) == wanted:
            return entry
    return None
