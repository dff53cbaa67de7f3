#!/usr/bin/env bash
# Builds everything and runs every test: on SQLite, and on a private PostgreSQL server started on
# loopback for this run only.
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD
tools/install_deps.sh
tools/build.sh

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
    if SOVRANE_TEST_PG=$(tools/pg_private.sh start "$pgdir"); then
        export SOVRANE_TEST_PG
    else
        echo "PostgreSQL could not be started: tests run on SQLite only" >&2
        exit 1
    fi
fi

# Test lists are taken when ctest runs and kept per database kind (tools/list_suites.py).
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
