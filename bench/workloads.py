"""The benchmark's workloads: profiles in Quillbox's syntax and in git's, and
the exact contents that each editing command must leave behind."""

import os
import random
from dataclasses import dataclass

SMALL_PROFILE = """\
; Settings of the benchmark's small profile
[General]
Name=Bench
Version=2.5
Path=/usr/local/share/bench
[Colors]
Width=10
Height=20
Foreground=black
Background=white
; the frame
Border=gray

[Window]
Left=0
Top=0
Right=640
Bottom=480
Title=Benchmark window
[Fonts]
Main=Mono 10
"""

SMALL_GIT_PROFILE = """\
# Settings of the benchmark's small profile
[general]
\tname = Bench
\tversion = 2.5
\tpath = /usr/local/share/bench
[colors]
\twidth = 10
\theight = 20
\tforeground = black
\tbackground = white
# the frame
\tborder = gray

[window]
\tleft = 0
\ttop = 0
\tright = 640
\tbottom = 480
\ttitle = Benchmark window
[fonts]
\tmain = Mono 10
"""

LARGE_SECTIONS = 20_000
KEYS_PER_SECTION = 50
VALUE_WIDTH = 93  # makes each key line 98 bytes, the file about 100 MB
NEW_VALUE = "changed-by-the-benchmark"


@dataclass
class Request:
    """One read or write: where the key is and what is read or written."""

    section: str
    key: str
    value: str


def section_name(index):
    return f"s{index:05d}"


def key_name(index):
    return f"k{index:02d}"


def large_value(section, key):
    head = f"value-of-{section}-{key}-"
    return head + "x" * (VALUE_WIDTH - len(head))


def large_section(index, git_syntax):
    name = section_name(index)
    lines = [f"[{name}]\n"]
    for k in range(KEYS_PER_SECTION):
        key = key_name(k)
        if git_syntax:
            lines.append(f"\t{key} = {large_value(name, key)}\n")
        else:
            lines.append(f"{key}={large_value(name, key)}\n")
    return "".join(lines)


def write_large(path, sections, git_syntax, changed=None):
    """Writes the large profile; `changed` is a Request, or a list of them,
    whose key lines are replaced by key=value (the file plain writes must
    leave)."""
    if changed is None:
        changed = []
    elif isinstance(changed, Request):
        changed = [changed]
    by_section = {}
    for request in changed:
        by_section.setdefault(request.section, []).append(request)
    with open(path, "w", encoding="ascii", newline="\n") as out:
        for index in range(sections):
            text = large_section(index, git_syntax)
            for request in by_section.get(section_name(index), []):
                old = f"\n{request.key}={large_value(request.section, request.key)}\n"
                text = text.replace(old, f"\n{request.key}={request.value}\n", 1)
            out.write(text)


def batch_requests(sections, count):
    """The writes of quillbox_apply_bench (bench/apply_edits.cpp): the i-th
    goes to key k(i % 50) of section i * sections / count."""
    return [Request(section_name(i * sections // count), key_name(i % KEYS_PER_SECTION),
                    NEW_VALUE) for i in range(count)]


def large_requests(sections):
    """The read of a key in the last section, the write of one in the middle."""
    last = section_name(sections - 1)
    middle = section_name(sections // 2)
    read = Request(last, key_name(25), large_value(last, key_name(25)))
    write = Request(middle, key_name(25), NEW_VALUE)
    return read, write


def merge_section_name(index, sections):
    width = len(str(sections - 1))
    return f"m{index:0{width}d}"


def merge_value(origin, section, key):
    return f"{origin}-{section}-{key}"


def merge_files(sections, own_keys=KEYS_PER_SECTION // 2 - 1):
    """Source, target and the merged target for `sections` sections: the
    source holds 50 keys per section; the target holds every second of them
    (other values) and `own_keys` keys of its own (24: 50 lines per section,
    the size of the source). A merge
    writes the source's keys one by one in source order: a key the target has
    takes the new value in place, a new key goes after the section's last key
    line."""
    source, target, merged = [], [], []
    for index in range(sections):
        name = merge_section_name(index, sections)
        header = f"[{name}]\n"
        source.append(header)
        target.append(header)
        merged.append(header)
        added = []
        for k in range(KEYS_PER_SECTION):
            key = key_name(k)
            source.append(f"{key}={merge_value('src', name, key)}\n")
            if k % 2 == 0:
                target.append(f"{key}={merge_value('old', name, key)}\n")
                merged.append(f"{key}={merge_value('src', name, key)}\n")
            else:
                added.append(f"{key}={merge_value('src', name, key)}\n")
        for t in range(own_keys):
            own = f"t{t:02d}={merge_value('own', name, f't{t:02d}')}\n"
            target.append(own)
            merged.append(own)
        merged.extend(added)
    return "".join(source), "".join(target), "".join(merged)


def merge_probe(sections):
    """A key that only the merge brings into the target, with its value."""
    name = merge_section_name(sections - 1, sections)
    key = key_name(KEYS_PER_SECTION - 1)
    return Request(name, key, merge_value("src", name, key))


def merge_memory_sources():
    """(name, source, what a merge into a missing target creates)."""
    keys = "[s]\n" + "".join(f"k{k}=v\n" for k in range(1_000_000))
    one_byte = "[s]\n" + "".join(f"{chr(97 + k % 26)}=\n" for k in range(1_000_000))
    one_byte_created = "[s]\n" + "".join(f"{chr(97 + k)}=\n" for k in range(26))
    sections = "".join(f"[s{s}]\nk=v\n" for s in range(1_000_000))
    sections_created = "\n".join(f"[s{s}]\nk=v\n" for s in range(1_000_000))
    long_value = "[s]\nk=" + "x" * 100_000_000 + "\n"
    return [("1,000,000 keys", keys, keys),
            ("1,000,000 one-byte keys", one_byte, one_byte_created),
            ("1,000,000 sections", sections, sections_created),
            ("one value of 100 MB", long_value, long_value)]


# Names of 16 bytes for the crafted-names workload: lower-case letters and
# digits, and bytes that a section name may hold.
NAME_ALPHABET = b"abcdefghijklmnopqrstuvwxyz0123456789"
NAME_BYTES_REFUSED = set(range(0x41, 0x5B)) | set(b"\0\n\r\x1a;=[]")
UNKEYED_MULTIPLIER = 0x9E3779B97F4A7C15
WORD_MASK = (1 << 64) - 1


def unkeyed_step(hash_value, word):
    """One word of a multiply-xorshift hash that has no key."""
    hash_value = ((hash_value ^ word) * UNKEYED_MULTIPLIER) & WORD_MASK
    return hash_value ^ (hash_value >> 29)


def colliding_names(count):
    """Section names of two eight-byte words, the second chosen so that the
    unkeyed hash of every name is the same: a table hashed so would keep
    them all in one chain, and each look-up would walk it."""
    chooser = random.Random(24)
    names = set()
    while len(names) < count:
        first = bytes(chooser.choice(NAME_ALPHABET) for _ in range(8))
        state = unkeyed_step(16, int.from_bytes(first, "little"))
        second = (state ^ 0x6161616161616161).to_bytes(8, "little")
        if not NAME_BYTES_REFUSED.intersection(second):
            names.add(first + second)
    return sorted(names)


def random_names(count):
    """Section names of 16 random letters and digits."""
    chooser = random.Random(24)
    names = set()
    while len(names) < count:
        names.add(bytes(chooser.choice(NAME_ALPHABET) for _ in range(16)))
    return sorted(names)


def named_sections(names):
    """A profile of one section per name, each with the key k; and what a
    merge of it into a missing target creates."""
    sections = [b"[" + name + b"]\nk=v\n" for name in names]
    return b"".join(sections), b"\n".join(sections)


# The profile of the list batch (bench/list_edits.cpp), which lacks its key.
LIST_PROFILE = "[Paths]\nOther=1\n"


def listed_profile(count):
    """The profile after quillbox_list_bench added `count` elements."""
    elements = ",".join(f"e{i:06d}" for i in range(count))
    return LIST_PROFILE + f"Plugins={elements}\n"


def write_text(path, text):
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write(text)


def write_bytes(path, data):
    with open(path, "wb") as out:
        out.write(data)


def ensure_dir(path):
    os.makedirs(path, exist_ok=True)
    return path


# The encoded profiles: the large profile's lines, CR LF ended, with text
# beyond ASCII in every value, stored in one encoding; about 90 MB each.
ENCODED_BYTES = 90_000_000
ENCODED_KEYS = 50


@dataclass
class Encoding:
    """How an encoded profile is stored, and the text of its values."""

    name: str  # as the table shows it
    codec: str  # Python's codec
    mark: bytes  # the byte-order mark in front of the text
    words: str  # the characters the values are made of
    new_value: str  # what the write stores
    locale: str = None  # the locale that gives Wine this ANSI code page


ENCODINGS = [
    Encoding("UTF-16", "utf-16-le", b"\xff\xfe", "Größe-設定値-", "geändert-変更"),
    Encoding("cp1252", "cp1252", b"", "Größe-Grün-Maß-", "geändert-größer", "en_US.UTF-8"),
    Encoding("cp932", "cp932", b"", "設定値-日本語-ｶﾅ-", "変更済み-ｶﾅ", "ja_JP.UTF-8"),
    Encoding("UTF-8", "utf-8", b"", "Größe-設定値-", "geändert-変更"),
]


def encoded_value(encoding, section, key):
    head = f"{section}-{key}-"
    return head + (encoding.words * 6)[: 72 - len(head)]


def encoded_section(encoding, index):
    name = section_name(index)
    lines = [f"[{name}]\r\n"]
    for k in range(ENCODED_KEYS):
        key = key_name(k)
        lines.append(f"{key}={encoded_value(encoding, name, key)}\r\n")
    return "".join(lines)


def encoded_sections(encoding):
    """How many sections make the profile about ENCODED_BYTES long."""
    size = len(encoded_section(encoding, 12345).encode(encoding.codec))
    return ENCODED_BYTES // size


def write_encoded(path, encoding, sections, changed=None):
    """Writes the encoded profile; `changed` (a Request) has its key line
    replaced by key=value."""
    with open(path, "wb") as out:
        out.write(encoding.mark)
        for index in range(sections):
            text = encoded_section(encoding, index)
            if changed is not None and section_name(index) == changed.section:
                old = f"\n{changed.key}={encoded_value(encoding, changed.section, changed.key)}\r"
                text = text.replace(old, f"\n{changed.key}={changed.value}\r", 1)
            out.write(text.encode(encoding.codec))


def encoded_requests(encoding, sections):
    """The read of a key in the last section, the write of one in the middle."""
    last = section_name(sections - 1)
    middle = section_name(sections // 2)
    read = Request(last, key_name(25), encoded_value(encoding, last, key_name(25)))
    write = Request(middle, key_name(25), encoding.new_value)
    return read, write
