#!/usr/bin/env python3
"""Fails when a label number that the program's sources use has no text in
Czech or in English in labels.tsv (and so in data/languages.ini).

A label is used where a source file asks the label table for it: labels[n],
label(n), labelOrDefault(n, ...), uiLabel(table, n ...), text(n, "..."),
a message constant {n, "built-in"}, a table row {n, "built-in"} or
{n, "built-in", parent}, an array named ...Labels[] = {n, ...}, or a
constant of a namespace ...label (pagelabel::Defaults = 154).

Run from anywhere: python3 src/texts/check_used_labels.py
"""
import pathlib
import re
import sys

here = pathlib.Path(__file__).resolve().parent
sources = here.parent
table = here / "labels.tsv"

SINGLE = [
    r"labels_?(?:\(\))?\[\s*(\d+)\s*\]",
    r"\blabel\(\s*(\d+)\s*[,)]",
    r"labelOrDefault\(\s*(\d+)\s*,",
    r"uiLabel\(\s*\w+\s*,\s*(\d+)\s*[,)]",
    r"\btext\(\s*(\d+)\s*,\s*\"",
    r"\bsetFromLabel\(\s*\w+\s*,\s*\w+\s*,\s*(\d+)\s*\)",
    r"\{\s*(\d+)\s*,\s*\"[^\"]*\"\s*(?:,\s*-?\d+\s*)?\}",
]
ARRAY = r"[Ll]abels\[\]\s*=\s*\{([0-9,\s]+)\}"
CONSTANTS = r"namespace\s+\w*label\s*\{([^}]*)\}"

used = {}
for path in sorted(list(sources.rglob("*.cpp")) + list(sources.rglob("*.h"))):
    text = path.read_text(encoding="utf-8")
    found = [int(m.group(1)) for p in SINGLE for m in re.finditer(p, text)]
    for m in re.finditer(ARRAY, text):
        found += [int(n) for n in re.findall(r"\d+", m.group(1))]
    for m in re.finditer(CONSTANTS, text):
        found += [int(n) for n in re.findall(r"=\s*(\d+)\s*;", m.group(1))]
    for number in found:
        used.setdefault(number, path.relative_to(sources.parent))

texts = {}
for line in table.read_text(encoding="utf-8").splitlines():
    if line.strip() and not line.startswith("#"):
        number, czech, english = line.split("\t")
        texts[int(number)] = (czech, english)

missing = [n for n in sorted(used) if not all(texts.get(n, ("", "")))]
for n in missing:
    print(f"label {n} (used in {used[n]}) has no text in both languages in {table.name}")
sys.exit(1 if missing else 0)
