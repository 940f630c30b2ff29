#!/usr/bin/env python3
"""The option-taking commands on real files from Debian packages, as stored
and as CR LF and byte-order-marked copies: a set of a key the file spells
with blanks, a key added in a new section and a key unset give what
Python's configparser reads as intended, with every other section and key as
it was; the file's diff shows only the intended lines; --diff prints what
`diff -u` prints of the result; --dry-run leaves the bytes and the file;
`get --format=json FILE` reads as configparser reads the file.

    real_files_test.py QUILLBOX FIXTURES_DIR"""
import configparser
import difflib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

PROGRAM, FIXTURES = sys.argv[1], Path(sys.argv[2])
FILES = ["php.ini", "my.cnf", "smb.conf", "apt-daily.service", "vim.desktop", "mysqldump.cnf",
         "psprint.conf"]
failures = []


def fail(what):
    failures.append(what)
    print("FAIL:", what, file=sys.stderr)


def parsed(data: bytes) -> dict:
    """The file as configparser reads it: {section: {key: value}}, names
    folded to lower case, a key without "=" as ""."""
    parser = configparser.ConfigParser(strict=False, allow_no_value=True, interpolation=None,
                                       delimiters=("=",), comment_prefixes=("#", ";"),
                                       empty_lines_in_values=False)
    parser.optionxform = str.lower
    parser.read_string(data.decode("utf-8-sig", "surrogateescape"))
    return {s.lower(): {k: v or "" for k, v in parser.items(s, raw=True)} for s in parser.sections()}


def run(*args, input_bytes=None):
    return subprocess.run([PROGRAM, *args], input=input_bytes, capture_output=True)


def changed_lines(before: bytes, after: bytes):
    """The lines removed and added, as difflib sees them."""
    a, b = before.splitlines(keepends=True), after.splitlines(keepends=True)
    removed, added = [], []
    for tag, i1, i2, j1, j2 in difflib.SequenceMatcher(None, a, b, autojunk=False).get_opcodes():
        if tag != "equal":
            removed += a[i1:i2]
            added += b[j1:j2]
    return removed, added


def first_key(data: bytes, spaced: bool):
    """The first section and key of a line `name = value` (with `spaced`,
    blanks around "=")."""
    section = None
    blanks = r"\s+" if spaced else r"\s*"
    for line in data.decode("utf-8-sig", "surrogateescape").splitlines():
        header = re.match(r"\s*\[\s*([^\]]*?)\s*\]", line)
        if header:
            section = header.group(1)
            continue
        key = re.match(r"\s*([^;#\s=\[][^=]*?)" + blanks + "=" + blanks + r"\S", line)
        if section is not None and key:
            return section, key.group(1), line
    return None


def variants(name: str):
    data = (FIXTURES / name).read_bytes()
    lf = data.replace(b"\r\n", b"\n")
    yield name, lf
    yield name + " (CR LF)", lf.replace(b"\n", b"\r\n")
    yield name + " (BOM)", b"\xef\xbb\xbf" + lf


def check_edit(label, work, original, args, expect_section, expect_key, expect_value,
               expect_removed, *expect_added):
    """Runs the edit; expect_added: the lines it may add (one list of them,
    or several that are all right)."""
    path = work / "f"
    path.write_bytes(original)
    # --dry-run --diff: the same diff as the edit, and the file left alone.
    before = os.stat(path)
    dry = run(args[0], "--dry-run", "--diff", *args[1:])
    after_dry = os.stat(path)
    if path.read_bytes() != original or (before.st_ino, before.st_mtime_ns) != (
            after_dry.st_ino, after_dry.st_mtime_ns):
        fail(f"{label} {args}: --dry-run changed the file")
    done = run(args[0], "--diff", *args[1:])
    if done.returncode != 0 or dry.returncode != 0:
        fail(f"{label} {args}: status {done.returncode}/{dry.returncode} {done.stderr!r}")
        return
    result = path.read_bytes()
    (work / "old").write_bytes(original)
    system = subprocess.run(["diff", "-u", "--label", str(path), "--label", str(path),
                             str(work / "old"), str(path)], capture_output=True).stdout
    if done.stdout != system or dry.stdout != system:
        fail(f"{label} {args}: --diff differs from diff -u:\n{done.stdout!r}\n{system!r}")
    # configparser reads the intended change, and nothing else changed.
    want = parsed(original)
    section = want.setdefault(expect_section.lower(), {})
    if expect_value is None:
        section.pop(expect_key.lower(), None)
    else:
        section[expect_key.lower()] = expect_value
    got = parsed(result)
    if got != want:
        fail(f"{label} {args}: configparser reads another change")
    # Lines compare as they are, or match a pattern.
    removed, added = changed_lines(original, result)
    end = b"\r\n" if b"\r\n" in original else b"\n"

    def same(lines, expected):
        return len(lines) == len(expected) and all(
            e.fullmatch(line) if isinstance(e, re.Pattern) else line == e + end
            for line, e in zip(lines, expected))

    if not same(removed, expect_removed) or not any(same(added, e) for e in expect_added):
        fail(f"{label} {args}: changed lines {removed} / {added}")


def check_every_byte_as_json(work):
    """Every byte a value can hold comes back from JSON (surrogateescape),
    in get's formats and apply's report."""
    held = bytes(b for b in range(256) if b not in (0, 10, 13, 26))
    value = b"a" + held + b"z"
    (work / "b.ini").write_bytes(b"[S]\nk = " + value + b"\n")
    for args in (["S", "k"], ["S"], []):
        out = run("get", "--format=json", str(work / "b.ini"), *args).stdout
        read = json.loads(out.decode("utf-8"))
        got = read if args == ["S", "k"] else read["k"] if args == ["S"] else read["S"]["k"]
        if got.encode("utf-8", "surrogateescape") != value:
            fail(f"get --format=json {args}: the value does not come back")
    report = run("apply", "--format=json", "--dry-run", "--diff", str(work / "b.ini"),
                 input_bytes=b'{"op": "set", "section": "S", "key": "k", "value": "1"}')
    diff = json.loads(report.stdout.decode("utf-8"))["diff"].encode("utf-8", "surrogateescape")
    if b"-k = " + value + b"\n+k = 1\n" not in diff:
        fail(f"apply --format=json --diff: the diff does not come back: {diff!r}")


def main():
    work = Path(tempfile.mkdtemp(prefix="qb-real-"))
    try:
        check_every_byte_as_json(work)
        for name in FILES:
            for label, data in variants(name):
                found = first_key(data, spaced=True) or first_key(data, spaced=False)
                if found:
                    section, key, line = found
                    old = line.encode("utf-8", "surrogateescape")
                    new = re.sub(rb"=(\s*)\S.*$", rb"=\g<1>quillbox-test", old)
                    check_edit(label, work, data, ["set", str(work / "f"), section, key,
                                                   "quillbox-test"],
                               section, key, "quillbox-test", [old], [new])
                    check_edit(label, work, data, ["unset", str(work / "f"), section, key],
                               section, key, None, [old], [])
                # A new section at the end (after an empty line where the
                # file's sections are separated by one), its key in the layout
                # of the file's key lines.
                new_key = re.compile(rb"[ \t]*new key[ \t]*=[ \t]*v 1\r?\n")
                header = [b"[quillbox new]", new_key]
                blank = re.compile(rb"\r?\n")
                path = work / "f"
                check_edit(label, work, data, ["set", str(path), "quillbox new", "new key", "v 1"],
                           "quillbox new", "new key", "v 1", [], header, [blank] + header)
                # The whole file as JSON is the file as configparser reads it.
                (work / "f").write_bytes(data)
                dump = run("get", "--format=json", str(work / "f"))
                text = dump.stdout.decode("utf-8")
                read = json.loads(text)
                folded = {s.lower(): {k.lower(): v.encode("utf-8", "surrogatepass").decode(
                    "utf-8", "surrogateescape") for k, v in keys.items()}
                    for s, keys in read.items() if s != ""}
                if folded != parsed(data):
                    fail(f"{label}: get --format=json differs from configparser")
    finally:
        shutil.rmtree(work)
    if failures:
        print(f"{len(failures)} failed", file=sys.stderr)
        return 1
    print("real files: all cases pass")
    return 0


sys.exit(main())
