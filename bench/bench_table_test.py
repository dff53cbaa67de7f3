#!/usr/bin/env python3
"""Tests of bench_table.py: a path's runs are read as median and worst against its goal."""

import json
import pathlib
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import bench_table  # noqa: E402

SAVE = "load_request_save_bench"  # goal 2.0, a PostgreSQL and an SQLite benchmark per run


def write_runs(folder, program, kind, results):
    """One JSON file per run; results[i] is the i-th run's benchmark list."""
    for i, benchmarks in enumerate(results, 1):
        path = pathlib.Path(folder) / ("%s.%s.%d.json" % (program, kind, i))
        path.write_text(json.dumps({"benchmarks": benchmarks}))


def save_run(ratio, kind=0):
    return [{"name": "WriteLoadRequest/postgres:%d" % kind, "run_type": "iteration", "real_time": 1.0,
             "time_x_bare": ratio}]


class MedianAndWorst(unittest.TestCase):
    CASES = [
        # (what, ratios of five runs, met)
        ("every run within the goal", [1.5, 1.6, 1.7, 1.8, 1.9], "yes"),
        ("one slow run within a quarter over the goal", [1.5, 1.6, 1.7, 1.8, 2.4], "yes"),
        ("one run past a quarter over the goal", [1.5, 1.6, 1.7, 1.8, 2.6], "NO"),
        ("most runs over the goal", [1.5, 2.1, 2.2, 2.3, 1.9], "NO"),
        ("the median on the goal", [2.0, 2.0, 1.0, 2.5, 1.0], "yes"),
    ]

    def test_cases(self):
        for what, ratios, met in self.CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                write_runs(folder, SAVE, "postgres_0", [save_run(r) for r in ratios])
                rows, missed = bench_table.table(folder)
                self.assertEqual(len(rows), 1, rows)
                path, kind, median, worst, goal, got, note = rows[0]
                self.assertEqual((kind, goal, got), ("SQLite", "<= 2.0", met))
                self.assertEqual(float(median), sorted(ratios)[2])
                self.assertEqual(float(worst), max(ratios))
                self.assertEqual(note, "5 runs")
                self.assertEqual(missed, 0 if met == "yes" else 1)

    def test_kinds_are_judged_apart(self):
        with tempfile.TemporaryDirectory() as folder:
            write_runs(folder, SAVE, "postgres_0", [save_run(1.5, 0)] * 3)
            write_runs(folder, SAVE, "postgres_1", [save_run(r, 1) for r in (1.5, 3.0, 3.0)])
            rows, missed = bench_table.table(folder)
            self.assertEqual({(r[1], r[5]) for r in rows}, {("SQLite", "yes"), ("PostgreSQL", "NO")})
            self.assertEqual(missed, 1)

    def test_a_failed_run_fails_the_path(self):
        with tempfile.TemporaryDirectory() as folder:
            failed = [{"name": "WriteLoadRequest/postgres:0", "run_type": "iteration", "error_occurred": True,
                       "error_message": "database is locked"}]
            write_runs(folder, SAVE, "postgres_0", [save_run(1.0), failed, save_run(1.0)])
            rows, missed = bench_table.table(folder)
            self.assertEqual(rows[0][2], "failed")
            self.assertEqual(missed, 1)

    def test_a_skipped_kind_is_shown_and_not_missed(self):
        with tempfile.TemporaryDirectory() as folder:
            skipped = [{"name": "WriteLoadRequest/postgres:1", "run_type": "iteration", "error_occurred": True,
                        "error_message": "skipped: no server"}]
            write_runs(folder, SAVE, "postgres_1", [skipped] * 2)
            rows, missed = bench_table.table(folder)
            self.assertEqual(rows[0][2], "skipped")
            self.assertEqual(missed, 0)

    def test_a_pair_is_timed_against_its_bare_run_by_run(self):
        with tempfile.TemporaryDirectory() as folder:
            runs = [[{"name": "BM_PrefixSearch/postgres:0", "run_type": "iteration", "real_time": path},
                     {"name": "BM_BarePrefixSearch/postgres:0", "run_type": "iteration", "real_time": bare}]
                    for path, bare in ((2.0, 1.0), (3.0, 1.0), (6.0, 2.0))]
            write_runs(folder, "prefix_search_bench", "postgres_0", runs)
            rows, _ = bench_table.table(folder)
            prefix = [r for r in rows if r[0] == "prefix LIKE, 200,000 items"]
            self.assertEqual((prefix[0][2], prefix[0][3]), ("3.00", "3.00"))

    def test_the_load_floor_takes_its_runs_median_and_slowest(self):
        cases = [([60, 55, 52], "yes"), ([60, 45, 42], "NO"), ([60, 55, 39], "NO")]
        for rates, met in cases:
            with self.subTest(rates), tempfile.TemporaryDirectory() as folder:
                runs = [[{"name": "BM_OneLoad/postgres:0", "run_type": "iteration", "real_time": 1.0,
                          "time_x_bare": 1.5, "loads_per_s": rate}] for rate in rates]
                write_runs(folder, "one_load_bench", "postgres_0", runs)
                rows, _ = bench_table.table(folder)
                floor = [r for r in rows if r[0].endswith("loads_per_s")]
                self.assertEqual(floor[0][5], met, floor)

    def test_the_main_thread_swap_is_held_to_its_milliseconds(self):
        cases = [([9.0, 12.0, 19.0], "ms", "yes"), ([9.0, 17.0, 18.0], "ms", "NO"), ([9e6, 9e6, 21e6], "ns", "NO")]
        for times, unit, met in cases:
            with self.subTest(times), tempfile.TemporaryDirectory() as folder:
                runs = [[{"name": "BM_RefreshExchange/postgres:1", "run_type": "iteration", "real_time": t,
                          "time_unit": unit, "time_x_bare": 0.2}] for t in times]
                write_runs(folder, "board_refresh_bench", "postgres_1", runs)
                rows, missed = bench_table.table(folder)
                swap = [r for r in rows if r[0].startswith("board refresh, main-thread swap")]
                self.assertEqual(swap[0][5], met, swap)
                self.assertEqual(missed, 0 if met == "yes" else 1)

    def test_the_grid_memory_is_held_to_its_share_of_the_raw_values(self):
        cases = [([1.20, 1.29, 1.30], "yes"), ([1.20, 1.35, 1.40], "NO"), ([1.20, 1.25, 1.70], "NO"),
                 ([None, None, None], "NO")]
        for shares, met in cases:
            with self.subTest(shares), tempfile.TemporaryDirectory() as folder:
                runs = [[dict({"name": "BM_FirstOpen/postgres:0", "run_type": "iteration", "real_time": 300.0,
                               "ratio": 1.2}, **({} if s is None else {"memory_x_raw": s}))] for s in shares]
                write_runs(folder, "large_grid_bench", "postgres_0", runs)
                rows, missed = bench_table.table(folder)
                memory = [r for r in rows if r[0].startswith("grid memory per row")]
                self.assertEqual(memory[0][5], met, memory)
                self.assertEqual(missed, 0 if met == "yes" else 1)


if __name__ == "__main__":
    unittest.main()
