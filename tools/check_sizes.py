#!/usr/bin/env python3
"""Checks the size of folders and of functions.

Fails (exit 1, one line per fault) on:
  - a folder that holds more than PAIRS_LIMIT source pairs (X.h with X.cpp, or either alone) directly
    in it: split it into feature sub-folders;
  - a function longer than LINES_LIMIT lines, in a forms file or a logic file alike: split it into
    named steps (tab builders, helpers, the stages of a routine).

Today's exceptions stand in tools/sizes_known.txt with the size they had; an exception may shrink but
never grow, and a line whose folder or function is back within the limit fails the check until it is
removed, so the list only shrinks.

Tests, benchmarks, the test-support library and the free folders are not checked.

Usage: check_sizes.py [ROOT]            check
       check_sizes.py [ROOT] --list     print today's sizes over the limits, in the known list's form
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

PAIRS_LIMIT = 16
LINES_LIMIT = 80
KNOWN_FILE = "tools/sizes_known.txt"


def source_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root).replace(os.sep, "/")
        if rel_dir == ".":
            dirnames[:] = [d for d in dirnames if not d.startswith(".") and not d.startswith("build") and d != "var"]
            continue
        for fn in filenames:
            if fn.endswith((".h", ".cpp")):
                rel = rel_dir + "/" + fn
                if check_layers.checked(rel):
                    yield rel


def folder_pairs(paths):
    pairs = {}
    for path in paths:
        folder, name = path.rsplit("/", 1)
        pairs.setdefault(folder, set()).add(name.rsplit(".", 1)[0])
    return {folder: len(stems) for folder, stems in pairs.items()}


def function_spans(code):
    """(name, lines) of each function defined in the code outside another function's body, lambdas and
    local classes counted in the function around them. The code has its comments and strings blanked
    with their line breaks kept, so line numbers stand."""
    code = re.sub(r"^\s*#.*?(?<!\\)$", "", code, flags=re.M)
    stack = []  # (kind, name, first line)
    buf = []
    line = 1
    spans = []
    for c in code:
        if c == "\n":
            line += 1
        if c == "{":
            stmt = "".join(buf).strip()
            buf = []
            inner = stack[-1][0] if stack else "ns"
            if inner in ("body", "init"):
                stack.append(("inner", None, line))
                continue
            if inner == "inner":
                stack.append(("inner", None, line))
                continue
            if re.match(r"^(?:inline\s+)?namespace\b", stmt) or re.match(r'^extern\s*""', stmt):
                stack.append(("ns", None, line))
            elif re.search(r"\b(?:class|struct|union)\s+(?:\w+\s+)*?\w+\s*(?:final\s*)?(?::[^{]*)?$", stmt) and \
                    "(" not in stmt.split(":")[0] and not stmt.startswith("enum"):
                stack.append(("class", None, line))
            elif re.match(r"^(?:\w+\s+)*enum\b", stmt):
                stack.append(("init", None, line))
            else:
                name = check_layers.function_name(stmt)
                if name:
                    stack.append(("body", name, line - stmt.count("\n")))
                else:
                    stack.append(("init", None, line))
        elif c == "}":
            if stack:
                kind, name, first = stack.pop()
                if kind == "body":
                    spans.append((name, line - first + 1))
            buf = []
        elif c == ";":
            buf = []
        elif not stack or stack[-1][0] in ("ns", "class"):
            buf.append(c)
    return spans


def measure(root):
    """{key: size} over the limits; a key is "pairs FOLDER" or "lines FILE FUNCTION"."""
    paths = sorted(source_files(root))
    over = {}
    for folder, n in folder_pairs(paths).items():
        if n > PAIRS_LIMIT:
            over[f"pairs {folder}"] = n
    for path in paths:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            code = check_layers.strip_comments_and_strings(f.read())
        for name, lines in function_spans(code):
            if lines > LINES_LIMIT:
                key = f"lines {path} {name}"
                over[key] = max(lines, over.get(key, 0))
    return over


def read_known(root):
    known = {}
    path = os.path.join(root, KNOWN_FILE)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if line and not line.startswith("#"):
                    key, size = line.rsplit(" ", 1)
                    known[key] = int(size)
    return known


def judge(over, known):
    faults = []
    for key, size in sorted(over.items()):
        kind, what = key.split(" ", 1)
        limit = PAIRS_LIMIT if kind == "pairs" else LINES_LIMIT
        unit = "source pairs" if kind == "pairs" else "lines"
        if key not in known:
            faults.append(f"{what}: {size} {unit}, over the limit of {limit}")
        elif size > known[key]:
            faults.append(f"{what}: {size} {unit}, grown past its known {known[key]} ({KNOWN_FILE})")
    for key in sorted(known):
        if key not in over:
            faults.append(f"within the limit now, remove its line from {KNOWN_FILE}: {key}")
    return faults


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    root = args[0] if args else "."
    over = measure(root)
    if "--list" in argv:
        for key, size in sorted(over.items()):
            print(f"{key} {size}")
        return 0
    faults = judge(over, read_known(root))
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} size faults")
        return 1
    print(f"sizes: no new faults ({len(over)} known exceptions)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
