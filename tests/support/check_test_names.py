#!/usr/bin/env python3
"""Fails when a parameterised test case is named by its index alone: the
CI log then shows "Suite.Test/3" and a dump of the parameter's bytes
instead of a name that says which case failed."""
import re
import subprocess
import sys

unnamed = []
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
if unnamed:
    print("Parameterised cases without a name generator:")
    print("\n".join(sorted(set(unnamed))))
    sys.exit(1)
