#!/usr/bin/env bash
# The regional run on a private PostgreSQL server started on loopback for this run only (or on the
# server SOVRANE_TEST_PG names), built in the benchmarks' Release folder:
#   bench/regional/run.sh [--plants N] [--clients M] [--seconds S] [--kill K] [--no-baseline] [--keep]
set -euo pipefail
cd "$(dirname "$0")/../.."
top=$PWD
build=${SOVRANE_BENCH_BUILD:-build-rel}
jobs=${SOVRANE_BENCH_JOBS:-2}

[ -f "$build/build.ninja" ] ||
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOVRANE_BENCH=ON >/dev/null
cmake --build "$build" -j"$jobs" --target regional_bench

pgdir=""
cleanup() {
    if [ -n "$pgdir" ]; then
        "$top"/tools/pg_private.sh stop "$pgdir" || true
        rm -rf "$pgdir"
    fi
}
trap cleanup EXIT
if [ -z "${SOVRANE_TEST_PG:-}" ]; then
    pgdir=$(mktemp -d /tmp/sovrane-pg.XXXXXX)
    SOVRANE_TEST_PG=$("$top"/tools/pg_private.sh start "$pgdir")
    export SOVRANE_TEST_PG
fi
"$build/bench/regional_bench" "$@"
