#!/usr/bin/env python3
# The table of bench/run.sh: reads the JSON results in the folder given (<program>.<kind>.json) and
# prints each path's ratio to its bare baseline beside its goal; exits 1 when a goal is missed or a
# benchmark failed.
import glob, json, sys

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
}
# Paths measured as a benchmark of their own beside a bare one in the same program: the ratio is the
# path's real time to the bare one's, kind by kind.
pairs = {"prefix_search_bench/BM_PrefixSearch": ("BM_BarePrefixSearch", "prefix LIKE, 200,000 items", None)}
# Throughputs that must reach a floor on one kind: counter, floor, kind.
floors = {"one_load_bench/BM_OneLoad": ("loads_per_s", 50.0, "SQLite")}

rows, missed = [], 0
for f in sorted(glob.glob(sys.argv[1] + "/*.json")):
    program = f.split("/")[-1].split(".")[0]
    results = [b for b in json.load(open(f)).get("benchmarks", []) if b.get("run_type") != "aggregate"]
    times = {b["name"]: b.get("real_time") for b in results if not b.get("error_occurred")}
    for b in results:
        pair = pairs.get(program + "/" + b["name"].split("/")[0])
        if pair and not b.get("error_occurred") and "time_x_bare" not in b:
            bare = times.get(b["name"].replace(b["name"].split("/")[0], pair[0], 1))
            if bare:
                b["time_x_bare"] = b["real_time"] / bare
        name = b["name"]
        base = name.split("/")[0]
        kind = "PostgreSQL" if "postgres:1" in name else "SQLite" if "postgres:0" in name else "-"
        key = program + "/" + base
        ratio = b.get("time_x_bare", b.get("ratio"))
        if b.get("error_occurred"):
            message = b.get("error_message", "")
            if "skipped" in message:
                rows.append((key, kind, "skipped", "", "", ""))
                continue
            rows.append((key, kind, "failed", "", "", message[:60]))
            missed += 1
            continue
        if ratio is None:
            continue
        path, goal = goals.get(key) or (pairs[key][1:] if key in pairs else (key, None))
        per = [(k, v) for k, v in b.items() if k.startswith("stmts_per_")]
        bare = [v for k, v in b.items() if k.startswith("bare_stmts_per_")]
        met = "" if goal is None else ("yes" if ratio <= goal else "NO")
        if met == "NO":
            missed += 1
        note = ""
        if per and bare:
            note = "statements per %s: %.1f, bare %.1f" % (per[0][0][len("stmts_per_"):], per[0][1], bare[0])
        rows.append((path, kind, "%.2f" % ratio, "" if goal is None else "<= %.1f" % goal, met, note))
        if key in floors:
            counter, floor, on = floors[key]
            if kind == on and counter in b:
                ok = b[counter] >= floor
                missed += 0 if ok else 1
                rows.append((path + ", " + counter, kind, "%.0f" % b[counter], ">= %.0f" % floor,
                             "yes" if ok else "NO", ""))

widths = [max(len(str(r[i])) for r in rows + [("path", "kind", "ratio", "goal", "met", "")]) for i in range(6)]
line = lambda r: "  ".join(str(v).ljust(widths[i]) for i, v in enumerate(r)).rstrip()
print(line(("path", "kind", "ratio", "goal", "met", "")))
for r in rows:
    print(line(r))
sys.exit(1 if missed else 0)
