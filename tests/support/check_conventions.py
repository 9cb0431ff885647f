#!/usr/bin/env python3
"""Counts what is left of the naming conventions the code no longer uses:
T- or C-prefixed and snake_case types, snake_case functions in the board
loader, capitalised method names, headers whose class is named unlike the
file, members named only by a control kind and a number (`lb1_`, `gbBasic3_`)
or by a window's old prefix (`fParam`, `wReset`), names of another
platform's mechanisms (TAPI, overlapped I/O), file-scope constants not
spelled kName, header constants spelled kName, and comments that describe
another program instead of this one. Prints every finding and fails unless
there are none.

Usage: check_conventions.py [source root]   (default: the repository)"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2]
CODE_DIRS = ["src", "tests", "bench"]
SOURCE_SUFFIXES = {".h", ".cpp"}


def source_files(dirs):
    for d in dirs:
        for path in sorted((ROOT / d).rglob("*")):
            if path.suffix in SOURCE_SUFFIXES and path.is_file():
                yield path


STRING_OR_COMMENT = re.compile(
    r'R"(?P<delim>[^(\s]*)\((?:.|\n)*?\)(?P=delim)"'  # raw string
    r'|"(?:\\.|[^"\\\n])*"'  # string literal
    r"|'(?:\\.|[^'\\\n])*'"  # character literal
    r"|//[^\n]*"  # line comment
    r"|/\*(?:.|\n)*?\*/"  # block comment
)


def split_code(text):
    """Returns (code, comments): code with strings and comments blanked (line
    numbers kept), and the comments as (line, text) pairs."""
    comments = []
    out = []
    last = 0
    for m in STRING_OR_COMMENT.finditer(text):
        out.append(text[last : m.start()])
        token = m.group(0)
        if token.startswith("//") or token.startswith("/*"):
            comments.append((text.count("\n", 0, m.start()) + 1, token))
        out.append(re.sub(r"[^\n]", " ", token))
        last = m.end()
    out.append(text[last:])
    return "".join(out), comments


def line_of(text, pos):
    return text.count("\n", 0, pos) + 1


PREFIXED_TYPE = re.compile(r"\b(?:class|struct)\s+((?:T[a-z]?|C)[A-Z]\w*)\s*(?:final\s*)?[:{]")
CLASS_DEFINITION = re.compile(r"^(?:class|struct)\s+(\w+)\s*(?:final\s*)?(?::[^;{]*)?\{", re.M)
SNAKE_FUNCTION = re.compile(
    r"^[ \t]*(?:static\s+|inline\s+|constexpr\s+)*(?!return\b|else\b|case\b)[A-Za-z_][\w:<>]*[\s*&]+"
    r"([a-z][a-z0-9]*(?:_[a-z0-9]+)+)\s*\(",
    re.M,
)
METHOD_DECLARATION = re.compile(
    r"^[ \t]+(?:(?:virtual|static|inline|explicit|constexpr|friend)\s+)*"
    r"(?!return\b|else\b|case\b|new\b|delete\b)[A-Za-z_][\w:<>,]*[\s*&]+([A-Z]\w*)\s*\(",
    re.M,
)
METHOD_DEFINITION = re.compile(r"^[A-Za-z_][\w:<>,\s*&]*?\b(\w+)::([A-Z]\w*)\s*\(", re.M)
METHOD_IN_BODY = re.compile(
    r"^[ \t]+[^;{}]*?\b~?\w+\s*\([^;{}]*\)\s*(?:const\s*)?(?:override\s*|final\s*)*(?:=\s*\w+\s*)?[;{]", re.M
)
FREE_FUNCTION = re.compile(
    r"^(?!class\b|struct\b|enum\b|using\b|namespace\b|typedef\b|template\b)[A-Za-z_][\w:<>,\s*&]*\b\w+\s*\(", re.M
)
SNAKE_TYPE = re.compile(r"\b(?:class|struct)\s+([a-z][a-z0-9]*_[a-z0-9_]*)\b")
# A member named by a control kind and a number says nothing to a reader who
# does not know the form it came from: members lb1_, pg1_, gbBasic3_ and
# accessors such as se1() const, and the names a form designer gives a new
# control (label1(), comboBox1(), memo1()).
KIND_AND_NUMBER = re.compile(
    r"\b((?:(?:lb|lv|pg|gb|rb|ed|se|cb|sb|tb|pb|tc|tv|p)(?:[A-Z][A-Za-z]*)?"
    r"|[lL]abel|[mM]emo|[cC]omboBox|[eE]dit|[bB]utton|[cC]heckBox|[lL]istBox|[gG]roupBox|[pP]anel"
    r"|[sS]pinEdit|[bB]itBtn|[tT]imer|[rR]adioGroup|[pP]ageControl|[tT]abSheet|[sS]peedButton)"
    r"[0-9]+(?:_\b|(?=\(\s*\)\s*const)))"
)
MEMBER_DECLARATION = re.compile(r"^[ \t]+(?:[\w:<>,]+[\s*&]+)+(\*?\s*\w+)\s*(?:=[^;]*|\{[^;]*\})?;", re.M)
WINDOW_PREFIX = re.compile(r"^\*?\s*[fw][A-Z]\w*$")
PLATFORM_MECHANISM = re.compile(r"\b\w*(?:[Tt]api|TAPI|[Oo]verlapped)\w*\b")
NAMESPACE_CONSTANT = re.compile(
    r"^(?:static |inline )*(?:constexpr|const)\b[^=;(]*?\b([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?\s*(?:=|\{)", re.M
)
# The fixture hooks GoogleTest calls by these names.
GTEST_HOOKS = {"SetUp", "TearDown", "SetUpTestSuite", "TearDownTestSuite", "TestBody"}
# A sentence may break over comment lines: words are apart by blanks or "//".
_GAP = r"[\s/]+"
OTHER_TOOL = re.compile(
    rf"\b(?:as|like){_GAP}the{_GAP}(?:original|old|older|Windows|Delphi|VCL|legacy)\b(?:{_GAP}\w+)?{_GAP}did\b"
    rf"|\bthe{_GAP}(?:Windows|Delphi|original|old|legacy){_GAP}(?:tool|program|application|version|code)\b"
    rf"(?!{_GAP}pages?\b)"
    rf"|\bonce{_GAP}they{_GAP}exist\b",
    re.I,
)


def joined_line_comments(comments):
    """Joins // comments on consecutive lines: a sentence runs over several."""
    joined = []
    for line, text in comments:
        if joined and text.startswith("//") and joined[-1][1].startswith("//") \
                and line == joined[-1][0] + joined[-1][1].count("\n") + 1:
            joined[-1] = (joined[-1][0], joined[-1][1] + "\n" + text)
        else:
            joined.append((line, text))
    return joined


def header_main_class(code):
    """The class a header exists for: its one top-level class with methods
    (a struct only when the header declares no free functions), or its only
    type when it declares no free functions. None when the header is a
    family of types or a module of functions."""
    types = []
    for m in CLASS_DEFINITION.finditer(code):
        body_end = code.find("\n};", m.end())
        body = code[m.end() : body_end if body_end >= 0 else len(code)]
        types.append((m.group(1), m.group(0).startswith("class"), bool(METHOD_IN_BODY.search(body))))
    functions = bool(FREE_FUNCTION.search(code))
    behaving = [name for name, is_class, has_methods in types if has_methods and (is_class or not functions)]
    if len(behaving) == 1:
        return behaving[0]
    if len(types) == 1 and not functions:
        return types[0][0]
    return None


def main():
    findings = {name: [] for name in ("prefixed types", "snake_case types", "snake_case loader functions",
                                       "capitalised methods", "classes unlike their files",
                                       "members named by a control kind and a number", "members named by a window prefix",
                                       "names of another platform's mechanisms", "file-scope constants not spelled kName",
                                       "header constants spelled kName", "comments about another tool")}
    class_names = set()
    # Constants a .cpp defines for a header's extern declaration are the header's.
    externs = set()
    parsed = {}
    for path in source_files(CODE_DIRS):
        text = path.read_text(encoding="utf-8", errors="replace")
        code, comments = split_code(text)
        parsed[path] = (code, comments)
        class_names.update(re.findall(r"\b(?:class|struct)\s+(\w+)", code))
        if path.suffix == ".h":
            externs.update(re.findall(r"\bextern\b[^;]*?\b(\w+)\s*;", code))

    for path, (code, comments) in parsed.items():
        rel = path.relative_to(ROOT).as_posix()
        for m in PREFIXED_TYPE.finditer(code):
            findings["prefixed types"].append(f"{rel}:{line_of(code, m.start())}: {m.group(1)}")
        for m in SNAKE_TYPE.finditer(code):
            if not m.group(1).endswith("_t"):  # a C library's type
                findings["snake_case types"].append(f"{rel}:{line_of(code, m.start())}: {m.group(1)}")
        for m in KIND_AND_NUMBER.finditer(code):
            findings["members named by a control kind and a number"].append(
                f"{rel}:{line_of(code, m.start())}: {m.group(1)}")
        if path.suffix == ".h":
            for m in MEMBER_DECLARATION.finditer(code):
                if WINDOW_PREFIX.match(m.group(1)):
                    findings["members named by a window prefix"].append(
                        f"{rel}:{line_of(code, m.start())}: {m.group(1).lstrip('* ')}")
        for m in PLATFORM_MECHANISM.finditer(code):
            findings["names of another platform's mechanisms"].append(f"{rel}:{line_of(code, m.start())}: {m.group(0)}")
        for m in NAMESPACE_CONSTANT.finditer(code):
            if "::" in m.group(0).split("=")[0]:
                continue
            name = m.group(1)
            k_spelled = re.match(r"k[A-Z0-9]", name) is not None
            # Values grouped like an enum's (msgbox::Yes) keep an enumerator's spelling.
            enumerator = re.match(r"[A-Z][a-z]", name) is not None
            if path.suffix == ".cpp" and not k_spelled and not enumerator and name not in externs:
                findings["file-scope constants not spelled kName"].append(f"{rel}:{line_of(code, m.start())}: {name}")
            elif path.suffix == ".h" and k_spelled:
                findings["header constants spelled kName"].append(f"{rel}:{line_of(code, m.start())}: {name}")
        if rel.startswith("src/firmware/ucmd/"):
            for m in SNAKE_FUNCTION.finditer(code):
                if not m.group(1).endswith("_t"):
                    findings["snake_case loader functions"].append(f"{rel}:{line_of(code, m.start())}: {m.group(1)}")
        if path.suffix == ".h":
            for m in METHOD_DECLARATION.finditer(code):
                if m.group(1) not in class_names and m.group(1) not in GTEST_HOOKS and not m.group(1).isupper():
                    findings["capitalised methods"].append(f"{rel}:{line_of(code, m.start())}: {m.group(1)}")
        for m in METHOD_DEFINITION.finditer(code):
            if m.group(2) not in class_names and m.group(2) != m.group(1):
                findings["capitalised methods"].append(
                    f"{rel}:{line_of(code, m.start())}: {m.group(1)}::{m.group(2)}")
        if path.suffix == ".h" and rel.startswith("src/"):
            main_class = header_main_class(code)
            stem = path.stem.replace("_", "").lower()
            # linkmessages.h may hold LinkMessage and its list of messages.
            if main_class and stem not in (main_class.lower(), main_class.lower() + "s"):
                findings["classes unlike their files"].append(f"{rel}: {main_class}")
        for line, comment in joined_line_comments(comments):
            for m in OTHER_TOOL.finditer(comment):
                findings["comments about another tool"].append(
                    f"{rel}:{line + comment.count(chr(10), 0, m.start())}: {' '.join(m.group(0).replace('//', ' ').split())}")

    total = 0
    for name, items in findings.items():
        total += len(items)
        print(f"{name}: {len(items)}")
        for item in items:
            print(f"  {item}")
    sys.exit(1 if total else 0)


if __name__ == "__main__":
    main()
