#!/usr/bin/env python3
"""Writes src/core/UnicodeTable.cpp: the character properties the UTF-8 text
engines need (general category, display width, simple case mappings, simple
case folding) and the base letters used to compare text without diacritics.

Source data: the Unicode Character Database in /usr/share/unicode (Debian
package "unicode-data"): UnicodeData.txt, EastAsianWidth.txt, CaseFolding.txt,
PropList.txt and emoji/emoji-data.txt. The generated file is committed, so a
build needs none of them; rerun this script when the data is updated.

Layout: every code point maps to a record (category, width and the three case
deltas) through a two-stage table: kUnicodeStage1[cp >> kUnicodeShift] picks a
block of kUnicodeStage2, which holds the record index of each code point in
it. Identical blocks are stored once. Base letters are a sorted list of pairs.

Display width: 0 for nonspacing and enclosing marks (Mn, Me), for format
characters (Cf) other than the soft hyphen and the prepended concatenation
marks (which are drawn), and for the conjoining Hangul vowels and final
consonants (U+1160-U+11FF, U+D7B0-U+D7FF) that join the syllable before them;
2 for East Asian Wide and Fullwidth characters (unassigned code points of the
CJK blocks and planes 2 and 3 default to Wide) and for characters with emoji
presentation; 1 for everything else, control characters included (the view
draws them as one blank cell, as it does for control bytes).

Base letters: the first code point of the full canonical decomposition, then
the letters with a stroke, bar or slash that have no decomposition (EXTRA_BASES
below), so that "Łódź" compares as "Lodz".

Run once from the repository root: python3 scripts/gen-unicode-tables.py
"""
import re
import sys

UCD = "/usr/share/unicode"
OUTPUT = "src/core/UnicodeTable.cpp"
MAX_CP = 0x110000

# Order matches enum class TCharCategory in src/core/Unicode.h.
CATEGORIES = [
    "Lu", "Ll", "Lt", "Lm", "Lo",
    "Mn", "Mc", "Me",
    "Nd", "Nl", "No",
    "Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po",
    "Sm", "Sc", "Sk", "So",
    "Zs", "Zl", "Zp",
    "Cc", "Cf", "Cs", "Co", "Cn",
]

# Letters with a stroke, bar, slash or missing dot: no canonical decomposition,
# but read as the plain Latin letter when diacritics are ignored.
EXTRA_BASES = {
    0x00D8: "O", 0x00F8: "o",  # O with stroke (Danish, Norwegian)
    0x0110: "D", 0x0111: "d",  # D with stroke (Croatian, Vietnamese)
    0x0126: "H", 0x0127: "h",  # H with stroke (Maltese)
    0x0131: "i",               # dotless i (Turkish)
    0x013F: "L", 0x0140: "l",  # L with middle dot (Catalan)
    0x0141: "L", 0x0142: "l",  # L with stroke (Polish)
    0x0166: "T", 0x0167: "t",  # T with stroke (Sami)
    0x0180: "b", 0x0243: "B",  # B with stroke
    0x0197: "I", 0x0268: "i",  # I with stroke
    0x01B5: "Z", 0x01B6: "z",  # Z with stroke
    0x01E4: "G", 0x01E5: "g",  # G with stroke (Sami)
    0x0237: "j",               # dotless j
}

# Shift of the two-stage table: blocks of 1 << SHIFT code points.
SHIFT = 7  # kUnicodeShift in src/core/UnicodeTable.h


def code_points(field):
    """'0041' or '0041..005A' as a range."""
    first, _, last = field.strip().partition("..")
    return range(int(first, 16), int(last or first, 16) + 1)


def property_lines(path):
    """(code point range, value) of each data line of a UCD property file."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            data = line.split("#", 1)[0].strip()
            if data:
                fields = [x.strip() for x in data.split(";")]
                yield code_points(fields[0]), fields[1:]


def read_unicode_data():
    """Category, decomposition and simple case mappings per code point."""
    category = ["Cn"] * MAX_CP
    decomposition = {}
    upper, lower = {}, {}
    range_start = None
    with open(f"{UCD}/UnicodeData.txt", encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            cp = int(fields[0], 16)
            name = fields[1]
            if name.endswith(", First>"):
                range_start = cp
                continue
            first = range_start if name.endswith(", Last>") else cp
            range_start = None
            for c in range(first, cp + 1):
                category[c] = fields[2]
            if fields[5] and not fields[5].startswith("<"):
                decomposition[cp] = [int(x, 16) for x in fields[5].split()]
            if fields[12]:
                upper[cp] = int(fields[12], 16)
            if fields[13]:
                lower[cp] = int(fields[13], 16)
    return category, decomposition, upper, lower


def read_case_folding():
    fold = {}
    for cps, (status, mapping, *_) in property_lines(f"{UCD}/CaseFolding.txt"):
        if status in ("C", "S"):
            fold[cps[0]] = int(mapping, 16)
    return fold


def read_widths(category):
    wide = [False] * MAX_CP
    for first, last in ((0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF), (0x20000, 0x2FFFD), (0x30000, 0x3FFFD)):
        for c in range(first, last + 1):
            wide[c] = category[c] == "Cn"
    for cps, (value, *_) in property_lines(f"{UCD}/EastAsianWidth.txt"):
        for c in cps:
            wide[c] = value in ("W", "F")
    for cps, (value, *_) in property_lines(f"{UCD}/emoji/emoji-data.txt"):
        if value == "Emoji_Presentation":
            for c in cps:
                wide[c] = True
    drawn_format = {0x00AD}
    for cps, (value, *_) in property_lines(f"{UCD}/PropList.txt"):
        if value == "Prepended_Concatenation_Mark":
            drawn_format.update(cps)
    widths = []
    for c in range(MAX_CP):
        cat = category[c]
        if (cat in ("Mn", "Me") or (cat == "Cf" and c not in drawn_format) or 0x1160 <= c <= 0x11FF
                or 0xD7B0 <= c <= 0xD7FF):
            widths.append(0)
        elif wide[c]:
            widths.append(2)
        else:
            widths.append(1)
    return widths


def base_letters(decomposition):
    bases = {}
    for cp in decomposition:
        base = cp
        while base in decomposition:
            base = decomposition[base][0]
        bases[cp] = base
    for cp in list(bases):
        if bases[cp] in EXTRA_BASES:
            bases[cp] = ord(EXTRA_BASES[bases[cp]])
    for cp, letter in EXTRA_BASES.items():
        if cp in bases:
            sys.exit(f"U+{cp:04X} has a canonical decomposition; drop it from EXTRA_BASES")
        bases[cp] = ord(letter)
    return sorted(bases.items())


def ucd_version():
    """The version in the first line of CaseFolding.txt ("# CaseFolding-15.0.0.txt")."""
    with open(f"{UCD}/CaseFolding.txt", encoding="utf-8") as f:
        first = f.readline()
    match = re.match(r"# CaseFolding-(\d+\.\d+)\.\d+\.txt", first)
    if not match:
        sys.exit(f"no version in {first!r}")
    return match.group(1)


def c_array(type_and_name, values, per_line, width):
    out = [f"const {type_and_name}[] = {{"]
    for row in range(0, len(values), per_line):
        out.append("    " + " ".join(f"{v:>{width}}," for v in values[row:row + per_line]))
    out.append("};")
    return out


def main():
    category, decomposition, upper, lower = read_unicode_data()
    fold = read_case_folding()
    widths = read_widths(category)

    records, record_index, indexes = [], {}, []
    for c in range(MAX_CP):
        record = (CATEGORIES.index(category[c]), widths[c], upper.get(c, c) - c, lower.get(c, c) - c,
                  fold.get(c, c) - c)
        if record not in record_index:
            record_index[record] = len(records)
            records.append(record)
        indexes.append(record_index[record])
    if len(records) > 256:
        sys.exit(f"{len(records)} records do not fit a byte")

    block_size = 1 << SHIFT
    stage1, stage2, block_index = [], [], {}
    for start in range(0, MAX_CP, block_size):
        block = tuple(indexes[start:start + block_size])
        if block not in block_index:
            block_index[block] = len(block_index)
            stage2.extend(block)
        stage1.append(block_index[block])
    bases = base_letters(decomposition)

    out = [
        "// Generated by scripts/gen-unicode-tables.py from the Unicode Character",
        f"// Database {ucd_version()}; do not edit by hand. Two-stage lookup of each code point's",
        "// properties record, and the base letters of letters with diacritics.",
        '#include "core/UnicodeTable.h"',
        "",
        "namespace quillet {",
        "",
        f"static_assert(kUnicodeShift == {SHIFT}, \"rerun scripts/gen-unicode-tables.py\");",
        "",
        "// Category, display width, then the deltas to the simple upper case, lower case",
        "// and case folding.",
        "const TUnicodeRecord kUnicodeRecords[] = {",
    ]
    for rec in records:
        out.append(f"    {{{rec[0]}, {rec[1]}, {rec[2]}, {rec[3]}, {rec[4]}}},")
    out += ["};", ""]
    out += c_array("std::uint16_t kUnicodeStage1", stage1, 16, 3)
    out.append("")
    out += c_array("std::uint8_t kUnicodeStage2", stage2, 24, 3)
    out.append("")
    out.append("const TBaseLetter kBaseLetters[] = {")
    for row in range(0, len(bases), 6):
        out.append("    " + " ".join(f"{{0x{cp:X}, 0x{base:X}}}," for cp, base in bases[row:row + 6]))
    out += ["};", "", "const std::size_t kBaseLetterCount = sizeof(kBaseLetters) / sizeof(kBaseLetters[0]);", ""]
    out += ["} // namespace quillet", ""]
    with open(OUTPUT, "w", encoding="ascii") as f:
        f.write("\n".join(out))
    print(f"{len(records)} records, {len(block_index)} blocks of {block_size}, {len(bases)} base letters",
          file=sys.stderr)


if __name__ == "__main__":
    main()
