#!/usr/bin/env python3
"""Generates the interface text table from the English language file.

Usage: gen_lang_auto.py LANG.strings OUTPUT_DIR

Reads the file with the grammar of language files (comments, quoted keys and
values, escapes, tags in braces) and writes OUTPUT_DIR/lang_auto.h and
OUTPUT_DIR/lang_auto.cpp: key index constants, typed tr:: handles, the packed
English defaults with their offsets, the tags each key accepts and the name
lookup. Any fault of the input stops the build with file, line and reason.
"""

import os
import re
import sys

KEYS_COUNT = 791

# Tag names in marker order: the marker of tag i is U+0010 U+0020 U+0020+i U+0010.
TAGS = ["month", "day", "year", "count", "limit", "total", "week",
        "newVersion", "currentVersion", "version", "lng", "printer"]

PLURAL_FORMS = ["zero", "one", "two", "few", "many", "other"]
KEY_RE = re.compile(r"^lng_[A-Za-z0-9_]+(#(%s))?$" % "|".join(PLURAL_FORMS))
HAND_MARK = "@@WRITE_BY_HAND@@"
MIN_KEY_LENGTH = 6


class InputError(Exception):
    def __init__(self, path, line, reason):
        super().__init__(f"{path}:{line}: error: {reason}")


class Reader:
    """Walks the UTF-8 bytes of a language file, counting lines."""

    def __init__(self, path, data):
        self.path = path
        self.data = data
        self.pos = 0

    def line(self):
        return self.data.count(b"\n", 0, self.pos) + 1

    def fail(self, reason, line=None):
        raise InputError(self.path, line or self.line(), reason)

    def at_end(self):
        return self.pos >= len(self.data)

    def peek(self):
        return self.data[self.pos:self.pos + 1]

    def skip_whitespace(self):
        while not self.at_end() and self.data[self.pos] in b" \t\r\n":
            self.pos += 1
        return not self.at_end()

    def skip_comments(self):
        # Comments may stand wherever whitespace may.
        while True:
            self.skip_whitespace()
            if self.data.startswith(b"//", self.pos):
                end = self.data.find(b"\n", self.pos)
                self.pos = len(self.data) if end < 0 else end
            elif self.data.startswith(b"/*", self.pos):
                end = self.data.find(b"*/", self.pos + 2)
                if end < 0:
                    self.fail("block comment is never closed")
                self.pos = end + 2
            else:
                return not self.at_end()

    def expect(self, char, reason):
        if not self.skip_comments() or self.peek() != char:
            self.fail(reason)
        self.pos += 1

    def read_key(self):
        start = self.pos
        while not self.at_end() and re.match(rb"[A-Za-z0-9_#]", self.peek()):
            self.pos += 1
        key = self.data[start:self.pos].decode("ascii")
        if self.peek() != b'"':
            self.fail(f"expected quote after key name '{key}'")
        self.pos += 1
        return key

    def read_value(self, key):
        result = bytearray()
        while True:
            if self.at_end():
                self.fail(f"unexpected end of file in key '{key}'")
            char = self.data[self.pos]
            if char == ord('"'):
                self.pos += 1
                break
            if char == ord("\n"):
                self.fail(f"unexpected end of string in key '{key}'")
            if char == ord("\\"):
                if self.pos + 1 >= len(self.data):
                    self.fail(f"unexpected end of file in key '{key}'")
                following = self.data[self.pos + 1]
                if following in b'"\\':
                    result.append(following)
                    self.pos += 2
                    continue
                if following == ord("n"):
                    result.append(ord("\n"))
                    self.pos += 2
                    continue
            result.append(char)
            self.pos += 1
        try:
            return result.decode("utf-8")
        except UnicodeDecodeError:
            self.fail(f"value of key '{key}' is not valid UTF-8")


def parse_value(reader, key, value, line):
    """Splits a value into text and tag indices, as the runtime reader does."""
    parts = []
    used = set()
    rest = value
    while True:
        brace = rest.find("{")
        if brace < 0:
            parts.append(rest)
            return parts, used
        parts.append(rest[:brace])
        match = re.match(r"[0-9A-z]*", rest[brace + 1:])
        name = match[0]
        after = brace + 1 + len(name)
        if after >= len(rest) or rest[after] != "}" or not name:
            reader.fail(f"bad tag in key '{key}'", line)
        if name not in TAGS:
            reader.fail(f"unknown tag '{name}' in key '{key}'", line)
        tag = TAGS.index(name)
        if tag in used:
            reader.fail(f"repeated tag '{name}' in key '{key}'", line)
        used.add(tag)
        parts.append(tag)
        rest = rest[after + 1:]


def read_strings(path):
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    reader = Reader(path, data)
    rows = []
    names = {}
    while reader.skip_comments():
        start_line = reader.line()
        reader.expect(b'"', "expected quote before key name")
        key = reader.read_key()
        reader.expect(b"=", f"'=' expected in key '{key}'")
        reader.expect(b'"', f"expected string after '=' in key '{key}'")
        value = reader.read_value(key)
        reader.expect(b";", f"';' expected after value in key '{key}'")
        if not KEY_RE.match(key) or len(key) < MIN_KEY_LENGTH:
            reader.fail(f"bad key name '{key}'", start_line)
        if key in names:
            reader.fail(f"key '{key}' repeats line {names[key]}")
        if HAND_MARK in value:
            reader.fail(f"key '{key}' still holds the placeholder {HAND_MARK}")
        parts, _ = parse_value(reader, key, value, start_line)
        names[key] = start_line
        rows.append((key, parts, start_line))
    if len(rows) != KEYS_COUNT:
        raise InputError(path, reader.line(), f"{len(rows)} keys, expected {KEYS_COUNT}")
    return rows


def identifier(key, taken, path, line):
    result = key.replace("#", "_")
    if result in taken:
        raise InputError(path, line, f"key '{key}' gives the identifier '{result}' twice")
    taken.add(result)
    return result


def allowed_tags(rows):
    """Tags of each key's default, united over the plural forms of one base."""
    by_base = {}
    for key, parts, _ in rows:
        base = key.split("#")[0]
        by_base.setdefault(base, set()).update(p for p in parts if isinstance(p, int))
    return [sorted(by_base[key.split("#")[0]]) for key, _, _ in rows]


def marker(tag):
    return "\u0010\u0020" + chr(0x20 + tag) + "\u0010"


def utf16_units(text):
    return len(text.encode("utf-16-le")) // 2


def cpp_literal(text):
    out = []
    for char in text:
        code = ord(char)
        if char in '"\\?':
            out.append("\\" + char)
        elif 0x20 <= code < 0x7f:
            out.append(char)
        elif code > 0xffff:
            out.append(f"\\U{code:08x}")
        else:
            out.append(f"\\u{code:04x}")
    return 'u"' + "".join(out) + '"'


def tag_type_list(tags):
    return ", ".join(f"lngtag_{TAGS[t]}" for t in tags)


def render_header(rows, idents, tags_of):
    out = [
        "// Generated by codegen/lang/gen_lang_auto.py from Resources/langs/lang.strings.",
        "// Do not edit: change the language file and rebuild.",
        "#pragma once",
        "",
        '#include "lang/lang_keys.h"',
        "",
        "#include <QtCore/QLatin1String>",
        "#include <QtCore/QString>",
        "#include <QtCore/QStringView>",
        "",
        "#include <cstdint>",
        "",
    ]
    for index, name in enumerate(TAGS):
        out.append(f"struct lngtag_{name} {{ static constexpr ushort kIndex = {index}; }};")
        out.append(f"inline constexpr lngtag_{name} lt_{name}{{}};")
    out += [
        "",
        "namespace Lang {",
        "",
        f"inline constexpr ushort kTagsCount = {len(TAGS)};",
        f"inline constexpr ushort kKeysCount = {len(rows)};",
        "",
        "// Index of a tag name, or kTagsCount.",
        "[[nodiscard]] ushort GetTagIndex(QLatin1String tag);",
        "",
        "// Index of a key name (exact bytes and length), or kKeysCount.",
        "[[nodiscard]] ushort GetKeyIndex(QLatin1String key);",
        "",
        "// Whether a value of the key may hold the tag.",
        "[[nodiscard]] bool IsTagReplaced(ushort key, ushort tag);",
        "",
        "// The English default: a view into constant data, never a copy.",
        "[[nodiscard]] QString GetOriginalValue(ushort key);",
        "",
        "namespace details {",
        "",
        "[[nodiscard]] QLatin1String KeyName(ushort key);",
        "[[nodiscard]] QStringView DefaultData();",
        "[[nodiscard]] const std::int32_t *DefaultOffsets(); // kKeysCount + 1",
        "",
        "} // namespace details",
        "",
        "namespace Keys {",
        "",
    ]
    for index, ident in enumerate(idents):
        out.append(f"inline constexpr ushort {ident} = {index};")
    out += ["", "} // namespace Keys", "} // namespace Lang", "", "namespace tr {", ""]
    for index, ident in enumerate(idents):
        out.append(f"inline constexpr phrase<{tag_type_list(tags_of[index])}> "
                   f"{ident} = {{ ushort({index}) }};")
    out += ["", "} // namespace tr", ""]
    return "\n".join(out)


def render_source(rows, tags_of):
    values = ["".join(marker(p) if isinstance(p, int) else p for p in parts)
              for _, parts, _ in rows]
    offsets = [0]
    for value in values:
        offsets.append(offsets[-1] + utf16_units(value))
    sorted_keys = sorted(range(len(rows)), key=lambda i: rows[i][0].encode("ascii"))
    position = {index: order for order, index in enumerate(sorted_keys)}

    out = [
        "// Generated by codegen/lang/gen_lang_auto.py from Resources/langs/lang.strings.",
        "// Do not edit: change the language file and rebuild.",
        '#include "lang_auto.h"',
        "",
        '#include "base/assertion.h"',
        "",
        "#include <cstring>",
        "",
        "namespace Lang {",
        "namespace {",
        "",
        "const char16_t DefaultData[] =",
    ]
    for index, value in enumerate(values):
        out.append(f"\t/* {index} */ {cpp_literal(value)}")
    out[-1] += ";"
    out += [
        "",
        f"const std::int32_t Offsets[{len(offsets)}] = {{",
    ]
    for start in range(0, len(offsets), 10):
        out.append("\t" + ", ".join(str(o) for o in offsets[start:start + 10]) + ",")
    out += [
        "};",
        "",
        f"static_assert(sizeof(DefaultData) / sizeof(char16_t) == {offsets[-1]} + 1);",
        "",
        "struct KeyEntry {",
        "\tconst char *name;",
        "\tushort size;",
        "\tushort index;",
        "};",
        "",
        "// Sorted by name bytes, for the search by bisection.",
        f"const KeyEntry SortedKeys[{len(rows)}] = {{",
    ]
    for index in sorted_keys:
        name = rows[index][0]
        out.append(f'\t{{ "{name}", {len(name)}, {index} }},')
    out += [
        "};",
        "",
        f"const ushort SortedPosition[{len(rows)}] = {{",
    ]
    for start in range(0, len(rows), 10):
        out.append("\t" + ", ".join(str(position[i]) for i in range(start, min(start + 10, len(rows)))) + ",")
    out += [
        "};",
        "",
        "const char *const TagNames[] = {",
    ]
    out += [f'\t"{name}",' for name in TAGS]
    out += [
        "};",
        "",
        "int Compare(const KeyEntry &entry, const char *data, int size) {",
        "\tconst auto common = std::min(int(entry.size), size);",
        "\tconst auto result = std::memcmp(entry.name, data, common);",
        "\treturn result ? result : (int(entry.size) - size);",
        "}",
        "",
        "} // namespace",
        "",
        "ushort GetTagIndex(QLatin1String tag) {",
        "\tfor (ushort i = 0; i != kTagsCount; ++i) {",
        "\t\tconst auto size = int(std::strlen(TagNames[i]));",
        "\t\tif (tag.size() == size",
        "\t\t\t&& !std::memcmp(tag.data(), TagNames[i], size)) {",
        "\t\t\treturn i;",
        "\t\t}",
        "\t}",
        "\treturn kTagsCount;",
        "}",
        "",
        "ushort GetKeyIndex(QLatin1String key) {",
        f"\tif (key.size() < {MIN_KEY_LENGTH}",
        "\t\t|| std::memcmp(key.data(), \"lng_\", 4) != 0) {",
        "\t\treturn kKeysCount;",
        "\t}",
        "\tauto from = 0;",
        "\tauto till = int(kKeysCount);",
        "\twhile (from < till) {",
        "\t\tconst auto middle = from + (till - from) / 2;",
        "\t\tconst auto result = Compare(",
        "\t\t\tSortedKeys[middle],",
        "\t\t\tkey.data(),",
        "\t\t\tkey.size());",
        "\t\tif (!result) {",
        "\t\t\treturn SortedKeys[middle].index;",
        "\t\t} else if (result < 0) {",
        "\t\t\tfrom = middle + 1;",
        "\t\t} else {",
        "\t\t\ttill = middle;",
        "\t\t}",
        "\t}",
        "\treturn kKeysCount;",
        "}",
        "",
        "bool IsTagReplaced(ushort key, ushort tag) {",
        "\tswitch (key) {",
    ]
    for index, tags in enumerate(tags_of):
        if not tags:
            continue
        cases = " ".join(f"case {t}:" for t in tags)
        out.append(f"\tcase {index}: switch (tag) {{ {cases} return true; }} return false;")
    out += [
        "\t}",
        "\treturn false;",
        "}",
        "",
        "QString GetOriginalValue(ushort key) {",
        "\tExpects(key < kKeysCount);",
        "",
        "\tconst auto offset = Offsets[key];",
        "\treturn QString::fromRawData(",
        "\t\treinterpret_cast<const QChar*>(DefaultData + offset),",
        "\t\tOffsets[key + 1] - offset);",
        "}",
        "",
        "namespace details {",
        "",
        "QLatin1String KeyName(ushort key) {",
        "\tExpects(key < kKeysCount);",
        "",
        "\tconst auto &entry = SortedKeys[SortedPosition[key]];",
        "\treturn QLatin1String(entry.name, entry.size);",
        "}",
        "",
        "QStringView DefaultData() {",
        f"\treturn QStringView(Lang::DefaultData, {offsets[-1]});",
        "}",
        "",
        "const std::int32_t *DefaultOffsets() {",
        "\treturn Offsets;",
        "}",
        "",
        "} // namespace details",
        "} // namespace Lang",
        "",
    ]
    return "\n".join(out)


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main(argv):
    if len(argv) != 3:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    source, output = argv[1], argv[2]
    try:
        rows = read_strings(source)
        taken = set()
        idents = [identifier(key, taken, source, line) for key, _, line in rows]
    except InputError as error:
        print(error, file=sys.stderr)
        return 1
    except OSError as error:
        print(f"{source}: error: {error.strerror}", file=sys.stderr)
        return 1
    tags_of = allowed_tags(rows)
    os.makedirs(output, exist_ok=True)
    write(os.path.join(output, "lang_auto.h"), render_header(rows, idents, tags_of))
    write(os.path.join(output, "lang_auto.cpp"), render_source(rows, tags_of))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
