#!/usr/bin/env python3
"""Times Quillbox beside the floors of what it does (cat, cp, a copy that is
synced and renamed) and beside its peers (git config, crudini), all in one
run, and prints one table of medians, ratios, peak memory and targets.

Every command's result is checked once before it is timed; a command whose
result is wrong is reported as such and not timed."""

import argparse
import json
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field

import workloads as wl

MIB = 1024
# About 35 MB of source and 70 MB of target (see merge_workloads).
MERGE_LARGE_SECTIONS = 36_500
MERGE_LARGE_OWN_KEYS = 75
# About 50 MB: a batch of 1,000 writes against one write.
BATCH_SECTIONS = 10_000
BATCH_WRITES = 1_000
# Sections of the crafted-names workload.
NAMED_SECTIONS = 30_000
# About 93 MB: the large profile of the Windows workload.
WINDOWS_SECTIONS = 19_000


@dataclass
class Pace:
    """How many warm-up and timed runs one kind of command gets."""

    warmup: int  # per round
    runs: int  # in all rounds together
    rounds: int = 1  # the commands take turns this often, so that drift hits them alike


@dataclass
class Command:
    """One timed command and how its result is checked."""

    label: str
    line: str  # the command as hyperfine runs it
    role: str  # "floor", "quillbox" or "peer"
    pace: Pace
    prepare: str = "true"  # restores the files that line changes
    status: int = 0  # the exit status a correct run ends with
    stdout: str = None  # the standard output a correct run prints
    same_files: list = field(default_factory=list)  # (written, expected) pairs
    verify: list = field(default_factory=list)  # (command line, expected stdout)
    needs_shell: bool = False


@dataclass
class Result:
    command: Command
    median: float = None  # seconds
    peak_kib: int = None
    error: str = None


@dataclass
class Target:
    """A goal for one command, checked once the table's figures are known."""

    text: str
    holds: object  # function(results by label) -> (met, note)


@dataclass
class Workload:
    name: str
    floor: str  # label of the command the ratios refer to
    commands: list
    targets: dict = field(default_factory=dict)  # label -> [Target]
    results: dict = field(default_factory=dict)  # label -> Result


def say(text):
    print(text, file=sys.stderr, flush=True)


def argv_of(command):
    return ["sh", "-c", command.line] if command.needs_shell else shlex.split(command.line)


def run_shell(line):
    subprocess.run(line, shell=True, check=True)


def files_equal(first, second):
    return subprocess.run(["cmp", "-s", first, second]).returncode == 0


def run_measured(command, scratch, **kwargs):
    """Runs the command once under GNU time; the run and its peak memory (KiB)."""
    report = os.path.join(scratch, "time.out")
    done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report, *argv_of(command)],
                          stdin=subprocess.DEVNULL, **kwargs)
    with open(report, encoding="ascii") as text:
        return done, int(text.read().split()[-1])


def check(command, scratch):
    """Runs the command once, as it will be timed; None when its result is
    right, else what is wrong; and the run's peak memory."""
    run_shell(command.prepare)
    done, peak = run_measured(command, scratch, capture_output=True)
    if done.returncode != command.status:
        return f"exit status {done.returncode}, not {command.status}", peak
    if command.stdout is not None and done.stdout != command.stdout.encode():
        return f"printed {done.stdout[:60]!r}", peak
    for written, expected in command.same_files:
        if not files_equal(written, expected):
            return f"{os.path.basename(written)} is not as expected", peak
    for line, expected in command.verify:
        got = subprocess.run(line, shell=True, capture_output=True).stdout.decode()
        if got != expected:
            return f"{line!r} printed {got[:60]!r}", peak
    return None, peak


def peak_memory(command, repeats, scratch):
    """Largest peak memory (KiB) over a few more prepared runs."""
    peak = 0
    for _ in range(repeats):
        run_shell(command.prepare)
        peak = max(peak, run_measured(command, scratch, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)[1])
    return peak


def time_commands(commands, scratch, log):
    """Times commands side by side, in rounds of hyperfine runs; the median
    of each command's run times, in seconds."""
    pace = commands[0].pace
    times = [[] for _ in commands]
    for _ in range(pace.rounds):
        for mine, got in zip(times, time_round(commands, pace, scratch, log)):
            mine.extend(got)
    return [statistics.median(each) for each in times]


def time_round(commands, pace, scratch, log):
    """One hyperfine run of the commands; the times of each command's runs."""
    report = os.path.join(scratch, "hyperfine.json")
    shell = any(c.needs_shell for c in commands)
    runs = max(1, pace.runs // pace.rounds)
    argv = ["hyperfine", "--ignore-failure", "--style", "basic", "--export-json", report,
            "--warmup", str(pace.warmup), "--runs", str(runs)]
    if not shell:
        argv.append("-N")
    for command in commands:
        argv += ["--prepare", command.prepare]
    for command in commands:
        argv += ["--command-name", command.label]
    argv += [c.line for c in commands]
    subprocess.run(argv, check=True, stdout=log, stderr=log, stdin=subprocess.DEVNULL)
    with open(report, encoding="utf-8") as text:
        return [entry["times"] for entry in json.load(text)["results"]]


def measure(workload, settings, scratch):
    say(f"-- {workload.name}")
    good = []
    for command in workload.commands:
        error, peak = check(command, scratch)
        result = Result(command, peak_kib=peak, error=error)
        workload.results[command.label] = result
        if result.error is None:
            good.append(command)
        else:
            say(f"   {command.label}: WRONG RESULT: {result.error}")
    paces = []
    for command in good:
        if command.pace not in paces:
            paces.append(command.pace)
    for pace in paces:
        batch = [c for c in good if c.pace == pace]
        for command, median in zip(batch, time_commands(batch, scratch, settings.log)):
            workload.results[command.label].median = median
    for command in good:
        repeats = 0 if command.pace == settings.slowest_peer else settings.memory_runs - 1
        result = workload.results[command.label]
        result.peak_kib = max(result.peak_kib, peak_memory(command, repeats, scratch))


# ---------------------------------------------------------------------------
# The table


def format_time(seconds):
    if seconds is None:
        return "-"
    if seconds < 1e-3:
        return f"{seconds * 1e6:.0f} us"
    if seconds < 1:
        return f"{seconds * 1e3:.3g} ms"
    return f"{seconds:.3g} s"


def format_ratio(ratio):
    if ratio is None:
        return "-"
    return f"{ratio:.2f}x" if ratio < 100 else f"{ratio:.0f}x"


def format_memory(kib):
    if kib is None:
        return "-"
    return f"{kib / MIB:.1f} MiB" if kib >= MIB else f"{kib} KiB"


def ratio_to_floor(workload, label):
    floor = workload.results[workload.floor].median
    median = workload.results[label].median
    if floor is None or median is None or floor == 0:
        return None
    return median / floor


def print_table(workloads, notes):
    header = ("workload", "command", "median", "x floor", "peak memory", "target", "met")
    rows = []
    met_count = total = 0
    for workload in workloads:
        first = True
        for command in workload.commands:
            result = workload.results[command.label]
            targets = workload.targets.get(command.label, [])
            texts = "; ".join(t.text for t in targets)
            if result.error is not None:
                met = "NO: wrong result" if command.role == "quillbox" else "wrong result"
            else:
                verdicts = [t.holds(workload) for t in targets]
                met = "; ".join(v for v in verdicts)
                met_count += sum(v.startswith("yes") for v in verdicts)
            total += len(targets)
            label = command.label + (" (floor)" if command.role == "floor" else "")
            label += " (peer)" if command.role == "peer" else ""
            rows.append((workload.name if first else "", label, format_time(result.median),
                         format_ratio(ratio_to_floor(workload, command.label)),
                         format_memory(result.peak_kib), texts, met))
            first = False
    widths = [max(len(row[i]) for row in [header, *rows]) for i in range(len(header))]
    line = lambda row: "  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip()
    print(line(header))
    print(line(tuple("-" * w for w in widths)))
    for row in rows:
        print(line(row))
    print()
    print(f"Targets met: {met_count} of {total}.")
    for note in notes:
        print(note)


# ---------------------------------------------------------------------------
# Targets


def ratio_at_most(limit, floor_name):
    def holds(workload, label):
        ratio = ratio_to_floor(workload, label)
        if ratio is None:
            return "NO: not measured"
        return "yes" if ratio <= limit else f"NO ({ratio:.2f}x)"

    return f"<= {limit}x {floor_name}", holds


def memory_at_most(kib):
    def holds(workload, label):
        peak = workload.results[label].peak_kib
        if peak is None:
            return "NO: not measured"
        return "yes" if peak <= kib else f"NO ({format_memory(peak)})"

    return f"<= {format_memory(kib)}", holds


def faster_than(other):
    def holds(workload, label):
        mine = workload.results[label].median
        theirs = workload.results[other].median
        if mine is None or theirs is None:
            return "NO: not measured" if mine is None else "no peer"
        return "yes" if mine < theirs else "NO"

    return "faster than git config", holds


def grows_at_most(limit, smaller):
    def holds(workload, label):
        mine = workload.results[label].median
        base = smaller.results[label].median
        if mine is None or base is None:
            return "NO: not measured"
        growth = mine / base
        return f"yes ({growth:.1f}x)" if growth <= limit else f"NO ({growth:.1f}x)"

    return f"<= {limit}x the 2,000-key merge", holds


def add_target(workload, label, made):
    text, holds = made
    workload.targets.setdefault(label, []).append(Target(text, lambda w: holds(w, label)))


# ---------------------------------------------------------------------------
# Workloads


def small_workloads(folder, place, tools, settings):
    """The 20-line profile: one read and one write."""
    wl.ensure_dir(folder)
    original = os.path.join(folder, "small.ini")
    git_original = os.path.join(folder, "small-git.ini")
    expected = os.path.join(folder, "small-written.ini")
    wl.write_text(original, wl.SMALL_PROFILE)
    wl.write_text(git_original, wl.SMALL_GIT_PROFILE)
    wl.write_text(expected, wl.SMALL_PROFILE.replace("Width=10", "Width=12"))
    pace = settings.small
    q = tools.quillbox
    value = "Benchmark window\n"

    read = Workload(f"small read ({place})", "cat FILE", [
        Command("cat FILE", f"cat {original}", "floor", pace, stdout=wl.SMALL_PROFILE),
        Command("quillbox read", f"{q} read {original} Window Title", "quillbox", pace,
                status=1, stdout=value),
    ])
    read.commands.append(Command("quillbox get", f"{q} get {original} Window Title", "quillbox",
                                 pace, stdout=value))
    if tools.git:
        read.commands.append(Command("git config --get", f"git config -f {git_original} "
                                     "--get window.title", "peer", pace, stdout=value))
    if tools.crudini:
        read.commands.append(Command("crudini --get", f"crudini --get {original} Window Title",
                                     "peer", settings.slow_peer_small, stdout=value))

    def copy(name, source=original):
        path = os.path.join(folder, name)
        return path, f"cp {source} {path}"

    floor_file, floor_prepare = copy("floor.ini")
    q_file, q_prepare = copy("quillbox.ini")
    m_file, m_prepare = copy("modern.ini")
    write = Workload(f"small write ({place})", "copy+fsync+rename", [
        Command("copy+fsync+rename", f"{tools.safe_copy} {floor_file}", "floor", pace,
                prepare=floor_prepare, same_files=[(floor_file, original)]),
        Command("quillbox write", f"{q} write {q_file} Colors Width 12", "quillbox", pace,
                prepare=q_prepare, status=1, same_files=[(q_file, expected)]),
        Command("quillbox set", f"{q} set {m_file} Colors Width 12", "quillbox", pace,
                prepare=m_prepare, same_files=[(m_file, expected)]),
    ])
    if tools.git:
        git_file, git_prepare = copy("git.ini", git_original)
        write.commands.append(Command(
            "git config (set)", f"git config -f {git_file} colors.width 12", "peer", pace,
            prepare=git_prepare, verify=[(f"git config -f {git_file} colors.width", "12\n")]))
    if tools.crudini:
        c_file, c_prepare = copy("crudini.ini")
        write.commands.append(Command(
            "crudini --set", f"crudini --set {c_file} Colors Width 12", "peer",
            settings.slow_peer_small, prepare=c_prepare,
            verify=[(f"crudini --get {c_file} Colors Width", "12\n")]))

    add_target(read, "quillbox read", ratio_at_most(1.1, "cat"))
    add_target(write, "quillbox write", ratio_at_most(1.3, "floor"))
    add_target(read, "quillbox get", ratio_at_most(1.1, "cat"))
    add_target(write, "quillbox set", ratio_at_most(1.3, "floor"))
    if tools.git:
        add_target(read, "quillbox read", faster_than("git config --get"))
        add_target(write, "quillbox write", faster_than("git config (set)"))
    return [read, write]


def large_workloads(folder, tools, settings):
    """The ~100 MB profile: a read in the last section, a write in the middle."""
    wl.ensure_dir(folder)
    sections = settings.large_sections
    original = os.path.join(folder, "large.ini")
    git_original = os.path.join(folder, "large-git.ini")
    expected = os.path.join(folder, "large-written.ini")
    read_request, write_request = wl.large_requests(sections)
    say(f"   generating {sections} sections x {wl.KEYS_PER_SECTION} keys")
    wl.write_large(original, sections, False)
    settings.large_bytes = os.path.getsize(original)
    wl.write_large(expected, sections, False, write_request)
    if tools.git:
        wl.write_large(git_original, sections, True)
    q = tools.quillbox
    pace = settings.large
    r, w = read_request, write_request

    read = Workload("large read", "cat FILE >/dev/null", [
        Command("cat FILE >/dev/null", f"cat {original}", "floor", pace),
        Command("quillbox read", f"{q} read {original} {r.section} {r.key}", "quillbox", pace,
                status=1, stdout=r.value + "\n"),
        Command("quillbox get", f"{q} get {original} {r.section} {r.key}", "quillbox", pace,
                stdout=r.value + "\n"),
    ])
    if tools.git:
        read.commands.append(Command(
            "git config --get", f"git config -f {git_original} --get {r.section}.{r.key}", "peer",
            settings.slow_peer_large, stdout=r.value + "\n"))
    if tools.crudini and not settings.quick:
        read.commands.append(Command(
            "crudini --get", f"crudini --get {original} {r.section} {r.key}", "peer",
            settings.slowest_peer, stdout=r.value + "\n"))

    def copy(name, source=original):
        path = os.path.join(folder, name)
        return path, f"cp {source} {path}"

    cp_file = os.path.join(folder, "cp.ini")
    floor_file, floor_prepare = copy("floor.ini")
    q_file, q_prepare = copy("quillbox.ini")
    m_file, m_prepare = copy("modern.ini")
    write = Workload("large write", "copy+fsync+rename", [
        Command("cp FILE COPY", f"cp {original} {cp_file}", "floor", pace,
                same_files=[(cp_file, original)]),
        Command("copy+fsync+rename", f"{tools.safe_copy} {floor_file}", "floor", pace,
                prepare=floor_prepare, same_files=[(floor_file, original)]),
        Command("quillbox write", f"{q} write {q_file} {w.section} {w.key} {w.value}", "quillbox",
                pace, prepare=q_prepare, status=1, same_files=[(q_file, expected)]),
        Command("quillbox set", f"{q} set {m_file} {w.section} {w.key} {w.value}", "quillbox",
                pace, prepare=m_prepare, same_files=[(m_file, expected)]),
    ])
    if tools.git:
        git_file, git_prepare = copy("git.ini", git_original)
        name = f"{w.section}.{w.key}"
        write.commands.append(Command(
            "git config (set)", f"git config -f {git_file} {name} {w.value}", "peer",
            settings.slow_peer_large, prepare=git_prepare,
            verify=[(f"git config -f {git_file} {name}", w.value + "\n")]))
    if tools.crudini and not settings.quick:
        c_file, c_prepare = copy("crudini.ini")
        write.commands.append(Command(
            "crudini --set", f"crudini --set {c_file} {w.section} {w.key} {w.value}", "peer",
            settings.slowest_peer, prepare=c_prepare,
            verify=[(f"crudini --get {c_file} {w.section} {w.key}", w.value + "\n")]))

    add_target(read, "quillbox read", ratio_at_most(2, "cat"))
    add_target(read, "quillbox read", memory_at_most(4 * MIB))
    add_target(write, "quillbox write", ratio_at_most(1.5, "floor"))
    add_target(write, "quillbox write", memory_at_most(4 * MIB))
    add_target(read, "quillbox get", ratio_at_most(2, "cat"))
    add_target(read, "quillbox get", memory_at_most(4 * MIB))
    add_target(write, "quillbox set", ratio_at_most(1.5, "floor"))
    add_target(write, "quillbox set", memory_at_most(4 * MIB))
    return [read, write, *utf16_workloads(folder, tools, settings)]


def utf16_workloads(folder, tools, settings):
    """The read and the write of the large workload on a profile of about
    90 MB stored in UTF-16, with text beyond ASCII in every value."""
    encoding = wl.ENCODINGS[0]
    sections = wl.encoded_sections(encoding)
    original = os.path.join(folder, "utf16.ini")
    expected = os.path.join(folder, "utf16-written.ini")
    r, w = wl.encoded_requests(encoding, sections)
    say(f"   generating {sections} sections x {wl.ENCODED_KEYS} keys in {encoding.name}")
    wl.write_encoded(original, encoding, sections)
    wl.write_encoded(expected, encoding, sections, w)
    settings.encoded_bytes[encoding.name] = os.path.getsize(original)
    q = tools.quillbox
    pace = settings.large
    read = Workload("large read, UTF-16", "cat FILE >/dev/null", [
        Command("cat FILE >/dev/null", f"cat {original}", "floor", pace),
        Command("quillbox read", f"{q} read {original} {r.section} {r.key}", "quillbox", pace,
                status=1, stdout=r.value + "\n"),
    ])
    floor_file = os.path.join(folder, "floor.ini")
    q_file = os.path.join(folder, "quillbox.ini")
    write = Workload("large write, UTF-16", "copy+fsync+rename", [
        Command("copy+fsync+rename", f"{tools.safe_copy} {floor_file}", "floor", pace,
                prepare=f"cp {original} {floor_file}", same_files=[(floor_file, original)]),
        Command("quillbox write", f"{q} write {q_file} {w.section} {w.key} {w.value}", "quillbox",
                pace, prepare=f"cp {original} {q_file}", status=1,
                same_files=[(q_file, expected)]),
    ])
    add_target(read, "quillbox read", ratio_at_most(2.5, "cat"))
    add_target(write, "quillbox write", ratio_at_most(2, "floor"))
    return [read, write]


def batch_workloads(folder, tools, settings):
    """One apply of 1,000 writes against one write, on a ~50 MB profile; and
    one apply of 1,000 modern sets against one modern set."""
    wl.ensure_dir(folder)
    sections, count = BATCH_SECTIONS, BATCH_WRITES
    original = os.path.join(folder, "batch.ini")
    one_expected = os.path.join(folder, "one-written.ini")
    all_expected = os.path.join(folder, "all-written.ini")
    requests = wl.batch_requests(sections, count)
    say(f"   generating {sections} sections x {wl.KEYS_PER_SECTION} keys")
    wl.write_large(original, sections, False)
    wl.write_large(one_expected, sections, False, requests[0])
    wl.write_large(all_expected, sections, False, requests)
    first = requests[0]

    def copy(name):
        path = os.path.join(folder, name)
        return path, f"cp {original} {path}"

    one_file, one_prepare = copy("one.ini")
    all_file, all_prepare = copy("all.ini")
    pace = settings.large
    batch = Workload(f"apply {count:,} writes", "quillbox write", [
        Command("quillbox write", f"{tools.quillbox} write {one_file} {first.section} {first.key} "
                f"{first.value}", "floor", pace, prepare=one_prepare, status=1,
                same_files=[(one_file, one_expected)]),
        Command("quillbox apply", f"{tools.apply_bench} {all_file} {sections} {count} "
                f"{wl.NEW_VALUE}", "quillbox", pace, prepare=all_prepare,
                same_files=[(all_file, all_expected)]),
    ])
    add_target(batch, "quillbox apply", ratio_at_most(3, "quillbox write"))
    m_one_file, m_one_prepare = copy("modern-one.ini")
    m_all_file, m_all_prepare = copy("modern-all.ini")
    # The same writes as JSON edits, one object a line, for the program's apply.
    edits_file = os.path.join(folder, "modern-edits.json")
    with open(edits_file, "w", encoding="utf-8") as edits:
        for request in requests:
            edits.write(json.dumps({"op": "set", "section": request.section, "key": request.key,
                                    "value": request.value}) + "\n")
    modern = Workload(f"apply {count:,} modern sets", "quillbox set", [
        Command("quillbox set", f"{tools.quillbox} set {m_one_file} {first.section} "
                f"{first.key} {first.value}", "floor", pace, prepare=m_one_prepare,
                same_files=[(m_one_file, one_expected)]),
        Command("quillbox apply", f"{tools.quillbox} apply {m_all_file} {edits_file}", "quillbox",
                pace, prepare=m_all_prepare, same_files=[(m_all_file, all_expected)]),
    ])
    add_target(modern, "quillbox apply", ratio_at_most(3, "quillbox set"))
    return [batch, modern]


def merge_workload(folder, sections, name, tools, settings, pace, own_keys=None):
    """Merges a source of 50 keys per section into a target of 50 lines per
    section (or 25 + own_keys), half of the source's keys new to it."""
    wl.ensure_dir(folder)
    if own_keys is None:
        source_text, target_text, merged_text = wl.merge_files(sections)
    else:
        source_text, target_text, merged_text = wl.merge_files(sections, own_keys)
    settings.merge_source_bytes[name] = len(source_text)
    source = os.path.join(folder, "source.ini")
    target = os.path.join(folder, "target.ini")
    expected = os.path.join(folder, "merged.ini")
    out = os.path.join(folder, "cat.out")
    wl.write_text(source, source_text)
    wl.write_text(target, target_text)
    wl.write_text(expected, merged_text)
    probe = wl.merge_probe(sections)

    def copy(file_name):
        path = os.path.join(folder, file_name)
        return path, f"cp {target} {path}"

    q_file, q_prepare = copy("quillbox.ini")
    merge = Workload(name, "cat TARGET SOURCE >OUT", [
        Command("cat TARGET SOURCE >OUT", f"cat {target} {source} >{out}", "floor", pace,
                needs_shell=True, verify=[(f"cat {target} {source} | cmp - {out} && echo same",
                                           "same\n")]),
        Command("quillbox merge", f"{tools.quillbox} merge {q_file} {source}", "quillbox", pace,
                prepare=q_prepare, status=1, same_files=[(q_file, expected)]),
    ])
    # crudini takes minutes on the large merge: it is timed on the others.
    if tools.crudini and own_keys is None:
        c_file, c_prepare = copy("crudini.ini")
        merge.commands.append(Command(
            "crudini --merge", f"crudini --merge {c_file} <{source}", "peer",
            settings.slow_peer_small, prepare=c_prepare, needs_shell=True,
            verify=[(f"crudini --get {c_file} {probe.section} {probe.key}", probe.value + "\n")]))
    return merge


def merge_workloads(tmpfs, tools, settings):
    merge = merge_workload(os.path.join(tmpfs, "merge"), 40, "merge 2,000 keys", tools, settings,
                           settings.merge)
    merge_10x = merge_workload(os.path.join(tmpfs, "merge-10x"), 400, "merge 20,000 keys", tools,
                               settings, settings.merge_large)
    # A large merge: a 35 MB source into a 70 MB target, each of whose
    # sections holds 100 lines of its own besides half of the source's keys.
    large_name = "merge 35 MB into 70 MB"
    merge_large = merge_workload(os.path.join(tmpfs, "merge-large"), MERGE_LARGE_SECTIONS,
                                 large_name, tools, settings, settings.merge_large,
                                 own_keys=MERGE_LARGE_OWN_KEYS)
    add_target(merge, "quillbox merge", ratio_at_most(5, "cat"))
    add_target(merge_10x, "quillbox merge", grows_at_most(10, merge))
    add_target(merge_large, "quillbox merge", ratio_at_most(6, "cat"))
    source_kib = settings.merge_source_bytes[large_name] // 1024
    add_target(merge_large, "quillbox merge", memory_at_most(source_kib * 3 // 2 + 16 * MIB))
    for workload in (merge, merge_10x, merge_large):
        measure(workload, settings, tmpfs)
    return [merge, merge_10x, merge_large]


def merge_memory_workloads(tmpfs, tools, settings):
    """Merges of sources of a million keys in one section, a million
    one-byte keys and a million sections, into a missing target and into a
    copy of the source; peak memory against the size of the source."""
    made = []
    for name, text, created in wl.merge_memory_sources():
        folder = wl.ensure_dir(os.path.join(tmpfs, "merge-memory", name.replace(" ", "-")))
        source = os.path.join(folder, "source.ini")
        expected = os.path.join(folder, "created.ini")
        wl.write_text(source, text)
        wl.write_text(expected, created)
        target = os.path.join(folder, "target.ini")
        out = os.path.join(folder, "cat.out")
        pace = settings.merge_large
        workload = Workload(f"merge {name}", "cat SOURCE >OUT", [
            Command("cat SOURCE >OUT", f"cat {source} >{out}", "floor", pace, needs_shell=True),
            Command("merge into missing", f"{tools.quillbox} merge {target} {source}", "quillbox",
                    pace, prepare=f"rm -f {target}", status=1,
                    same_files=[(target, expected)]),
            Command("merge into a copy", f"{tools.quillbox} merge {target} {source}", "quillbox",
                    pace, prepare=f"cp {source} {target}", status=1,
                    same_files=[(target, source)]),
        ])
        bound = len(text) // 1024 * 3 // 2 + 16 * MIB
        for label in ("merge into missing", "merge into a copy"):
            add_target(workload, label, memory_at_most(bound))
        measure(workload, settings, tmpfs)
        made.append(workload)
    return made


def names_workloads(folder, tools, settings):
    """A merge into a missing target, and Profile::load with a look-up of
    every section, of 30,000 section names built to collide under a hash
    without a key, against the same of 30,000 random names."""
    wl.ensure_dir(folder)
    files = {}
    for kind, names in (("random", wl.random_names(NAMED_SECTIONS)),
                        ("crafted", wl.colliding_names(NAMED_SECTIONS))):
        profile, created = wl.named_sections(names)
        files[kind] = (os.path.join(folder, f"{kind}.ini"), os.path.join(folder, f"{kind}-created.ini"))
        wl.write_bytes(files[kind][0], profile)
        wl.write_bytes(files[kind][1], created)
    target = os.path.join(folder, "target.ini")
    count = f"{NAMED_SECTIONS:,}"

    def merge(kind):
        source, created = files[kind]
        return Command(f"merge {count} {kind} names", f"{tools.quillbox} merge {target} {source}",
                       "floor" if kind == "random" else "quillbox", settings.merge,
                       prepare=f"rm -f {target}", status=1, same_files=[(target, created)])

    def load(kind):
        return Command(f"load {count} {kind} names", f"{tools.load_bench} {files[kind][0]}",
                       "floor" if kind == "random" else "quillbox", settings.merge)

    merges = Workload("crafted section names, merge", f"merge {count} random names",
                      [merge("random"), merge("crafted")])
    loads = Workload("crafted section names, load", f"load {count} random names",
                     [load("random"), load("crafted")])
    add_target(merges, f"merge {count} crafted names", ratio_at_most(3, "random names"))
    add_target(loads, f"load {count} crafted names", ratio_at_most(3, "random names"))
    for workload in (merges, loads):
        measure(workload, settings, folder)
    return [merges, loads]


def list_workloads(folder, tools, settings):
    """One apply of 100,000 add_to_list edits of one key against one of
    10,000: memory and growth of time."""
    wl.ensure_dir(folder)
    profile = os.path.join(folder, "list.ini")
    wl.write_text(profile, wl.LIST_PROFILE)
    made = {}
    for count in (10_000, 100_000):
        expected = os.path.join(folder, f"listed-{count}.ini")
        wl.write_text(expected, wl.listed_profile(count))
        work = os.path.join(folder, f"work-{count}.ini")
        made[count] = Command(f"apply {count:,} list edits", f"{tools.list_bench} {work} {count}",
                              "quillbox", settings.large, prepare=f"cp {profile} {work}",
                              same_files=[(work, expected)])
    workload = Workload("list edits of one key", "apply 10,000 list edits",
                        [made[10_000], made[100_000]])
    label = "apply 100,000 list edits"
    add_target(workload, label, memory_at_most(64 * MIB))
    add_target(workload, label, ratio_at_most(15, "the 10,000"))
    measure(workload, settings, folder)
    return [workload]


def windows_path(path):
    """The name under which Windows programs under Wine see a file here: its
    drive Z: is the root of this file system."""
    return "Z:" + path


def windows_workloads(folder, windows, settings):
    """quillbox.exe under Wine beside C programs built and run the same way:
    its start (a program that does nothing), a read in the last section of
    a ~90 MB profile (ReadFile of the whole file and one scan of its bytes),
    and a write in its middle section (copy, FlushFileBuffers, MoveFileExW);
    then the same read and write on profiles of about that size stored in
    UTF-16, in the ANSI code pages 1252 and 932, and in UTF-8 beyond ASCII."""
    wl.ensure_dir(folder)
    sections = WINDOWS_SECTIONS
    original = os.path.join(folder, "large.ini")
    expected = os.path.join(folder, "large-written.ini")
    read_request, write_request = wl.large_requests(sections)
    say(f"   generating {sections} sections x {wl.KEYS_PER_SECTION} keys")
    wl.write_large(original, sections, False)
    settings.windows_bytes = os.path.getsize(original)
    wl.write_large(expected, sections, False, write_request)
    run = lambda program: f"{windows.wine} {program}"

    start = Workload("windows start-up", "do nothing (C)", [
        Command("do nothing (C)", run(windows.do_nothing), "floor", settings.small),
        Command("quillbox version", f"{run(windows.quillbox)} version", "quillbox",
                settings.small, status=1, stdout=""),
    ])
    add_target(start, "quillbox version", ratio_at_most(1.25, "do nothing"))
    made = [start]
    made += windows_read_and_write("", folder, windows, settings, original, expected,
                                   (read_request, write_request), (2.5, 1.5))
    for encoding in wl.ENCODINGS:
        sections = wl.encoded_sections(encoding)
        tag = encoding.name.lower().replace("-", "")
        original = os.path.join(folder, f"{tag}.ini")
        expected = os.path.join(folder, f"{tag}-written.ini")
        requests = wl.encoded_requests(encoding, sections)
        say(f"   generating {sections} sections x {wl.ENCODED_KEYS} keys in {encoding.name}")
        wl.write_encoded(original, encoding, sections)
        wl.write_encoded(expected, encoding, sections, requests[1])
        settings.encoded_bytes[encoding.name] = os.path.getsize(original)
        made += windows_read_and_write(f", {encoding.name}", folder, windows, settings, original,
                                       expected, requests, (2.5, 2), encoding.locale)
    return made


def windows_read_and_write(kind, folder, windows, settings, original, expected, requests, limits,
                           locale=None):
    """The read in the last section and the write in the middle one of a
    large profile, beside their floors; `locale` sets Wine's ANSI code page
    for all of them."""
    wine = windows.wine
    if locale is not None:
        where = f"LOCPATH={os.path.abspath(windows.locales)} " if windows.locales else ""
        wine = f"env {where}LC_ALL={locale} {wine}"
    run = lambda program: f"{wine} {program}"
    q = run(windows.quillbox)
    r, w = requests
    read = Workload(f"windows large read{kind}", "ReadFile + scan (C)", [
        Command("ReadFile + scan (C)", f"{run(windows.read_scan)} {windows_path(original)}",
                "floor", settings.large),
        Command("quillbox read", f"{q} read {windows_path(original)} {r.section} {r.key}",
                "quillbox", settings.large, status=1, stdout=r.value + "\r\n"),
    ])

    def copy(name):
        path = os.path.join(folder, name)
        return path, f"cp {original} {path}"

    floor_file, floor_prepare = copy("floor.ini")
    q_file, q_prepare = copy("quillbox.ini")
    write = Workload(f"windows large write{kind}", "copy+flush+MoveFileExW (C)", [
        Command("copy+flush+MoveFileExW (C)", f"{run(windows.safe_copy)} {windows_path(floor_file)}",
                "floor", settings.large, prepare=floor_prepare,
                same_files=[(floor_file, original)]),
        Command("quillbox write", f"{q} write {windows_path(q_file)} {w.section} {w.key} {w.value}",
                "quillbox", settings.large, prepare=q_prepare, status=1,
                same_files=[(q_file, expected)]),
    ])
    read_limit, write_limit = limits
    add_target(read, "quillbox read", ratio_at_most(read_limit, "ReadFile + scan"))
    add_target(write, "quillbox write", ratio_at_most(write_limit, "floor"))
    return [read, write]


@dataclass
class WindowsTools:
    """Wine and the programs cross-built for Windows (bench/run builds them)."""

    wine: str
    wineserver: str
    quillbox: str
    do_nothing: str
    read_scan: str
    safe_copy: str
    locales: str = None  # LOCPATH for the locales that give Wine its ANSI code pages


def windows_tools(build, locales=None):
    wine = "/usr/lib/wine/wine64"
    if not os.access(wine, os.X_OK):
        wine = shutil.which("wine64")
    server = os.path.join(os.path.dirname(wine), "wineserver")
    if not os.access(server, os.X_OK):
        server = shutil.which("wineserver") or server
    floor = lambda name: os.path.join(build, "bench", f"quillbox_floor_{name}.exe")
    return WindowsTools(wine, server, os.path.join(build, "quillbox.exe"), floor("do_nothing"),
                        floor("read_scan"), floor("safe_copy"), locales)


def measure_windows(folder, windows, settings, scratch):
    """The Windows workloads, with a Wine server that stays up meanwhile (each
    start of Wine is then as fast as it gets) and Wine's debugging messages
    off; a server this started ends with them."""
    # Wine's debugging messages (its "fixme" lines) cost time of their own.
    os.environ.setdefault("WINEDEBUG", "-all")
    started = subprocess.run([windows.wineserver, "-p"], stdin=subprocess.DEVNULL).returncode == 0
    # The first start of Wine also starts its services, which stay up with
    # the server: they must not inherit the pipes that check() reads to their
    # end.
    subprocess.run([windows.wine, windows.do_nothing], stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        workloads = windows_workloads(folder, windows, settings)
        for workload in workloads:
            measure(workload, settings, scratch)
        return workloads
    finally:
        if started:
            subprocess.run([windows.wineserver, "-k"], stdin=subprocess.DEVNULL)


# ---------------------------------------------------------------------------


@dataclass
class Tools:
    quillbox: str
    safe_copy: str
    apply_bench: str
    list_bench: str
    load_bench: str
    git: bool
    crudini: bool


@dataclass
class Settings:
    quick: bool
    small: Pace
    large: Pace
    merge: Pace
    merge_large: Pace
    slow_peer_small: Pace
    slow_peer_large: Pace
    slowest_peer: Pace
    memory_runs: int
    large_sections: int
    large_bytes: int = 0
    windows_bytes: int = 0
    encoded_bytes: dict = field(default_factory=dict)  # by encoding
    log: object = None  # where hyperfine's own report goes
    merge_source_bytes: dict = field(default_factory=dict)  # by workload name


def settings_for(quick):
    if quick:
        return Settings(True, Pace(5, 60, 3), Pace(1, 6, 2), Pace(2, 10, 2), Pace(1, 6, 2),
                        Pace(1, 5), Pace(0, 2), Pace(0, 1), 1, wl.LARGE_SECTIONS)
    return Settings(False, Pace(10, 200, 5), Pace(2, 20, 2), Pace(3, 30, 3), Pace(2, 10, 2),
                    Pace(2, 10), Pace(1, 5), Pace(0, 1), 3, wl.LARGE_SECTIONS)


def file_system(path):
    done = subprocess.run(["stat", "-f", "-c", "%T", path], capture_output=True, text=True)
    return done.stdout.strip() or "?"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quick", action="store_true", help="fewer runs, about a minute")
    parser.add_argument("--program", required=True, help="the quillbox program to time")
    parser.add_argument("--safe-copy", required=True, help="the copy+fsync+rename floor")
    parser.add_argument("--apply-bench", required=True, help="quillbox_apply_bench")
    parser.add_argument("--list-bench", required=True, help="quillbox_list_bench")
    parser.add_argument("--load-bench", required=True, help="quillbox_load_bench")
    parser.add_argument("--disk", required=True, help="a work folder on the normal disk")
    parser.add_argument("--keep", action="store_true", help="keep the generated files")
    parser.add_argument("--only", choices=["small", "large", "batch", "merge", "merge-memory", "names",
                                           "list", "windows"],
                        action="append", help="run only these workloads (repeatable)")
    parser.add_argument("--windows-build", help="the Windows cross-build (bench/run makes it)")
    parser.add_argument("--windows-locales", help="a folder of locales for Wine (LOCPATH)")
    parser.add_argument("--windows-skipped", help="why the Windows workload cannot run here")
    options = parser.parse_args()

    settings = settings_for(options.quick)
    tools = Tools(os.path.abspath(options.program), os.path.abspath(options.safe_copy),
                  os.path.abspath(options.apply_bench), os.path.abspath(options.list_bench),
                  os.path.abspath(options.load_bench),
                  shutil.which("git") is not None, shutil.which("crudini") is not None)
    disk = wl.ensure_dir(os.path.abspath(options.disk))
    memory_root = "/dev/shm" if os.path.isdir("/dev/shm") else disk
    tmpfs = tempfile.mkdtemp(prefix="quillbox-bench-", dir=memory_root)
    os.environ["GIT_CONFIG_NOSYSTEM"] = "1"
    os.environ["GIT_CONFIG_GLOBAL"] = "/dev/null"
    notes = [
        f"tmpfs folder: {tmpfs} ({file_system(tmpfs)}); disk folder: {disk} "
        f"({file_system(disk)}). Large files and merges run in the tmpfs folder.",
        "Medians of hyperfine runs after warm-up runs, in rounds in which the commands take "
        "turns; written files are restored before each run, outside the timed part.",
        "x floor: median / median of the workload's floor, measured in this run. Peak memory: "
        "largest maximum resident set size (/usr/bin/time -f %M) of the checking run and "
        f"{settings.memory_runs - 1} more untimed run(s) (none more for crudini on the large "
        "file).",
    ]
    if options.quick:
        notes.append("--quick: fewer runs; crudini skipped on the ~100 MB file (minutes per run).")
    if not tools.git:
        notes.append("git is not installed: no git config figures.")
    if not tools.crudini:
        notes.append("crudini is not installed: no crudini figures.")
    try:
        with open(os.path.join(disk, "hyperfine.log"), "w", encoding="utf-8") as log:
            settings.log = log
            workloads = []
            chosen = options.only or ["small", "large", "batch", "merge", "merge-memory", "names",
                                       "list", "windows"]
            if "small" in chosen:
                workloads += small_workloads(os.path.join(tmpfs, "small"), "tmpfs", tools,
                                             settings)
                workloads += small_workloads(os.path.join(disk, "small"), "disk", tools, settings)
                for workload in workloads:
                    measure(workload, settings, tmpfs)
            if "large" in chosen:
                say("-- large profile")
                large = large_workloads(os.path.join(tmpfs, "large"), tools, settings)
                for workload in large:
                    measure(workload, settings, tmpfs)
                workloads += large
            if "batch" in chosen:
                say("-- batch of writes")
                for batch in batch_workloads(os.path.join(tmpfs, "batch"), tools, settings):
                    measure(batch, settings, tmpfs)
                    workloads.append(batch)
            if "merge" in chosen:
                workloads += merge_workloads(tmpfs, tools, settings)
            if "merge-memory" in chosen:
                workloads += merge_memory_workloads(tmpfs, tools, settings)
            if "names" in chosen:
                workloads += names_workloads(os.path.join(tmpfs, "names"), tools, settings)
            if "list" in chosen:
                workloads += list_workloads(os.path.join(tmpfs, "list"), tools, settings)
            if "windows" in chosen and options.windows_build:
                say("-- Windows, under Wine")
                windows = windows_tools(os.path.abspath(options.windows_build),
                                        options.windows_locales)
                workloads += measure_windows(os.path.join(tmpfs, "windows"), windows, settings,
                                             tmpfs)
            elif "windows" in chosen:
                reason = options.windows_skipped or "no Windows build (bench/run makes it)"
                notes.append(f"Windows workload skipped: {reason}.")
    finally:
        if not options.keep:
            shutil.rmtree(tmpfs, ignore_errors=True)
    if settings.windows_bytes:
        notes.insert(1, f"Windows: quillbox.exe and the C floors (bench/windows) cross-built with "
                     f"MinGW-w64, run by wine64 with a Wine server kept up; profile of "
                     f"{WINDOWS_SECTIONS} sections x {wl.KEYS_PER_SECTION} keys, "
                     f"{settings.windows_bytes / 1e6:.1f} MB, on drive Z: (the tmpfs folder).")
    if settings.encoded_bytes:
        sizes = ", ".join(f"{name} {size / 1e6:.1f} MB" for name, size in
                          settings.encoded_bytes.items())
        notes.insert(1, f"Encoded profiles: {wl.ENCODED_KEYS} keys a section, CR LF, text beyond "
                     f"ASCII in every value: {sizes}.")
    if settings.large_bytes:
        notes.insert(1, f"Large profile: {settings.large_sections} sections x {wl.KEYS_PER_SECTION} "
                     f"keys, {settings.large_bytes / 1e6:.1f} MB.")
    print()
    print(f"Quillbox benchmark{' (--quick)' if options.quick else ''}")
    print()
    print_table(workloads, notes)


if __name__ == "__main__":
    main()
