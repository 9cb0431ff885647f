#!/usr/bin/env python3
"""Writes data/languages.ini from labels.tsv: section "main" with the label
count, section "0" (Czech, Windows-1250) and section "1" (English,
Windows-1252), each with the keys s0, s1, ... of the labels that have a text.

Run from anywhere: python3 src/texts/make_languages.py
With --check it writes nothing and fails when data/languages.ini differs from
what the table gives (the test suite runs it so).
"""
import pathlib
import sys

LABEL_COUNT = 1150  # label numbers in use are below this

here = pathlib.Path(__file__).resolve().parent
source = here / "labels.tsv"
target = here.parent.parent / "data" / "languages.ini"

czech, english = {}, {}
for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
    if not line.strip() or line.startswith("#"):
        continue
    fields = line.split("\t")
    if len(fields) != 3:
        sys.exit(f"{source.name}:{number}: expected number, Czech and English text")
    label = int(fields[0])
    if not 0 <= label < LABEL_COUNT or label in czech:
        sys.exit(f"{source.name}:{number}: label {label} out of range or repeated")
    czech[label], english[label] = fields[1], fields[2]

out = bytearray()
out += f"[main]\r\nlabels_count={LABEL_COUNT}\r\n".encode("ascii")
for section, texts, codepage in (("0", czech, "cp1250"), ("1", english, "cp1252")):
    out += f"\r\n[{section}]\r\n".encode("ascii")
    for label in sorted(texts):
        out += f"s{label}=".encode("ascii") + texts[label].encode(codepage) + b"\r\n"
if "--check" in sys.argv[1:]:
    if target.read_bytes() != bytes(out):
        sys.exit(f"{target} differs from {source.name}: edit the table and run {pathlib.Path(__file__).name}")
    sys.exit(0)
target.write_bytes(bytes(out))
print(f"{target}: {len(czech)} labels")
