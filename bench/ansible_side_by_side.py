#!/usr/bin/env python3
"""quillbox.ini.setting beside community.general.ini_file, on the same tasks
and the same files (a report, not a test):

- on real INI files (tests/fixtures/real, their CR LF copies with a
  byte-order mark, and the files of the directories given with --files), the
  same three edits through each module (set a key the file has, add a key in
  a new section, remove another key): the lines and bytes that changed
  beyond the intended lines;
- the time of 90 edits of one file: 90 looped ini_file tasks, 90 looped
  quillbox.ini.setting tasks, and one quillbox.ini.setting task with 90
  edits;
- 8 plays at once, each setting 5 keys of its own in one file through each
  module: the keys that landed.

    ansible_side_by_side.py [--program build/quillbox] [--files DIR]... [--limit N]

Needs Debian's ansible (community.general ships in it)."""
import argparse
import difflib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
SUFFIXES = {".ini", ".cnf", ".conf", ".service", ".socket", ".timer", ".desktop", ".cfg"}
NEW_SECTION, NEW_KEY, NEW_VALUE, SET_VALUE = "bench_added", "added_key", "yes", "set-by-bench"


def run_program(program, *words):
    return subprocess.run([program, *words], capture_output=True)


def pick_edits(program, path):
    """(section, key to set, section, key to remove) of the file, or None:
    the first key with a value, and the last key with a value."""
    read = run_program(program, "get", "--all", "--format=json", str(path))
    if read.returncode != 0:
        return None
    try:
        profile = json.loads(read.stdout.decode("utf-8", "surrogateescape"))
    except ValueError:
        return None
    pairs = [(section, key) for section, keys in profile.items() for key, values in keys.items()
             if section and section.isascii() and len(values) == 1 and values[0]
             and key.isprintable() and key.isascii() and not key.startswith(("!", "["))]
    if len(pairs) < 2:
        return None
    return pairs[0] + pairs[-1]


def gather(program, directories, limit):
    """The files to edit: (name, bytes, edits), the stored ones and their CR
    LF copies with a mark."""
    found = []
    for directory in directories:
        for path in sorted(Path(directory).rglob("*")):
            if not path.is_file() or path.is_symlink() or path.stat().st_size > 400_000:
                continue
            if path.suffix not in SUFFIXES and ".ini" not in path.name:
                continue
            data = path.read_bytes()
            if b"\r" in data or b"\0" in data:
                continue
            edits = pick_edits(program, path)
            if edits:
                found.append((path.name, data, edits))
    found = found[:limit]
    copies = []
    for name, data, edits in found:
        crlf = b"\xef\xbb\xbf" + data.replace(b"\n", b"\r\n")
        copies.append((name + " (CR LF, mark)", crlf, edits))
    return found + copies


def tasks_for(module, path, edits):
    section, set_key, removed_section, removed_key = edits
    common = {"path": str(path)}
    if module == "community.general.ini_file":
        return [
            {module: dict(common, section=section, option=set_key, value=SET_VALUE)},
            {module: dict(common, section=NEW_SECTION, option=NEW_KEY, value=NEW_VALUE)},
            {module: dict(common, section=removed_section, option=removed_key, state="absent")},
        ]
    return [{module: dict(common, edits=[
        {"section": section, "option": set_key, "value": SET_VALUE},
        {"section": NEW_SECTION, "option": NEW_KEY, "value": NEW_VALUE},
        {"section": removed_section, "option": removed_key, "state": "absent"},
    ])}]


def playbook(tasks):
    return [{"hosts": "localhost", "gather_facts": False, "tasks": tasks}]


def run_play(env, work, name, plays):
    book = work / (name + ".yml")
    book.write_text(json.dumps(plays))
    started = time.monotonic()
    done = subprocess.run(["ansible-playbook", "-i", "localhost,", "-c", "local", str(book)],
                          env=env, capture_output=True, text=True)
    elapsed = time.monotonic() - started
    if done.returncode != 0:
        sys.exit("%s failed:\n%s" % (name, done.stdout[-3000:]))
    return elapsed


def intended(line, edits, crlf):
    """Whether an added LINE is one that the three edits mean to write."""
    end = b"\r\n" if crlf else b"\n"
    if not line.endswith(end):
        return False
    text = line[:-len(end)].strip()
    if text in (b"", b"[" + NEW_SECTION.encode() + b"]"):
        return True
    name, _, value = text.partition(b"=")
    pairs = {(edits[1].encode(), SET_VALUE.encode()), (NEW_KEY.encode(), NEW_VALUE.encode())}
    return (name.strip(), value.strip()) in pairs


def unintended(before, after, edits):
    """Lines and bytes that changed beyond the intended ones."""
    crlf = b"\r\n" in before
    old, new = before.splitlines(keepends=True), after.splitlines(keepends=True)
    set_key, removed_key = edits[1], edits[3]
    meant_removed = 0
    lines = size = 0
    matcher = difflib.SequenceMatcher(None, old, new, autojunk=False)
    for tag, i1, i2, j1, j2 in matcher.get_opcodes():
        if tag == "equal":
            continue
        for line in old[i1:i2]:
            name = line.split(b"=")[0].strip().lstrip(b"\xef\xbb\xbf")
            if meant_removed < 2 and name in (set_key.encode(), removed_key.encode()) \
                    and line.endswith(b"\r\n" if crlf else b"\n"):
                meant_removed += 1
                continue
            lines += 1
            size += len(line)
        for line in new[j1:j2]:
            if not intended(line, edits, crlf):
                lines += 1
                size += len(line)
    return lines, size


def edits_done(program, path, edits):
    """Whether the file, read back, holds the three edits."""
    def value(section, key):
        read = run_program(program, "get", "--", str(path), section, key)
        return read.stdout.rstrip(b"\r\n") if read.returncode == 0 else None
    section, set_key, removed_section, removed_key = edits
    return (value(section, set_key) == SET_VALUE.encode()
            and value(NEW_SECTION, NEW_KEY) == NEW_VALUE.encode()
            and (value(removed_section, removed_key) is None or removed_key == set_key))


def compare_bytes(program, env, work, files):
    rows = []
    totals = {}
    right = {}
    for module in ("community.general.ini_file", "quillbox.ini.setting"):
        tasks = []
        paths = []
        for number, (name, data, edits) in enumerate(files):
            path = work / ("%s-%03d.ini" % (module.split(".")[-1], number))
            path.write_bytes(data)
            paths.append(path)
            tasks += tasks_for(module, path, edits)
        run_play(env, work, "bytes-" + module, playbook(tasks))
        counts = [unintended(data, path.read_bytes(), edits)
                  for (name, data, edits), path in zip(files, paths)]
        totals[module] = counts
        right[module] = sum(1 for (name, data, edits), path in zip(files, paths)
                            if edits_done(program, path, edits))
    for index, (name, _, _) in enumerate(files):
        rows.append((name, totals["community.general.ini_file"][index],
                     totals["quillbox.ini.setting"][index]))
    return rows, totals, right


def time_90_edits(env, work, data):
    path = work / "timed.ini"
    keys = [{"section": "Bench", "option": "key%02d" % n, "value": "value %d" % n} for n in range(90)]
    loop = {"loop": keys, "loop_control": {"label": "{{ item.option }}"}}
    args = {"path": str(path), "section": "{{ item.section }}", "option": "{{ item.option }}",
            "value": "{{ item.value }}"}
    runs = {}
    empty = run_play(env, work, "empty", playbook([{"ansible.builtin.meta": "noop"}]))
    for label, tasks in (
            ("90 looped ini_file tasks", [dict({"community.general.ini_file": args}, **loop)]),
            ("90 looped quillbox.ini.setting tasks", [dict({"quillbox.ini.setting": args}, **loop)]),
            ("one quillbox.ini.setting task with 90 edits",
             [{"quillbox.ini.setting": {"path": str(path), "edits": keys}}])):
        path.write_bytes(data)
        runs[label] = run_play(env, work, label.replace(" ", "-"), playbook(tasks)) - empty
    return empty, runs


def parallel_writers(env, work, program):
    """8 plays at once, each setting 5 keys of its own in one file through each module: the keys
    that landed, of 40."""
    landed = {}
    for module in ("community.general.ini_file", "quillbox.ini.setting"):
        path = work / ("parallel-%s.ini" % module.split(".")[-1])
        path.write_bytes(b"[Writers]\n")
        processes = []
        for writer in range(1, 9):
            task = {module: {"path": str(path), "section": "Writers", "option": "w%d_{{ item }}" % writer,
                             "value": "{{ item }}"}, "loop": [1, 2, 3, 4, 5]}
            book = work / ("parallel-%d.yml" % writer)
            book.write_text(json.dumps(playbook([task])))
            processes.append(subprocess.Popen(["ansible-playbook", "-i", "localhost,", "-c", "local",
                                               str(book)], env=env, stdout=subprocess.DEVNULL,
                                              stderr=subprocess.DEVNULL))
        for process in processes:
            process.wait()
        keys = json.loads(run_program(program, "get", "--format=json", str(path), "Writers").stdout)
        landed[module] = len(keys)
    return landed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default=str(SOURCE / "build" / "quillbox"))
    parser.add_argument("--files", action="append", default=[])
    parser.add_argument("--limit", type=int, default=90)
    args = parser.parse_args()
    program = os.path.abspath(args.program)

    work = Path(tempfile.mkdtemp(prefix="quillbox-ansible-bench-"))
    try:
        collections = work / "collections" / "ansible_collections" / "quillbox"
        collections.mkdir(parents=True)
        (collections / "ini").symlink_to(SOURCE / "contrib" / "ansible")
        (work / "bin").mkdir()
        shutil.copy(program, work / "bin" / "quillbox")
        env = dict(os.environ, ANSIBLE_COLLECTIONS_PATH="%s:/usr/lib/python3/dist-packages" % (work / "collections"),
                   PATH="%s:%s" % (work / "bin", os.environ["PATH"]), ANSIBLE_NOCOLOR="1",
                   ANSIBLE_PYTHON_INTERPRETER="/usr/bin/python3", ANSIBLE_LOCAL_TEMP=str(work / "tmp"))

        files = gather(program, [SOURCE / "tests" / "fixtures" / "real"] + args.files, args.limit)
        rows, totals, right = compare_bytes(program, env, work, files)
        print("Lines (bytes) changed beyond the intended lines, 3 edits a file:\n")
        print("| File | ini_file | quillbox.ini.setting |")
        print("|------|----------|----------------------|")
        for name, ini_file, quillbox in rows:
            print("| %s | %d (%d) | %d (%d) |" % (name, ini_file[0], ini_file[1], quillbox[0], quillbox[1]))
        for module, counts in totals.items():
            touched = sum(1 for lines, _ in counts if lines)
            print("\n%s: all three edits in %d of %d files; %d lines, %d bytes beyond the intended"
                  " ones, in %d files" % (module, right[module], len(counts), sum(c[0] for c in counts),
                                          sum(c[1] for c in counts), touched))

        data = (SOURCE / "tests" / "fixtures" / "real" / "php.ini").read_bytes()
        empty, runs = time_90_edits(env, work, data)
        print("\n90 edits of one file (php.ini), seconds beyond a play of no task (%.2f s):\n" % empty)
        for label, seconds in runs.items():
            print("- %s: %.2f s" % (label, seconds))

        print("\n8 plays at once, 5 keys each, one file: the keys that landed\n")
        for module, count in parallel_writers(env, work, program).items():
            print("- %s: %d of 40" % (module, count))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
