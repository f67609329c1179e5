#!/usr/bin/env python3
"""Writes the pinyin reading table that completion matches Chinese names by.

Input: Unihan_Readings.txt(.bz2) of the Unicode Character Database (Debian's
unicode-data package). Output: an ASCII text with lines ending in "\n";
lines beginning with "#" are comments; every other line holds a code point
as four upper-case hexadecimal digits followed, for each reading, by a tab
and the reading: a toneless syllable in lower-case letters and a tone digit
(1 to 4, 5 for the neutral tone), "u:" standing for u with diaeresis and
"e^" for e with circumflex. One line is written for U+3007 and for every
code point from U+4E00 to U+9FA5, with or without readings.

Readings come from kXHC1983, else kHanyuPinyin, else kMandarin, in the order
listed there, each distinct reading once, at most six.

usage: make_pinyin_table.py UNIHAN_READINGS OUTPUT
"""

import bz2
import os
import sys
import tempfile
import unicodedata

SOURCES = ("kXHC1983", "kHanyuPinyin", "kMandarin")
CODE_POINTS = [0x3007] + list(range(0x4E00, 0x9FA6))
MAX_READINGS = 6
TONE_MARKS = {"\u0304": "1", "\u0301": "2", "\u030C": "3", "\u0300": "4"}
LETTER_MARKS = {"\u0308": ":", "\u0302": "^"}  # u: and e^


def open_text(path):
    if path.endswith(".bz2"):
        return bz2.open(path, "rt", encoding="utf-8")
    return open(path, "rt", encoding="utf-8")


def read_fields(path):
    """code point -> {field: value} for the three reading fields."""
    fields = {}
    with open_text(path) as source:
        for line in source:
            if line.startswith("#") or not line.strip():
                continue
            parts = line.rstrip("\n").split("\t", 2)
            if len(parts) != 3 or parts[1] not in SOURCES or not parts[0].startswith("U+"):
                continue
            fields.setdefault(int(parts[0][2:], 16), {})[parts[1]] = parts[2]
    return fields


def syllables(value):
    """The readings of one field value, with tone marks, in order.

    kXHC1983 and kHanyuPinyin: blank-separated "locations:reading,reading";
    kMandarin: blank-separated readings."""
    for entry in value.split():
        for reading in entry.rpartition(":")[2].split(","):
            if reading:
                yield reading


def numbered(reading):
    """"zhōng" -> "zhong1", "lǘ" -> "lu:2", "ê̄" -> "e^1"."""
    tone = "5"
    letters = []
    for char in unicodedata.normalize("NFD", reading.lower()):
        if char in TONE_MARKS:
            tone = TONE_MARKS[char]
        elif char in LETTER_MARKS:
            letters.append(LETTER_MARKS[char])
        elif "a" <= char <= "z":
            letters.append(char)
        else:
            raise ValueError(f"unexpected character {char!r} in reading {reading!r}")
    return "".join(letters) + tone


def readings_of(entry):
    for field in SOURCES:
        if field in entry:
            result = []
            for reading in syllables(entry[field]):
                converted = numbered(reading)
                if converted not in result:
                    result.append(converted)
            return result[:MAX_READINGS]
    return []


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    fields = read_fields(argv[1])
    lines = [
        "# Pinyin readings of the CJK unified ideographs U+4E00 to U+9FA5 (and U+3007),",
        "# generated from " + os.path.basename(argv[1]) + " of the Unicode Character Database.",
        "# Format: code point, then a tab before each reading; tone digits 1-4, 5 neutral.",
    ]
    for code_point in CODE_POINTS:
        readings = readings_of(fields.get(code_point, {}))
        lines.append("%04X" % code_point + "".join("\t" + r for r in readings))
    text = "\n".join(lines) + "\n"
    # Written aside and renamed, so an interrupted build leaves no half table.
    folder = os.path.dirname(os.path.abspath(argv[2]))
    os.makedirs(folder, exist_ok=True)
    handle, temporary = tempfile.mkstemp(dir=folder, prefix=".pinyin-")
    with os.fdopen(handle, "w", encoding="ascii", newline="\n") as out:
        out.write(text)
    os.chmod(temporary, 0o644)
    os.replace(temporary, argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
