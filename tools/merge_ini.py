#!/usr/bin/env python3
"""Adds to an installed ini file the sections and keys that a shipped ini file has and it lacks.

    merge_ini.py SHIPPED INSTALLED

Both files are read as the programs read an ini (core/runtime/ini.h): sections and keys compare
without case, only the first of sections with one name counts, lines starting with ";" are comments.
The installed file keeps every line byte for byte, its values and comments included: a missing key
goes after the last entry of its section, a missing section at the end, in the shipped file's order.
The installed file is UTF-8 when its bytes are valid UTF-8, else windows-1255 (installations moved
from Windows), and the lines added are written the same way.
"""

import os
import sys
import tempfile

CODE_PAGE = "cp1255"


def section_name(text):
    close = text.find("]")
    return (text[1:close] if close >= 0 else text[1:]).strip()


def entry_key(text):
    if text.startswith(";"):
        return ""
    eq = text.find("=")
    return text[:eq].strip() if eq > 0 else ""


class Section:
    def __init__(self, name, header):
        self.name = name
        self.last_entry = header  # line after which a new key goes
        self.entries = {}  # upper-cased key -> line of its first entry, in file order


class IniFile:
    def __init__(self, data):
        try:
            data.decode("utf-8")
            self.encoding = "utf-8"
        except UnicodeDecodeError:
            self.encoding = CODE_PAGE
        self.eol = b"\r\n" if b"\r\n" in data else b"\n"
        self.lines = []  # [bytes without the line end, line end]
        pieces = data.split(b"\n")
        last = pieces.pop()  # empty when the file ends with a line end
        for piece in pieces:
            self.lines.append([piece[:-1], b"\r\n"] if piece.endswith(b"\r") else [piece, b"\n"])
        if last:
            self.lines.append([last, b""])

    def text(self, i):
        text = self.lines[i][0].decode(self.encoding, errors="replace")
        return (text.removeprefix("\ufeff") if i == 0 else text).strip()

    def sections(self):
        """The first section of each name, by upper-cased name, in file order."""
        found = {}
        current = None
        for i in range(len(self.lines)):
            text = self.text(i)
            if text.startswith("["):
                name = section_name(text)
                current = None if name.upper() in found else found.setdefault(name.upper(), Section(name, i))
                continue
            key = entry_key(text)
            if current is not None and key:
                current.entries.setdefault(key.upper(), i)
                current.last_entry = i
        return found

    def insert(self, at, texts):
        new = [[t.encode(self.encoding), self.eol] for t in texts]
        # A last line without a line end stays so: the new last line takes its place.
        if at == len(self.lines) and self.lines and not self.lines[-1][1]:
            self.lines[-1][1] = self.eol
            new[-1][1] = b""
        self.lines[at:at] = new

    def content(self):
        return b"".join(body + eol for body, eol in self.lines)


def merge(shipped, installed):
    """The installed file's bytes with what the shipped file has and it lacks."""
    source = IniFile(shipped)
    target = IniFile(installed)
    for upper, section in source.sections().items():
        have = target.sections().get(upper)
        missing = [source.text(i) for key, i in section.entries.items() if have is None or key not in have.entries]
        if not missing:
            continue
        if have is None:
            target.insert(len(target.lines), ["[" + section.name + "]"] + missing)
        else:
            target.insert(have.last_entry + 1, missing)
    return target.content()


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    with open(argv[1], "rb") as f:
        shipped = f.read()
    with open(argv[2], "rb") as f:
        installed = f.read()
    try:
        merged = merge(shipped, installed)
    except UnicodeEncodeError as e:
        sys.exit(f"{argv[2]}: a shipped line has a character its code page lacks ({e}); nothing changed")
    if merged == installed:
        return
    # Written whole or not at all, with the installed file's permissions.
    folder = os.path.dirname(os.path.abspath(argv[2]))
    fd, temp = tempfile.mkstemp(dir=folder, prefix=".merge_ini.")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(merged)
        os.chmod(temp, os.stat(argv[2]).st_mode & 0o7777)
        os.replace(temp, argv[2])
    except BaseException:
        os.unlink(temp)
        raise


if __name__ == "__main__":
    main(sys.argv)
