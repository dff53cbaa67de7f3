#!/usr/bin/env python3
"""Plants each kind of size fault in a small tree and checks that check_sizes reports it, and that a
known exception may shrink but not grow or outlive its fault."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_sizes  # noqa: E402


def long_function(name, lines):
    body = "".join(f"    step({i});\n" for i in range(lines - 2))
    return f"void {name}() {{\n{body}}}\n"


def many_pairs(folder, n):
    return {f"{folder}/p{i}.h": "#pragma once\n" for i in range(n)} | \
           {f"{folder}/p{i}.cpp": "int x;\n" for i in range(n)}


FORM = "customers/forms/sites/site_form.cpp"
SHORT = long_function("Form::Form", 80) + "namespace {\nstruct S {\n    void f() {\n    }\n};\n}\n"
CASES = [
    # (what, files, known lines, text the report must hold, or None for a clean result)
    ("a sound tree", {FORM: SHORT, **many_pairs("core/db", 16)}, {}, None),
    ("a forms function over the limit", {FORM: long_function("Form::Form", 81)}, {},
     "Form::Form: 81 lines, over the limit of 80"),
    ("a lambda counts in the function around it",
     {FORM: "void Form::build() {\n    auto f = [] {\n" + "        step();\n" * 80 + "    };\n}\n"}, {},
     "Form::build: 84 lines"),
    ("a logic function over the limit", {"customers/sites/sites.cpp": long_function("Run", 81)}, {},
     "customers/sites/sites.cpp Run: 81 lines, over the limit of 80"),
    ("a logic function at the limit", {"customers/sites/sites.cpp": long_function("Run", 80)}, {}, None),
    ("a known logic function that grew", {"customers/sites/sites.cpp": long_function("Run", 121)},
     {"lines customers/sites/sites.cpp Run": 120}, "grown past its known 120"),
    ("a folder over the limit", many_pairs("core/db", 17), {}, "core/db: 17 source pairs, over the limit of 16"),
    ("a known function that shrank", {FORM: long_function("Form::Form", 90)},
     {f"lines {FORM} Form::Form": 100}, None),
    ("a known function that grew", {FORM: long_function("Form::Form", 101)},
     {f"lines {FORM} Form::Form": 100}, "grown past its known 100"),
    ("a known function back within the limit", {FORM: SHORT}, {f"lines {FORM} Form::Form": 100},
     f"remove its line from {check_sizes.KNOWN_FILE}: lines {FORM} Form::Form"),
]


def main():
    failures = []
    for what, files, known, expected in CASES:
        with tempfile.TemporaryDirectory() as root:
            for rel, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
                with open(os.path.join(root, rel), "w") as f:
                    f.write(text)
            faults = check_sizes.judge(check_sizes.measure(root), known)
            if expected is None and faults:
                failures.append(f"{what}: expected no fault, got {faults}")
            elif expected is not None and not any(expected in f for f in faults):
                failures.append(f"{what}: expected '{expected}', got {faults}")
    for f in failures:
        print("FAIL:", f)
    print(f"{len(CASES) - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
