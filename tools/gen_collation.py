#!/usr/bin/env python3
"""Writes the collation tables of the modern site's name order (the build
runs it; the output goes into the build tree).

  tools/gen_collation.py COLLATE_DIR OUTPUT.cc

COLLATE_DIR is the Unicode collation data that perl's Unicode::Collate
carries (Debian's perl-modules-5.36: /usr/share/perl/5.36/Unicode/Collate):
allkeys.txt, the Default Unicode Collation Element Table, and Locale/*.pl,
the CLDR tailorings of the languages as weights in the same form.

The weights become byte codes that memcmp orders as the weights: a primary
is one byte for the letters, digits and marks that names are made of and
two bytes for the rest; a level ends with byte 1, and no code has a 0 byte.
Which letters start an initial of the index is a fact of each language,
written out below; which characters are letters comes from Python's
unicodedata.
"""

import os
import re
import sys
import unicodedata

# Each built-in language: its tailoring (a file of Locale/, or None for the
# root order) and the initials of its index, in alphabet order.
A_TO_Z = "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z"
LANGUAGES = [
    ("en", None, A_TO_Z),
    ("de", None, A_TO_Z),
    ("fr", None, A_TO_Z),
    ("nl", None, A_TO_Z),
    ("es", "es.pl", "A B C D E F G H I J K L M N Ñ O P Q R S T U V W X Y Z"),
    ("it", None, A_TO_Z),
    ("pt", None, A_TO_Z),
    # Swedish and Finnish dictionaries have filed W as a letter of its own
    # since 2006: the reformed order.
    ("sv", "sv_refo.pl", A_TO_Z + " Å Ä Ö"),
    ("da", "da.pl", A_TO_Z + " Æ Ø Å"),
    ("nb", "nb.pl", A_TO_Z + " Æ Ø Å"),
    ("fi", "fi.pl", A_TO_Z + " Å Ä Ö"),
    ("pl", "pl.pl", "A B C Ć D E F G H I J K L Ł M N O Ó P Q R S Ś T U V W X Y Z Ź Ż"),
    ("cs", "cs.pl", "A B C Č D E F G H CH I J K L M N O P Q R Ř S Š T U V W X Y Z Ž"),
]
# Where perl's tailorings are older than CLDR's rules of today. Left out:
# Finnish no longer files W under V, and D with stroke follows the root
# order; Danish contracts aa, Aa and AA, not aA, and E with ogonek and the
# ligature OE are E and O E.
LEFT_OUT = {
    "fi.pl": {(0x77,), (0x57,), (0x111,), (0x110,)},
    "da.pl": {(0x61, 0x41), (0x119,), (0x118,), (0x65, 0x328), (0x45, 0x328), (0x153,), (0x152,)},
}
# Finnish files the Sami letters just after their letter with a short
# stroke (&G\u0335<<ǥ<<<Ǥ): the letter, the stroke, and a tertiary weight
# below all others that puts them after it.
SAMI = [(0x1E5, 0x67), (0x1E4, 0x47), (0x14B, 0x6E), (0x14A, 0x4E), (0x167, 0x74), (0x166, 0x54),
        (0x292, 0x7A), (0x1B7, 0x5A), (0x1EF, 0x7A), (0x1EE, 0x5A)]


def added_entries(file_name, root):
    if file_name != "fi.pl":
        return {}
    added = {}
    for letter, base_letter in SAMI:
        weights = root[(base_letter,)] + [(0, 0x39, 0x02), (0, 0, 0x01)]
        if letter in (0x1EF, 0x1EE):  # with caron
            weights = weights + root[(0x30C,)]
        added[(letter,)] = weights
    return added

CE = re.compile(r"\[[.*]([0-9A-F]{4,5})\.([0-9A-F]{4})\.([0-9A-F]{4})\]")

# Unified ideographs in the block of compatibility ideographs.
UNIFIED_IN_COMPATIBILITY = [0xFA0E, 0xFA0F, 0xFA11, 0xFA13, 0xFA14, 0xFA1F, 0xFA21,
                            0xFA23, 0xFA24, 0xFA27, 0xFA28, 0xFA29]


def fail(message):
    sys.exit("gen_collation.py: " + message)


def parse_entry_line(line):
    line = line.split("#", 1)[0].strip()
    if not line:
        return None
    chars, _, weights = line.partition(";")
    seq = tuple(int(c, 16) for c in chars.split())
    ces = [tuple(int(w, 16) for w in m) for m in CE.findall(weights)]
    if not seq or not ces:
        fail("cannot read the line '%s'" % line)
    return seq, ces


def read_allkeys(path):
    table = {}
    implicit = []  # (first, last, base) of @implicitweights
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("@implicitweights"):
                m = re.match(r"@implicitweights\s+([0-9A-F]+)\.\.([0-9A-F]+);\s*([0-9A-F]+)", line)
                implicit.append((int(m.group(1), 16), int(m.group(2), 16), int(m.group(3), 16)))
                continue
            if line.startswith("@") or line.startswith("#"):
                continue
            parsed = parse_entry_line(line)
            if parsed:
                table[parsed[0]] = parsed[1]
    if len(table) < 10000:
        fail("%s holds too few entries" % path)
    return table, implicit


def read_tailoring(path, root):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"entry => <<'ENTRY',[^\n]*\n(.*?)\nENTRY\n", text, re.S)
    if not m:
        fail("%s has no entries" % path)
    rest = text[: m.start()] + text[m.end():]
    upper_first = False
    for key, value in re.findall(r"(\w+)\s*=>\s*([^,\n]+)", rest):
        if key == "locale_version":
            continue
        if key == "upper_before_lower" and value.strip() == "1":
            upper_first = True
            continue
        fail("%s: the setting %s is not supported" % (path, key))
    entries = {}
    left_out = LEFT_OUT.get(os.path.basename(path), set())
    for line in m.group(1).split("\n"):
        parsed = parse_entry_line(line)
        if parsed and parsed[0] not in left_out:
            entries[parsed[0]] = parsed[1]
    entries.update(added_entries(os.path.basename(path), root))
    return entries, upper_first


def decompositions():
    """Each character whose canonical decomposition is another character and
    combining marks: {that character: [(the character, its marks), ...]}."""
    by_first = {}
    for cp in range(0x110000):
        if 0xAC00 <= cp <= 0xD7A3 or 0xD800 <= cp <= 0xDFFF:
            continue
        d = unicodedata.normalize("NFD", chr(cp))
        if len(d) > 1 and all(unicodedata.combining(m) for m in d[1:]):
            by_first.setdefault(ord(d[0]), []).append((cp, [ord(m) for m in d[1:]]))
    return by_first


def close_contractions(table, root, by_first):
    """Adds the contractions whose last character comes composed with
    marks: with Danish "aa", "aà" weighs as "aa" and a grave."""
    added = {}
    for seq, ces in table.items():
        if len(seq) < 2:
            continue
        for cp, marks in by_first.get(seq[-1], []):
            closed = seq[:-1] + (cp,)
            if closed in table:
                continue
            weights = list(ces)
            for m in marks:
                weights += table.get((m,), root.get((m,)))
            added[closed] = weights
    table.update(added)


def case_first_upper(t):
    # Capitals before small letters: the case pairs of the tertiary weights
    # change places.
    if 0x02 <= t <= 0x06:
        return t + 6
    if 0x08 <= t <= 0x0C:
        return t - 6
    if t == 0x1C:
        return 0x1D
    if t == 0x1D:
        return 0x1C
    return t


def is_implicit_lead(p):
    return 0xFB00 <= p <= 0xFBFF


def main():
    if len(sys.argv) != 3:
        fail("usage: gen_collation.py COLLATE_DIR OUTPUT.cc")
    collate_dir, output = sys.argv[1], sys.argv[2]
    base, implicit_ranges = read_allkeys(os.path.join(collate_dir, "allkeys.txt"))
    tailorings = {}
    for _, file_name, _ in LANGUAGES:
        if file_name and file_name not in tailorings:
            tailorings[file_name] = read_tailoring(os.path.join(collate_dir, "Locale", file_name), base)

    by_first = decompositions()
    close_contractions(base, base, by_first)
    for table, _ in tailorings.values():
        close_contractions(table, base, by_first)
    all_tables = [base] + [t for t, _ in tailorings.values()]

    # Every weight that a table uses.
    primaries = set()
    secondaries = set()
    tertiaries = set()
    for table in all_tables:
        for ces in table.values():
            follows_lead = False
            for p, s, t in ces:
                if follows_lead:
                    follows_lead = False
                    if s or t:
                        fail("an implicit weight has a secondary")
                    continue
                if is_implicit_lead(p):
                    follows_lead = True
                elif p:
                    primaries.add(p)
                if s:
                    secondaries.add(s)
                if t:
                    tertiaries.add(t)
                    tertiaries.add(case_first_upper(t))
    # The primaries of one byte: letters, digits and marks of names, and
    # every letter a tailoring adds; the rest take two bytes, and each run
    # of them between two one-byte codes lead bytes of its own.
    single = set()
    common = [ord(c) for c in "abcdefghijklmnopqrstuvwxyz0123456789 -'.,()"]
    for cp in common:
        single.add(base[(cp,)][0][0])
    for table, _ in tailorings.values():
        for ces in table.values():
            single.add(ces[0][0])
    single.discard(0)
    codes = {}
    lead = 2
    second = None  # the next second byte under the current lead, or None
    implicit_lead = None
    for p in sorted(primaries) + [None]:
        if implicit_lead is None and (p is None or p > 0xFB00):
            # The implicit weights come here, then whatever sorts above them.
            if second is not None:
                lead += 1
                second = None
            implicit_lead = lead
            lead += 1
        if p is None:
            break
        if p in single:
            if second is not None:
                lead += 1
                second = None
            codes[p] = lead << 8
            lead += 1
        else:
            if second is None:
                second = 2
            codes[p] = lead << 8 | second
            second += 1
            if second == 256:
                lead += 1
                second = None
    if second is not None:
        lead += 1
    if lead > 256:
        fail("%d lead bytes: more than a byte holds" % lead)

    secondary_rank = {s: i + 1 for i, s in enumerate(sorted(secondaries))}
    tertiary_rank = {t: i + 1 for i, t in enumerate(sorted(tertiaries))}
    if len(secondary_rank) >= 1024 or len(tertiary_rank) >= 64:
        fail("too many secondary or tertiary weights")

    PRESENT, STARTER = 2, 1
    pool = []
    pool_index = {}

    def pooled(ces):
        words = []
        follows_lead = False
        for p, s, t in ces:
            if follows_lead:
                words.append(p << 16)  # the implicit weight's second half
                follows_lead = False
                continue
            if is_implicit_lead(p):
                code = implicit_lead << 8 | (p - 0xFB00 + 2)
                follows_lead = True
            else:
                code = codes[p] if p else 0
            words.append(code << 16 | secondary_rank.get(s, 0) << 6 | tertiary_rank.get(t, 0))
        key = tuple(words)
        if key not in pool_index:
            pool_index[key] = len(pool)
            pool.extend(words)
        if len(words) > 63:
            fail("an expansion of %d weights" % len(words))
        return pool_index[key] << 8 | len(words) << 2 | PRESENT

    def entries(table, below):
        """The entries of single characters and the contractions of a
        table; a character that starts a contraction and has no entry of
        its own keeps the one of the table below."""
        singles = {}
        contractions = []
        for seq, ces in table.items():
            if len(seq) == 1:
                singles[seq[0]] = pooled(ces)
        for seq, ces in table.items():
            if len(seq) > 1:
                if len(seq) > 4:
                    fail("a contraction of %d characters" % len(seq))
                contractions.append((seq, pooled(ces)))
                singles[seq[0]] = singles.get(seq[0], below.get(seq[0], 0)) | STARTER
        return singles, contractions

    root, contractions = entries(base, {})
    for cp in range(0xAC00, 0xD7A4):
        if cp in root:
            fail("Hangul syllables are in the table")

    blocks = {}
    block_list = []
    stage1 = []
    for b in range(0x110000 >> 7):
        block = tuple(root.get(b << 7 | i, 0) for i in range(128))
        if block not in blocks:
            blocks[block] = len(block_list)
            block_list.append(block)
        stage1.append(blocks[block])

    # Each tailoring: its single code points and its contractions.
    tailored = {}
    for file_name, (table, upper_first) in tailorings.items():
        singles, own = entries(table, root)
        for cp, entry in list(singles.items()):
            if root.get(cp, 0) & STARTER:
                singles[cp] = entry | STARTER
        tailored[file_name] = (sorted(singles.items()), sorted(own), upper_first)

    # Letters, for the initials.
    letters = []
    start = None
    for cp in range(0x110001):
        is_letter = cp < 0x110000 and unicodedata.category(chr(cp)).startswith("L")
        if is_letter and start is None:
            start = cp
        elif not is_letter and start is not None:
            letters.append((start, cp - 1))
            start = None

    # Unified ideographs, for the implicit weights.
    unified = []
    start = None
    for cp in range(0x110001):
        name = unicodedata.name(chr(cp), "") if cp < 0x110000 else ""
        is_unified = name.startswith("CJK UNIFIED IDEOGRAPH-") or cp in UNIFIED_IN_COMPATIBILITY
        if is_unified and start is None:
            start = cp
        elif not is_unified and start is not None:
            unified.append((start, cp - 1))
            start = None

    # The first primary above the Latin letters: the other scripts start
    # there, and their names file under the last initial, "…".
    latin_top = max(ces[0][0] for seq, ces in base.items()
                    if len(seq) == 1 and ces[0][0] and not is_implicit_lead(ces[0][0])
                    and unicodedata.name(chr(seq[0]), "").startswith("LATIN "))
    other_scripts = min(p for p in primaries if p > latin_top)

    out = []
    w = out.append
    w("// Written by tools/gen_collation.py from %s; edit that script." % collate_dir)
    w('#include "collation_tables.h"')
    w("")
    w("namespace treeweft::collation_tables {")
    w("")

    def array(kind, name, values, per_line=8, fmt="0x%x"):
        w("const %s %s[] = {" % (kind, name))
        for i in range(0, len(values), per_line):
            w("    " + ", ".join(fmt % v for v in values[i:i + per_line]) + ",")
        w("};")

    array("uint32_t", "weights", pool or [0])
    array("uint16_t", "stage1", stage1, 16, "%d")
    array("uint32_t", "stage2", [e for block in block_list for e in block])
    w("const uint32_t implicit_lead = %d;" % implicit_lead)
    w("const uint32_t implicit_weight_rest = 0x%x;" % (secondary_rank[0x20] << 6 | tertiary_rank[0x02]))
    w("const uint32_t other_scripts_code = 0x%x;" % codes[other_scripts])

    def contraction_array(name, items):
        w("const contraction %s[] = {" % name)
        for seq, entry in items:
            w("    {{%s}, %d, 0x%x}," % (", ".join("0x%x" % c for c in seq), len(seq), entry))
        w("};")

    contraction_array("root_contractions", sorted(contractions))
    w("const size_t root_contraction_count = %d;" % len(contractions))
    for file_name, (singles, own, _) in tailored.items():
        stem = file_name[:-3].replace("-", "_")
        w("const single %s_singles[] = {" % stem)
        for cp, entry in singles:
            w("    {0x%x, 0x%x}," % (cp, entry))
        w("};")
        contraction_array("%s_contractions" % stem, own)

    w("const tailoring tailorings[] = {")
    for code, file_name, labels in LANGUAGES:
        if file_name:
            singles, own, upper_first = tailored[file_name]
            stem = file_name[:-3]
            w('    {"%s", %s_singles, %d, %s_contractions, %d, %s, "%s"},' % (
                code, stem, len(singles), stem, len(own), "true" if upper_first else "false",
                labels))
        else:
            w('    {"%s", nullptr, 0, nullptr, 0, false, "%s"},' % (code, labels))
    w("};")
    w("const size_t tailoring_count = %d;" % len(LANGUAGES))

    # Each tertiary rank's place in order (from 1), capitals first or not.
    def tertiary_order(upper_first):
        order = sorted(tertiary_rank, key=lambda t: case_first_upper(t) if upper_first else t)
        place = {t: i + 1 for i, t in enumerate(order)}
        by_rank = [0] * 64
        for t, r in tertiary_rank.items():
            by_rank[r] = place[t]
        return by_rank

    array("uint8_t", "tertiary_order", tertiary_order(False), 16)
    array("uint8_t", "tertiary_order_upper_first", tertiary_order(True), 16)
    w("const uint32_t secondary_common_rank = %d;" % secondary_rank[0x20])
    w("const uint32_t tertiary_common_rank = %d;" % tertiary_rank[0x02])
    if secondary_rank[0x20] != 1 or len(secondary_rank) > 172 + 254:
        fail("the secondary weights do not fit their codes")

    w("const range letters[] = {")
    for a, b in letters:
        w("    {0x%x, 0x%x}," % (a, b))
    w("};")
    w("const size_t letter_range_count = %d;" % len(letters))
    w("const range unified_ideographs[] = {")
    for a, b in unified:
        w("    {0x%x, 0x%x}," % (a, b))
    w("};")
    w("const size_t unified_ideograph_range_count = %d;" % len(unified))
    w("const implicit_range implicit_ranges[] = {")
    for a, b, lead_weight in implicit_ranges:
        w("    {0x%x, 0x%x, 0x%x}," % (a, b, lead_weight))
    w("};")
    w("const size_t implicit_range_count = %d;" % len(implicit_ranges))
    w("")
    w("}  // namespace treeweft::collation_tables")

    tmp = output + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    os.replace(tmp, output)


if __name__ == "__main__":
    main()
