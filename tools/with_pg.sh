#!/usr/bin/env bash
# Runs a command with SOVRANE_TEST_PG naming a PostgreSQL server: the one it names already, else a
# private server on loopback started for this command only and stopped after it.
#   with_pg.sh COMMAND [ARGUMENT ...]
set -euo pipefail
[ -z "${SOVRANE_TEST_PG:-}" ] || exec "$@"
tools=$(cd "$(dirname "$0")" && pwd)
pgdir=$(mktemp -d /tmp/sovrane-pg.XXXXXX)
cleanup() {
    "$tools"/pg_private.sh stop "$pgdir" || true
    rm -rf "$pgdir"
}
trap cleanup EXIT
if ! SOVRANE_TEST_PG=$("$tools"/pg_private.sh start "$pgdir"); then
    echo "PostgreSQL could not be started" >&2
    exit 1
fi
export SOVRANE_TEST_PG
"$@"
