#!/usr/bin/env python3
"""Plants one name of each kind the convention check forbids in a small tree
and expects the check to fail on it and to pass on the tree without it."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).with_name("check_conventions.py")

CLEAN_HEADER = """#pragma once
namespace rz
{
constexpr int slotCount = 4;
class Panel
{
  public:
    int titleWidth() const;

  private:
    QLabel* titleLabel_ = nullptr;
    BusyBox* busyBox = nullptr;
};
} // namespace rz
"""
CLEAN_SOURCE = """#include "panel.h"
namespace rz
{
namespace
{
constexpr int kMargin = 4;
} // namespace
int Panel::titleWidth() const { return kMargin; }
} // namespace rz
"""

# (finding the check prints, file, text replaced, its planted form)
PLANTED = [
    ("members named by a control kind and a number", "panel.h", "titleLabel_", "lb1_"),
    ("members named by a control kind and a number", "panel.h", "titleLabel_", "gbBasic3_"),
    ("members named by a control kind and a number", "panel.h", "titleLabel_", "label1_"),
    ("members named by a control kind and a number", "panel.h", "int titleWidth() const", "QComboBox* comboBox1() const"),
    ("members named by a control kind and a number", "panel.h", "int titleWidth() const", "QPlainTextEdit* memo1() const"),
    ("members named by a window prefix", "panel.h", "busyBox", "fParam"),
    ("snake_case types", "panel.h", "class Panel", "struct ldr_state {};\nclass Panel"),
    ("names of another platform's mechanisms", "panel.cpp", "{ return kMargin; }", "{ return tapiDial(); }"),
    ("file-scope constants not spelled kName", "panel.cpp", "kMargin", "margin"),
    ("header constants spelled kName", "panel.h", "slotCount", "kSlotCount"),
]


def run_check(root):
    result = subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)
    return result.returncode, result.stdout


def write_tree(root, replace=None):
    src = root / "src"
    src.mkdir(parents=True, exist_ok=True)
    for name, text in (("panel.h", CLEAN_HEADER), ("panel.cpp", CLEAN_SOURCE)):
        if replace and replace[0] == name:
            assert replace[1] in text, replace
            text = text.replace(replace[1], replace[2])
        (src / name).write_text(text)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        clean = pathlib.Path(tmp) / "clean"
        write_tree(clean)
        code, out = run_check(clean)
        if code != 0:
            failures.append(f"the clean tree fails:\n{out}")
        for i, (finding, name, old, new) in enumerate(PLANTED):
            root = pathlib.Path(tmp) / f"planted{i}"
            write_tree(root, (name, old, new))
            code, out = run_check(root)
            line = next((l for l in out.splitlines() if l.startswith(finding + ":")), "")
            if code == 0 or not line or line.endswith(": 0"):
                failures.append(f"{new!r} in {name} was not reported as {finding}:\n{out}")
    for failure in failures:
        print(failure)
    print(f"FAILED: {len(failures)} of {len(PLANTED) + 1} cases" if failures else f"{len(PLANTED)} planted names caught")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
