#!/usr/bin/env python3
"""The modern commands beside crudini on real files: the same three edits
(set a key as the file spells it, add a key in a new section, unset a key)
on each file as stored, as CR LF and with a byte-order mark. For each tool:
how many edits configparser reads as intended, and how many lines changed
beyond the intended ones. A report, not a test.

    bench/modern_side_by_side.py [QUILLBOX [FIXTURES_DIR]]"""
import configparser
import difflib
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PROGRAM = sys.argv[1] if len(sys.argv) > 1 else str(ROOT / "build" / "quillbox")
FIXTURES = Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "tests" / "fixtures" / "real"


def parsed(data: bytes):
    """{section: {key: value}} as configparser reads the file, or None."""
    parser = configparser.ConfigParser(strict=False, allow_no_value=True, interpolation=None,
                                       delimiters=("=",), comment_prefixes=("#", ";"))
    parser.optionxform = str.lower
    try:
        parser.read_string(data.decode("utf-8-sig", "surrogateescape"))
    except configparser.Error:
        return None
    return {s.lower(): {k: v or "" for k, v in parser.items(s, raw=True)} for s in parser.sections()}


def first_spaced_key(data: bytes):
    section = None
    for line in data.decode("utf-8-sig", "surrogateescape").splitlines():
        header = re.match(r"\s*\[\s*([^\]]*?)\s*\]", line)
        if header:
            section = header.group(1)
            continue
        key = re.match(r"\s*([^;#\s=\[][^=]*?)\s*=\s*\S", line)
        if section is not None and key:
            return section, key.group(1)
    return None


def variants(path: Path):
    lf = path.read_bytes().replace(b"\r\n", b"\n")
    yield path.name, lf
    yield path.name + " (CR LF)", lf.replace(b"\n", b"\r\n")
    yield path.name + " (BOM)", b"\xef\xbb\xbf" + lf


def changed_lines(before: bytes, after: bytes) -> int:
    a, b = before.splitlines(keepends=True), after.splitlines(keepends=True)
    return sum(max(i2 - i1, j2 - j1)
               for tag, i1, i2, j1, j2 in difflib.SequenceMatcher(None, a, b, autojunk=False)
               .get_opcodes() if tag != "equal")


TOOLS = {
    "quillbox": {"set": lambda f, s, k, v: [PROGRAM, "set", f, s, k, v],
                 "unset": lambda f, s, k: [PROGRAM, "unset", f, s, k]},
    "crudini": {"set": lambda f, s, k, v: ["crudini", "--set", f, s, k, v],
                "unset": lambda f, s, k: ["crudini", "--del", f, s, k]},
}


def main():
    if shutil.which("crudini") is None:
        print("crudini is not installed (apt-get install crudini)", file=sys.stderr)
        return 1
    totals = {tool: [0, 0, 0] for tool in TOOLS}  # right, edits, lines beyond
    misses = []
    work = Path(tempfile.mkdtemp(prefix="qb-side-"))
    try:
        for fixture in sorted(FIXTURES.iterdir()):
            for label, data in variants(fixture):
                found = first_spaced_key(data)
                edits = [("add", "quillbox new", "new key", "v 1", 2)]
                if found:
                    edits += [("set", found[0], found[1], "changed", 1),
                              ("unset", found[0], found[1], None, 1)]
                for tool, commands in TOOLS.items():
                    for kind, section, key, value, intended in edits:
                        path = work / "f"
                        path.write_bytes(data)
                        args = (commands["unset"](str(path), section, key) if value is None else
                                commands["set"](str(path), section, key, value))
                        subprocess.run(args, capture_output=True)
                        result = path.read_bytes()
                        want = parsed(data)
                        if want is not None:
                            keys = want.setdefault(section.lower(), {})
                            if value is None:
                                keys.pop(key.lower(), None)
                            else:
                                keys[key.lower()] = value
                        right = want is not None and parsed(result) == want
                        # The added section may follow an empty line.
                        beyond = max(0, changed_lines(data, result) - intended - (kind == "add"))
                        totals[tool][0] += right
                        totals[tool][1] += 1
                        totals[tool][2] += beyond
                        if not right or beyond:
                            misses.append(f"  {tool}: {kind} {key!r} in {label}: "
                                          f"{'right' if right else 'wrong'}, {beyond} lines beyond")
    finally:
        shutil.rmtree(work)
    print(f"{'tool':10} {'edits read as intended':>24} {'lines changed beyond them':>27}")
    for tool, (right, edits, beyond) in totals.items():
        print(f"{tool:10} {f'{right} of {edits}':>24} {beyond:>27}")
    if misses:
        print("where an edit was read otherwise or changed more:")
        print("\n".join(misses))
    return 0


sys.exit(main())
