#!/usr/bin/env bash
# The regional run on a private PostgreSQL server started on loopback for this run only (or on the
# server SOVRANE_TEST_PG names), built in the benchmarks' Release folder:
#   bench/regional/run.sh [--plants N] [--clients M] [--seconds S] [--kill K] [--no-baseline] [--keep]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${SOVRANE_BENCH_BUILD:-build-rel}
jobs=${SOVRANE_BENCH_JOBS:-2}

[ -f "$build/build.ninja" ] ||
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOVRANE_BENCH=ON >/dev/null
cmake --build "$build" -j"$jobs" --target regional_bench

exec tools/with_pg.sh "$build/bench/regional_bench" "$@"
