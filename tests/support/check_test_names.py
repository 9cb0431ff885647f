#!/usr/bin/env python3
"""Fails when a parameterised test case is named by its index alone, or when
its parameter has no printer: the CI log then shows "Suite.Test/3" or a dump
of the parameter's bytes ("48-byte object <...>", also after every failure)
instead of a name that says which case failed."""
import re
import subprocess
import sys

unnamed = []
unprinted = []
for binary in sys.argv[1:]:
    listing = subprocess.run([binary, "--gtest_list_tests"], capture_output=True, text=True, check=True).stdout
    suite = ""
    for line in listing.splitlines():
        if not line.startswith(" "):
            suite = line.split("#")[0].strip()
            continue
        test = line.split("#")[0].strip()
        if re.search(r"/\d+$", test) or re.match(r".*/\d+\.$", suite):
            unnamed.append(suite + test)
        if "-byte object <" in line:
            unprinted.append(suite + test)
if unnamed:
    print("Parameterised cases without a name generator:")
    print("\n".join(sorted(set(unnamed))))
if unprinted:
    print("Parameterised cases whose parameter prints as bytes (give its type a PrintTo):")
    print("\n".join(sorted(set(unprinted))))
sys.exit(1 if unnamed or unprinted else 0)
