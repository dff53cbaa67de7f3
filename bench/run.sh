#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all, on SQLite and on a private PostgreSQL server
# started on loopback for this run only, then prints one table: each path's time as a ratio to its
# bare baseline measured in the same run, the median and the worst of SOVRANE_BENCH_RUNS runs of each
# program (5 unless set), its goal and whether it is met (bench/bench_table.py). Exits non-zero when a
# goal is missed or a benchmark fails.
#   bench/run.sh [benchmark name ...]   only those programs (e.g. truck_status_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SOVRANE_BENCH_BUILD:-build-rel}
jobs=${SOVRANE_BENCH_JOBS:-2}
rounds=${SOVRANE_BENCH_RUNS:-5}

[ -f "$build/build.ninja" ] ||
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOVRANE_BENCH=ON >/dev/null

if [ $# -gt 0 ]; then
    benches=("$@")
else
    benches=()
    for src in bench/*_bench.cpp; do
        benches+=("$(basename "$src" .cpp)")
    done
fi
cmake --build "$build" -j"$jobs" --target "${benches[@]}"

# The runs need a PostgreSQL server: without one named, this script runs again under a private one.
[ -n "${SOVRANE_TEST_PG:-}" ] || exec tools/with_pg.sh bench/run.sh "$@"

out=$(mktemp -d /tmp/sovrane-bench.XXXXXX)
trap 'rm -rf "$out"' EXIT

failed=0
for b in "${benches[@]}"; do
    exe=$(find "$build/bench" -maxdepth 1 -type f -name "$b" | head -n 1)
    [ -n "$exe" ] || { echo "$b was not built" >&2; failed=1; continue; }
    # One kind per process, so a first open is the process's first on its kind.
    names=$("$exe" --benchmark_list_tests=true)
    if [[ "$names" == *postgres:* ]]; then
        runs=("postgres:0" "postgres:1")
    else
        runs=(".")
    fi
    for ((round = 1; round <= rounds; round++)); do
        for filter in "${runs[@]}"; do
            echo "running $b ($filter), $round of $rounds" >&2
            if ! "$exe" --benchmark_filter="$filter" --benchmark_format=json \
                --benchmark_out="$out/$b.${filter//[:.]/_}.$round.json" --benchmark_out_format=json >/dev/null; then
                echo "$b failed" >&2
                failed=1
            fi
        done
    done
done

status=0
python3 bench/bench_table.py "$out" || status=$?
[ $failed -eq 0 ] || status=1
exit $status
