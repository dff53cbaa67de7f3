#!/usr/bin/env bash
# Builds everything and runs every test: on SQLite, and on a private PostgreSQL server started on
# loopback for this run only.
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD
tools/install_deps.sh
tools/build.sh

# Test lists are taken when ctest runs and kept per database kind (tools/list_suites.py). Two tests per
# core: a database test spends much of its time waiting on the server's answers, and one per core left
# a 2-core machine idle two thirds of the time.
cd build
exec "$top"/tools/with_pg.sh ctest --output-on-failure --parallel "$((2 * $(nproc)))" --timeout 600 "$@"
