# -*- coding: utf-8 -*-
# Copyright (c) Quillbox contributors

"""Applies the unified diff that the program prints to the text it was made from."""

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import re

_HUNK = re.compile(r'^@@ -(\d+)(?:,(\d+))? \+(\d+)(?:,(\d+))? @@')
_NO_NEWLINE = '\\ No newline at end of file'


def _lines(text):
    """TEXT as lines that keep their '\\n'; the last one may lack it."""
    parts = text.split('\n')
    lines = [part + '\n' for part in parts[:-1]]
    if parts[-1]:
        lines.append(parts[-1])
    return lines


def _hunks(diff):
    """The hunks of DIFF: (old start, [(mark, line)]), a line keeping '\\n' unless marked without."""
    hunks = []
    for row in diff.split('\n'):
        match = _HUNK.match(row)
        if match:
            hunks.append((int(match.group(1)), []))
        elif not hunks or row.startswith('--- ') or row.startswith('+++ '):
            continue
        elif row == _NO_NEWLINE:
            mark, line = hunks[-1][1][-1]
            hunks[-1][1][-1] = (mark, line[:-1])
        elif row and row[0] in ' -+':
            hunks[-1][1].append((row[0], row[1:] + '\n'))
    return hunks


def apply_diff(before, diff):
    """The text DIFF makes of BEFORE, or None when DIFF does not fit it."""
    old = _lines(before)
    new = []
    position = 0
    for start, rows in _hunks(diff):
        first = max(start - 1, 0) if any(mark != '+' for mark, _ in rows) else start
        if first < position:
            return None
        new.extend(old[position:first])
        position = first
        for mark, line in rows:
            if mark in ' -':
                if position >= len(old) or old[position] != line:
                    return None
                position += 1
            if mark in ' +':
                new.append(line)
    new.extend(old[position:])
    return ''.join(new)
