#!/usr/bin/env python3
"""Writes <header>.gch.sum: a checksum of what a precompiled header was made from.

    pch_sum.py <output.gch> <the compile line...>

The compile line (with the source root left out of every path), then every input the dependency
file names, each by its path (below the root: relative to it) and the hash of its contents. Two folders
that build the same commit with the same settings write the same file.
"""
import hashlib
import os
import re
import sys


def main():
    out, line = sys.argv[1], sys.argv[2:]
    given = os.environ.get("CCACHE_BASEDIR", "")
    root = os.path.realpath(given) + os.sep if given else ""
    cwd = os.getcwd()

    def rel(path):
        full = os.path.realpath(os.path.join(cwd, path))
        return full[len(root):] if root and full.startswith(root) else full

    depfile = None
    for i, arg in enumerate(line[:-1]):
        if arg == "-MF":
            depfile = line[i + 1]
    if depfile is None:
        sys.exit("pch_sum: no -MF in the compile line of " + out)

    h = hashlib.sha256()
    for arg in line[1:]:  # the cache program itself does not change what is built
        h.update((arg.replace(given, "") if given else arg).encode() + b"\0")
    with open(depfile, encoding="utf-8", errors="surrogateescape") as f:
        text = f.read().replace("\\\n", " ")
    _, _, deps = text.partition(": ")
    for dep in re.split(r"(?<!\\)\s+", deps.strip()):
        dep = dep.replace("\\ ", " ")
        h.update(rel(dep).encode() + b"\0")
        with open(os.path.join(cwd, dep), "rb") as f:
            h.update(hashlib.sha256(f.read()).digest())
    with open(out + ".sum", "w") as f:
        f.write(h.hexdigest() + "\n")


main()
