#!/usr/bin/env python3
"""Tests of the move to a PostgreSQL server: run.sh --postgresql and tools/use_postgresql.sh refuse a
password given as an argument before anything runs, and a move stopped after its copy was made is
finished by running it again (on the server SOVRANE_TEST_PG names, when it names one)."""

import os
import pathlib
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import unittest

TOOLS = pathlib.Path(__file__).resolve().parent
SOURCE = TOOLS.parent
DBCOPY = SOURCE / "build" / "apps" / "dbcopy" / "sovrane_dbcopy"
sys.dont_write_bytecode = True  # no cache files in the source tree

RECORDER = """#!/usr/bin/env bash
echo "$(basename "$0") $*" >>"{log}"
"""


def pg_server():
    """The settings of SOVRANE_TEST_PG by name; empty when it is not set."""
    text = os.environ.get("SOVRANE_TEST_PG", "")
    return dict(p.split("=", 1) for p in text.split(";") if "=" in p)


class ExtraArguments(unittest.TestCase):
    def setUp(self):
        self.tmp = pathlib.Path(tempfile.mkdtemp())
        self.log = self.tmp / "ran.log"

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def recorder(self, path):
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(RECORDER.format(log=self.log))
        path.chmod(0o755)

    def ran(self):
        return self.log.read_text() if self.log.exists() else ""

    def test_run_sh_refuses_a_password_after_the_user_and_starts_nothing(self):
        # run.sh beside recorders of the steps and programs it would start.
        tree = self.tmp / "tree"
        (tree / "tools").mkdir(parents=True)
        shutil.copy(SOURCE / "run.sh", tree / "run.sh")
        for step in ("install_deps.sh", "build.sh", "prepare_install.sh", "use_postgresql.sh"):
            self.recorder(tree / "tools" / step)
        for program in ("dravik", "pellux"):
            self.recorder(tree / "build" / "apps" / program / program)
        (tree / "var" / "log").mkdir(parents=True)
        env = dict(os.environ, DISPLAY=":99")
        cases = [
            (["db.example.com/sovrane", "sovrane", "s3cret"], 2),
            (["db.example.com/sovrane", "sovrane", "-platform", "offscreen"], 2),
            (["db.example.com/sovrane"], 2),
        ]
        for args, code in cases:
            with self.subTest(args=args):
                self.log.unlink(missing_ok=True)
                r = subprocess.run(["bash", tree / "run.sh", "--postgresql", *args], env=env,
                                   capture_output=True, text=True, timeout=60)
                self.assertEqual(r.returncode, code, r.stderr)
                self.assertIn("usage: ./run.sh --postgresql HOST[:PORT]/DATABASE USER", r.stderr)
                self.assertEqual(self.ran(), "")
                if len(args) > 2:
                    self.assertIn("the password is never given on the command line", r.stderr)
        # Without extra arguments the move and both programs run.
        r = subprocess.run(["bash", tree / "run.sh", "--postgresql", "db.example.com/sovrane", "sovrane"],
                           env=env, capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("use_postgresql.sh " + str(tree / "var") + " db.example.com/sovrane sovrane\n", self.ran())
        self.assertIn("dravik " + str(tree / "var/ini/sovrane.ini") + "\n", self.ran())

    def test_use_postgresql_refuses_extra_arguments_and_leaves_the_installation(self):
        root = self.tmp / "root"
        subprocess.run(["bash", TOOLS / "prepare_install.sh", root], check=True, capture_output=True)
        ini = (root / "ini" / "sovrane.ini").read_bytes()
        r = subprocess.run(["bash", TOOLS / "use_postgresql.sh", root, "db.example.com/sovrane", "sovrane",
                            "s3cret"], capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 2, r.stderr)
        self.assertIn("the password is never given on the command line", r.stderr)
        self.assertIn("PGPASSWORD", r.stderr)
        self.assertEqual((root / "ini" / "sovrane.ini").read_bytes(), ini)
        self.assertFalse((root / "db" / "sovrane-pgsql.udl").exists())


@unittest.skipUnless(pg_server() and DBCOPY.exists(), "needs SOVRANE_TEST_PG and a built sovrane_dbcopy")
class StoppedMove(unittest.TestCase):
    def setUp(self):
        self.tmp = pathlib.Path(tempfile.mkdtemp())
        self.server = pg_server()
        self.database = f"t_move_{os.getpid()}"
        self.psql(f"drop database if exists {self.database}")
        self.psql(f"create database {self.database}")

    def tearDown(self):
        self.psql(f"drop database if exists {self.database}")
        shutil.rmtree(self.tmp)

    def psql(self, sql, database=None):
        s = self.server
        conn = f"host={s['host']} port={s['port']} dbname={database or s['dbname']} user={s['user']}"
        env = dict(os.environ, PGPASSWORD=s.get("password", ""))
        r = subprocess.run(["psql", "-X", "-q", "-t", "-A", "-v", "ON_ERROR_STOP=1", conn, "-c", sql], env=env,
                           capture_output=True, text=True, check=True)
        return r.stdout.strip()

    def move(self, root):
        s = self.server
        env = dict(os.environ, PGPASSWORD=s.get("password", ""))
        return subprocess.run(["bash", TOOLS / "use_postgresql.sh", root,
                               f"{s['host']}:{s['port']}/{self.database}", s["user"]],
                              env=env, capture_output=True, text=True, timeout=600)

    def test_a_move_stopped_after_its_copy_is_finished_by_a_second_run(self):
        root = self.tmp / "root"
        subprocess.run(["bash", TOOLS / "prepare_install.sh", root], check=True, capture_output=True)
        ini = root / "ini" / "sovrane.ini"
        # The installation's SQLite database with a setting of its own.
        subprocess.run([DBCOPY, ini], check=True, capture_output=True)
        with sqlite3.connect(root / "db" / "sovrane.db") as db:
            db.execute("insert into GenInfo (Section, Ident, Value) values ('StockImport', 'Enabled', 'true')")
        before = ini.read_bytes()
        r = self.move(root)
        self.assertEqual(r.returncode, 0, r.stderr)
        # Stopped after the copy, before the switch: the ini as it was, no server definition.
        ini.write_bytes(before)
        (root / "db" / "sovrane-pgsql.udl").unlink()

        r = self.move(root)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("copied by an earlier run", r.stderr)
        self.assertIn("The installation now works on", r.stderr)
        self.assertIn(f"db_def={root}/db/sovrane-pgsql.udl", ini.read_text())
        self.assertEqual(self.psql("select value from geninfo where section = 'StockImport'", self.database), "true")

        # The file worked on meanwhile: refused with what to do, the ini left on the file.
        ini.write_bytes(before)
        with sqlite3.connect(root / "db" / "sovrane.db") as db:
            db.execute("update GenInfo set Value = 'false' where Section = 'StockImport'")
        r = self.move(root)
        self.assertEqual(r.returncode, 3, r.stderr)
        self.assertIn("drop that database, create it again empty and run the move again", r.stderr)
        self.assertEqual(ini.read_bytes(), before)


if __name__ == "__main__":
    unittest.main()
