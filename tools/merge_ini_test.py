#!/usr/bin/env python3
"""Tests of merge_ini.py and of prepare_install.sh bringing an older installation's ini up to date."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

TOOLS = pathlib.Path(__file__).resolve().parent
SOURCE = TOOLS.parent
sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, str(TOOLS))
import merge_ini  # noqa: E402


def cp(text):
    return text.encode("cp1255")


SHALOM = "\u05e9\u05dc\u05d5\u05dd"
NOTE = "\u05d4\u05e2\u05e8\u05d4"

CASES = [
    (
        "a missing key follows its section's last entry, a missing section goes last",
        b"[GENERAL]\nSTYLE_NAME=Fusion\nROOT=/new\nNEW_KEY=1\n[MASK_DEF]\nMASK_PHONE_NUM=!999;1;_\n",
        b"; mine\r\n[general]\r\nroot = /old \r\nstyle_name=Windows\r\n; after the entries\r\n\r\n[OTHER]\r\nX=1",
        b"; mine\r\n[general]\r\nroot = /old \r\nstyle_name=Windows\r\nNEW_KEY=1\r\n; after the entries\r\n\r\n"
        b"[OTHER]\r\nX=1\r\n[MASK_DEF]\r\nMASK_PHONE_NUM=!999;1;_",
    ),
    (
        "a windows-1255 file keeps its bytes and code page",
        b"[GENERAL]\nTITLE=x\nSTYLE_NAME=Fusion\n",
        b"; " + cp(NOTE) + b"\n[GENERAL]\nTITLE=" + cp(SHALOM) + b"\n",
        b"; " + cp(NOTE) + b"\n[GENERAL]\nTITLE=" + cp(SHALOM) + b"\nSTYLE_NAME=Fusion\n",
    ),
    (
        "a UTF-8 file with a byte-order mark stays so",
        b"[GENERAL]\nTITLE=x\nNEW=1\n",
        b"\xef\xbb\xbf[GENERAL]\nTITLE=" + SHALOM.encode() + b"\n",
        b"\xef\xbb\xbf[GENERAL]\nTITLE=" + SHALOM.encode() + b"\nNEW=1\n",
    ),
    (
        "only the first of sections with one name counts",
        b"[A]\nK=x\nN=y\n",
        b"[A]\nK=1\n[a]\nN=2\n",
        b"[A]\nK=1\nN=y\n[a]\nN=2\n",
    ),
    (
        "a commented-out key is missing",
        b"[A]\nK=new\n",
        b"[A]\n;K=old\n",
        b"[A]\nK=new\n;K=old\n",
    ),
    (
        "nothing missing, nothing changes",
        b"; shipped comment\n[A]\nK=new\n",
        b"[a]\nk=old\n",
        b"[a]\nk=old\n",
    ),
    (
        "an empty file gets everything",
        b"[A]\nK=1\n",
        b"",
        b"[A]\nK=1\n",
    ),
]


class MergeIni(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.dir.name)

    def tearDown(self):
        self.dir.cleanup()

    def test_cases(self):
        for name, shipped, installed, expected in CASES:
            with self.subTest(name):
                merged = merge_ini.merge(shipped, installed)
                self.assertEqual(merged, expected)
                self.assertEqual(merge_ini.merge(shipped, merged), expected, "a second run adds nothing")

    def test_prepare_install_brings_an_older_installation_up_to_date(self):
        ini = self.root / "ini"
        ini.mkdir()
        own = b"[GENERAL]\r\nSTYLE_NAME=Windows\r\nROOT=/elsewhere\r\nTITLE=" + cp(SHALOM) + b"\r\n"
        (ini / "sovrane.ini").write_bytes(own)
        (ini / "pellux.ini").write_bytes(b"[OWN]\nX=1\n")
        subprocess.run(["bash", TOOLS / "prepare_install.sh", self.root], check=True, capture_output=True)

        sovrane = (ini / "sovrane.ini").read_bytes()
        self.assertTrue(sovrane.startswith(own), sovrane)
        self.assertIn(b"\r\ntranfile=" + str(self.root).encode() + b"/ini/ENG.txt\r\n", sovrane)
        self.assertNotIn(b"STYLE_NAME=Fusion", sovrane)

        pellux = (ini / "pellux.ini").read_bytes()
        shipped = (SOURCE / "data/install/pellux.ini").read_bytes().replace(b"@ROOT@", str(self.root).encode())
        self.assertEqual(pellux, b"[OWN]\nX=1\n" + shipped)

    def test_only_a_new_installation_may_create_its_database(self):
        marker = self.root / "db" / "sovrane.db.new"
        subprocess.run(["bash", TOOLS / "prepare_install.sh", self.root], check=True, capture_output=True)
        self.assertTrue(marker.exists(), "the first start of a new installation creates the database")
        # The first connection takes the marker away; later runs must not put it back, so a database
        # file that goes missing stops the programs instead of coming back empty.
        marker.unlink()
        subprocess.run(["bash", TOOLS / "prepare_install.sh", self.root], check=True, capture_output=True)
        self.assertFalse(marker.exists())

    def test_prepare_install_brings_the_tree_view_keys_and_keeps_a_changed_one(self):
        # (section, key, value in the older installation or None when it predates the key)
        cases = [
            ("GENERAL", "Companies_View_Tbl", None),
            ("GENERAL", "BRANCHS_View_Tbl", "812"),
            ("CONCRETE", "Batch_Units_View_Tbl", None),
            ("CONCRETE", "BATCH_TERM_VIEW_TBL", None),
            ("CONCRETE", "Phis_Silos_View_Tbl", "777"),
            ("CONCRETE", "Bu_Silos_View_Tbl", None),
        ]
        shipped = read_ini((SOURCE / "data/install/sovrane.ini").read_bytes())
        ini = self.root / "ini"
        ini.mkdir()
        older = {"GENERAL": ["ROOT=/old"], "CONCRETE": ["PLANT=3"]}
        for section, key, value in cases:
            if value is not None:
                older[section].append(f"{key}={value}")
        text = "".join(f"[{s}]\r\n" + "".join(e + "\r\n" for e in entries) for s, entries in older.items())
        (ini / "sovrane.ini").write_bytes(text.encode())
        subprocess.run(["bash", TOOLS / "prepare_install.sh", self.root], check=True, capture_output=True)

        merged = read_ini((ini / "sovrane.ini").read_bytes())
        self.assertEqual(merged[("CONCRETE", "PLANT")], "3")
        for section, key, value in cases:
            with self.subTest(key):
                self.assertIn((section, key.upper()), shipped, "the key is shipped")
                want = value if value is not None else shipped[(section, key.upper())]
                self.assertEqual(merged.get((section, key.upper())), want)


def read_ini(data):
    """(SECTION, KEY) -> value of the first entry, names without case, as the programs read them."""
    entries, section = {}, None
    for line in data.decode().splitlines():
        line = line.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("["):
            section = line.strip("[]").upper()
        elif "=" in line and section:
            key, value = line.split("=", 1)
            entries.setdefault((section, key.strip().upper()), value.strip())
    return entries


if __name__ == "__main__":
    unittest.main()
