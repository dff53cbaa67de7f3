#!/usr/bin/env python3
"""Lists a test executable's GoogleTest suites as CTest tests, one test per suite and database kind.

Run by CTest before the tests start (the list depends on whether a PostgreSQL server is given), it
writes a CTest script that add_test()s each group: a suite's cases run in one process, which is
much quicker than a process per case, and a failing case is still named in the output. A suite whose
cases are parametrised by database kind becomes one test per kind, so the two kinds run side by side.

    list_suites.py <executable> <output.cmake> <source dir>
"""
import os
import re
import subprocess
import sys

KINDS = ("SQLite", "PostgreSQL")


def cmake_quote(text):
    eq = "="
    while f"]{eq}]" in text:
        eq += "="
    return f"[{eq}[{text}]{eq}]"


def list_cases(exe, source_dir):
    env = dict(os.environ, SOVRANE_SOURCE_DIR=source_dir)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    out = subprocess.run([exe, "--gtest_list_tests"], env=env, check=True, timeout=120,
                         capture_output=True, text=True).stdout
    suite = None
    for line in out.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            suite = line.split("#")[0].strip().rstrip(".")
        elif suite is not None:
            yield suite, line.split("#")[0].strip()


def groups(cases):
    """(test name, gtest filter) in the executable's order."""
    seen = {}
    for suite, case in cases:
        kind = case.rsplit("/", 1)[1] if "/" in case else ""
        key = (suite, kind if kind in KINDS else "")
        if key not in seen:
            name = suite if not key[1] else f"{suite}/{key[1]}"
            pattern = f"{suite}.*" if not key[1] else f"{suite}.*/{key[1]}"
            seen[key] = (name, pattern)
    return list(seen.values())


def main():
    exe, output, source_dir = sys.argv[1:4]
    lines = []
    try:
        found = groups(list_cases(exe, source_dir))
    except (subprocess.SubprocessError, OSError) as e:
        name = os.path.basename(exe) + "_NOT_LISTED"
        lines.append(f"add_test({cmake_quote(name)} {cmake_quote(exe)} --gtest_list_tests)")
        print(f"{exe}: the tests could not be listed: {e}", file=sys.stderr)
        found = []
    for name, pattern in found:
        lines.append(f"add_test({cmake_quote(name)} {cmake_quote(exe)} {cmake_quote('--gtest_filter=' + pattern)})")
        lines.append(f"set_tests_properties({cmake_quote(name)} PROPERTIES ENVIRONMENT "
                     f"{cmake_quote('SOVRANE_SOURCE_DIR=' + source_dir)})")
    tmp = output + ".part"
    with open(tmp, "w") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, output)


if __name__ == "__main__":
    main()
