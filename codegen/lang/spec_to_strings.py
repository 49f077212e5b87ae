#!/usr/bin/env python3
"""One-off extraction of the English interface texts into a language file.

Usage: spec_to_strings.py TEXT_LIST.md OUTPUT.strings
       spec_to_strings.py --check TEXT_LIST.md CHECKED_IN.strings

TEXT_LIST.md is a Markdown document whose section starting with the line
"The list:" holds the 775 keys in index order, one bullet per run of keys:

    - N `name`: "default"; N `name`: "default"
    - A–B, `prefix` + : N `rest` "default"; N `rest` empty; ...
    - A–B `lng_x1` … `lng_x12`: "One", "Two", ... (numbered groups)

The output is a language file in the "key" = "value"; format. The zero-width
spaces, which the list does not show, come from the patch table below; the
five texts that the list only describes get a marked placeholder that must be
written by hand before the file is checked in. The build never runs this
script: it reads the checked-in file only.

With --check the extraction is compared with the checked-in file instead of
written; the hand-written rows only have to exist.
"""

import re
import sys

KEYS_COUNT = 775
PLACEHOLDER = "@@WRITE_BY_HAND@@"

# Index -> (zero-width spaces before the text, after it).
ZERO_WIDTH_PATCH = {
    159: (0, 1),
    285: (1, 0),
    295: (2, 1),
    307: (0, 1),
    308: (0, 1),
    309: (0, 1),
    310: (2, 1),
    315: (1, 0),
    316: (0, 1),
    350: (1, 0),
    407: (2, 0),
}
ZERO_WIDTH_TOTAL = 16

# Rows whose default the list describes in words instead of quoting.
DESCRIBED = {452, 453, 609, 744, 746}

ENTRY_RE = re.compile(r"(\d+) `([^`]+)`:? (.*?)(?=; \d+ `|$)")
RUN_RE = re.compile(r"^(\d+)–(\d+), `([^`]+)` \+ : (.*)$")
GROUP_RE = re.compile(r"(\d+)–(\d+) `([a-z_]+?)(\d+)([a-z_]*)` … `([a-z_]+?)(\d+)([a-z_]*)`")
QUOTED_RE = re.compile(r'"([^"]*)"')
KEY_RE = re.compile(r"^lng_[A-Za-z0-9_#]+$")


class ExtractError(Exception):
    pass


def list_lines(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    try:
        start = lines.index("The list:")
    except ValueError:
        raise ExtractError(f'{path}: no line "The list:"')
    result = []
    for number, line in enumerate(lines[start + 1:], start + 2):
        if line.startswith("- "):
            result.append((number, line[2:]))
        elif line.strip() and result:
            break
    return result


def parse_default(body, index, where):
    if body == "empty":
        return ""
    if len(body) >= 2 and body.startswith('"') and body.endswith('"'):
        return body[1:-1].replace("\\n", "\n")
    if index in DESCRIBED:
        return None
    raise ExtractError(f"{where}: cannot read the default of {index}: {body[:60]}")


def parse_groups(text, where):
    groups = GROUP_RE.findall(text)
    names = QUOTED_RE.findall(text.split(":", 1)[1] if ":" in text else text)
    if not groups:
        raise ExtractError(f"{where}: unknown line shape")
    result = []
    for first, last, prefix, low, suffix, prefix2, high, suffix2 in groups:
        first, last, low, high = int(first), int(last), int(low), int(high)
        if prefix != prefix2 or suffix != suffix2 or high - low != last - first:
            raise ExtractError(f"{where}: inconsistent group {first}–{last}")
        if len(names) != high - low + 1:
            raise ExtractError(f"{where}: {len(names)} texts for group {first}–{last}")
        for offset in range(high - low + 1):
            result.append((first + offset, f"{prefix}{low + offset}{suffix}", names[offset]))
    return result


def parse_line(text, where):
    run = RUN_RE.match(text)
    if run:
        first, last, prefix, rest = int(run[1]), int(run[2]), run[3], run[4]
        entries = [(int(i), prefix + name, parse_default(body, int(i), where))
                   for i, name, body in ENTRY_RE.findall(rest)]
        if [i for i, _, _ in entries] != list(range(first, last + 1)):
            raise ExtractError(f"{where}: run {first}–{last} does not list every index")
        return entries
    if "…" in text:
        return parse_groups(text, where)
    entries = [(int(i), name, parse_default(body, int(i), where))
               for i, name, body in ENTRY_RE.findall(text)]
    if not entries:
        raise ExtractError(f"{where}: unknown line shape")
    return entries


def extract(path):
    rows = {}
    for number, text in list_lines(path):
        for index, name, value in parse_line(text, f"{path}:{number}"):
            if index in rows:
                raise ExtractError(f"{path}:{number}: index {index} given twice")
            if not KEY_RE.match(name):
                raise ExtractError(f"{path}:{number}: bad key name {name}")
            rows[index] = (name, value)
    if sorted(rows) != list(range(KEYS_COUNT)):
        missing = sorted(set(range(KEYS_COUNT)) - set(rows))
        raise ExtractError(f"{path}: {len(rows)} keys, missing {missing[:10]}")
    names = [rows[i][0] for i in range(KEYS_COUNT)]
    if len(set(names)) != KEYS_COUNT:
        raise ExtractError(f"{path}: duplicate key names")
    added = 0
    for index, (before, after) in ZERO_WIDTH_PATCH.items():
        name, value = rows[index]
        rows[index] = (name, "\u200b" * before + value + "\u200b" * after)
        added += before + after
    assert added == ZERO_WIDTH_TOTAL
    return [rows[i] for i in range(KEYS_COUNT)]


def escape(value):
    return value.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")


def render(rows):
    out = ["// English interface texts, one line per key in index order.", ""]
    for name, value in rows:
        out.append(f'"{name}" = "{PLACEHOLDER if value is None else escape(value)}";')
    return "\n".join(out) + "\n"


def check(rows, checked_in_path):
    entry = re.compile(r'^"([^"]*)" = "((?:[^"\\]|\\.)*)";$')
    with open(checked_in_path, encoding="utf-8") as f:
        lines = [l for l in f.read().split("\n") if l.startswith('"')]
    if len(lines) != len(rows):
        print(f"{checked_in_path}: {len(lines)} entries, expected {len(rows)}")
        return 1
    failures = 0
    for number, (line, (name, value)) in enumerate(zip(lines, rows)):
        match = entry.match(line)
        if not match or match[1] != name:
            print(f"{checked_in_path}: entry {number}: expected key {name}")
            failures += 1
        elif value is not None and match[2] != escape(value):
            print(f"{checked_in_path}: entry {number} ({name}) differs")
            failures += 1
        elif value is None and (not match[2] or PLACEHOLDER in match[2]):
            print(f"{checked_in_path}: entry {number} ({name}) not written yet")
            failures += 1
    return 1 if failures else 0


def main(argv):
    checking = len(argv) == 4 and argv[1] == "--check"
    if len(argv) != 3 and not checking:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    source, target = argv[-2], argv[-1]
    try:
        rows = extract(source)
    except ExtractError as error:
        print(f"error: {error}", file=sys.stderr)
        return 1
    if checking:
        return check(rows, target)
    with open(target, "w", encoding="utf-8", newline="\n") as f:
        f.write(render(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
