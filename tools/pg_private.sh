#!/usr/bin/env bash
# A private PostgreSQL server in a temporary folder, listening on loopback only.
#   pg_private.sh start DIR   prints the connection text for SOVRANE_TEST_PG; a server made in DIR
#                             before and stopped since starts again, on the same port, with its data
#   pg_private.sh stop DIR
set -euo pipefail
cmd=$1 dir=$2
bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
run_as=()
if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$dir"
    run_as=(runuser -u postgres --)
fi

case "$cmd" in
start)
    again=false
    if [ -f "$dir/port" ]; then
        again=true
        port=$(cat "$dir/port")
    else
        port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
        "${run_as[@]}" "$bindir/initdb" -D "$dir/data" -U sovrane --auth=trust -E UTF8 >/dev/null
    fi
    "${run_as[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c max_connections=300" start >/dev/null
    if ! $again; then
        "${run_as[@]}" "$bindir/createdb" -h 127.0.0.1 -p "$port" -U sovrane sovrane_test
        "${run_as[@]}" "$bindir/psql" -h 127.0.0.1 -p "$port" -U sovrane -d sovrane_test -q \
            -c "CREATE EXTENSION IF NOT EXISTS citext" >/dev/null
        echo "$port" >"$dir/port"
    fi
    echo "host=127.0.0.1;port=$port;dbname=sovrane_test;user=sovrane"
    ;;
stop)
    [ -d "$dir/data" ] && "${run_as[@]}" "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
    ;;
esac
