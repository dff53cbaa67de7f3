#!/usr/bin/env python3
# The table of bench/run.sh: reads the JSON results in the folder given (<program>.<kind>.<run>.json,
# one file per run of a program) and prints each path's ratio to its bare baseline, the median and the
# worst of its runs, beside its goal; exits 1 when a goal is missed or a benchmark failed.
#
# A path meets its goal when the median of its runs is within the goal and its worst run within
# WORST_SLACK times the goal: one slow run on a busy machine does not fail it, a path slow in most
# runs, or far off in one, does. A throughput floor is read the same way, turned round.
import glob, json, statistics, sys

WORST_SLACK = 1.25

# program/benchmark -> the path it measures and its goal: the time ratio to the bare SQL at most. The
# ratio is the counter "time_x_bare" (medians of rounds) or, for a first open, "ratio".
goals = {
    "ship_dock_prices_bench/BM_CalcShipDockPrices": ("docket price run, 5,000 dockets", 2.0),
    "one_load_bench/BM_OneLoad": ("one load, 200 loads", 2.0),
    "uninvoiced_bench/BM_RecalcCustShdDebit": ("open debit of 1,000 customers", 3.0),
    "periodic_invoicing_bench/BM_PeriodicInvoicing": ("periodic invoicing, 20,000 dockets", 3.0),
    "truck_status_bench/BM_AdvanceTruckStatus": ("truck status advance", 2.0),
    "code_lookup_bench/BM_CodeEditLookup": ("code lookup, 200,000 rows", 1.5),
    "large_grid_bench/BM_LookupColumnRead": ("lookup column, 100,000 rows", 2.0),
    "large_grid_bench/BM_FirstOpen": ("grid first open and scroll", 1.5),
    "large_grid_bench/BM_GridReopenAndScroll": ("grid re-open and scroll", 1.5),
    "plan_refresh_bench/BM_PlanRefresh": ("plan refresh, 1,000 orders and 300 trucks", 2.0),
    # The process's first refresh, shown without a goal: it opens the worker's connection and reads
    # the settings, value tables and time frames that later refreshes find kept.
    "plan_refresh_bench/BM_FirstRefresh": ("plan refresh, first of the process", None),
    "board_refresh_bench/BM_RefreshWorker": ("board refresh on its worker, 1,000 orders and 300 trucks", 1.5),
    # A whole day's scan recalculates the plan about 200 times in memory, against one refresh's reads.
    "plan_scan_bench/BM_PlanScan": ("plan scan over a day, 150 orders and 60 trucks", 8.0),
    "shd_view_bench/BM_FirstOpen": ("docket view first open, 100,000 dockets", 2.0),
    "shd_view_bench/BM_ApplyRange": ("docket view apply range, 100,000 dockets", 2.0),
    "order_save_bench/WriteCustomerOrder": ("order save, 20 lines", 2.0),
    "load_request_save_bench/WriteLoadRequest": ("load request save", 2.0),
    "stock_counts_bench/BM_RefreshInventory": ("stock count, refresh inventory over a year", 2.0),
}
# Paths measured as a benchmark of their own beside a bare one in the same program: the ratio is the
# path's real time to the bare one's, kind by kind.
pairs = {"prefix_search_bench/BM_PrefixSearch": ("BM_BarePrefixSearch", "prefix LIKE, 200,000 items", None)}
# Throughputs that must reach a floor on one kind: counter, floor, kind.
floors = {"one_load_bench/BM_OneLoad": ("loads_per_s", 50.0, "SQLite")}
# Times that must stay under a ceiling in milliseconds on every kind, whatever their ratio: what, ceiling.
ceilings = {"board_refresh_bench/BM_RefreshExchange": ("board refresh, main-thread swap (ms)", 16.0)}
# Counters that must stay under a ceiling on every kind: counter, what, ceiling.
counter_ceilings = {
    "large_grid_bench/BM_FirstOpen": ("memory_x_raw", "grid memory per row, 100,000 rows, to its raw values", 1.3)
}


def program_of(path):
    return path.split("/")[-1].split(".")[0]


def ratios_of(folder):
    """(program/benchmark, kind) -> {"ratios": [...], "counters": {name: [...]}, "notes": [...],
    "errors": [...]}, gathered over every run's file."""
    found = {}
    for f in sorted(glob.glob(folder + "/*.json")):
        program = program_of(f)
        results = [b for b in json.load(open(f)).get("benchmarks", []) if b.get("run_type") != "aggregate"]
        times = {b["name"]: b.get("real_time") for b in results if not b.get("error_occurred")}
        for b in results:
            base = b["name"].split("/")[0]
            key = program + "/" + base
            pair = pairs.get(key)
            if pair and not b.get("error_occurred") and "time_x_bare" not in b:
                bare = times.get(b["name"].replace(base, pair[0], 1))
                if bare:
                    b["time_x_bare"] = b["real_time"] / bare
            kind = "PostgreSQL" if "postgres:1" in b["name"] else "SQLite" if "postgres:0" in b["name"] else "-"
            entry = found.setdefault((key, kind), {"ratios": [], "counters": {}, "notes": [], "errors": []})
            if b.get("error_occurred"):
                entry["errors"].append(b.get("error_message", ""))
                continue
            ratio = b.get("time_x_bare", b.get("ratio"))
            if ratio is None:
                continue
            entry["ratios"].append(ratio)
            if "real_time" in b:
                scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}.get(b.get("time_unit", "ns"), 1e-6)
                entry.setdefault("ms", []).append(b["real_time"] * scale)
            for name, value in b.items():
                if isinstance(value, (int, float)) and not isinstance(value, bool):
                    entry["counters"].setdefault(name, []).append(value)
            per = [(k, v) for k, v in b.items() if k.startswith("stmts_per_")]
            bare = [v for k, v in b.items() if k.startswith("bare_stmts_per_")]
            if per and bare:
                entry["notes"].append("statements per %s: %.1f, bare %.1f" % (per[0][0][len("stmts_per_"):],
                                                                            per[0][1], bare[0]))
    return found


def table(folder):
    """The table's rows and how many goals were missed or benchmarks failed."""
    rows, missed = [], 0
    for (key, kind), entry in ratios_of(folder).items():
        errors = [e for e in entry["errors"] if "skipped" not in e]
        if entry["errors"] and not errors and not entry["ratios"]:
            rows.append((key, kind, "skipped", "", "", "", ""))
            continue
        if errors:
            rows.append((key, kind, "failed", "", "", "", errors[0][:60]))
            missed += 1
            continue
        ratios = entry["ratios"]
        if not ratios:
            continue
        path, goal = goals.get(key) or (pairs[key][1:] if key in pairs else (key, None))
        median, worst = statistics.median(ratios), max(ratios)
        met = ""
        if goal is not None:
            met = "yes" if median <= goal and worst <= goal * WORST_SLACK else "NO"
            missed += met == "NO"
        runs = "" if len(ratios) == 1 else "%d runs" % len(ratios)
        note = "; ".join(n for n in (runs, entry["notes"][0] if entry["notes"] else "") if n)
        rows.append((path, kind, "%.2f" % median, "%.2f" % worst, "" if goal is None else "<= %.1f" % goal, met,
                     note))
        if key in floors:
            counter, floor, on = floors[key]
            values = entry["counters"].get(counter)
            if kind == on and values:
                low = min(values)
                ok = statistics.median(values) >= floor and low >= floor / WORST_SLACK
                missed += 0 if ok else 1
                rows.append((path + ", " + counter, kind, "%.0f" % statistics.median(values), "%.0f" % low,
                             ">= %.0f" % floor, "yes" if ok else "NO", ""))
        if key in ceilings and entry.get("ms"):
            what, ceiling = ceilings[key]
            times = entry["ms"]
            ok = statistics.median(times) <= ceiling and max(times) <= ceiling * WORST_SLACK
            missed += 0 if ok else 1
            rows.append((what, kind, "%.1f" % statistics.median(times), "%.1f" % max(times), "<= %.0f" % ceiling,
                         "yes" if ok else "NO", ""))
        if key in counter_ceilings:
            counter, what, ceiling = counter_ceilings[key]
            values = entry["counters"].get(counter)
            ok = bool(values) and statistics.median(values) <= ceiling and max(values) <= ceiling * WORST_SLACK
            missed += 0 if ok else 1
            rows.append((what, kind, "%.2f" % statistics.median(values) if values else "missing",
                         "%.2f" % max(values) if values else "", "<= %.1f" % ceiling, "yes" if ok else "NO", ""))
    return rows, missed


def main(folder):
    rows, missed = table(folder)
    header = ("path", "kind", "median", "worst", "goal", "met", "")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "  ".join(str(v).ljust(widths[i]) for i, v in enumerate(r)).rstrip()
    print(line(header))
    for r in rows:
        print(line(r))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
