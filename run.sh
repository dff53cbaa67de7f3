#!/usr/bin/env bash
# Installs what is missing, builds, prepares a self-contained installation under var/ and starts
# Dravik on the embedded SQLite database, with Pellux beside it.
#   ./run.sh --postgresql HOST[:PORT]/DATABASE USER
# first moves the installation to that PostgreSQL server (tools/use_postgresql.sh: the schema, and the
# rows of its SQLite file); later runs need no option and take the program arguments. The password
# comes from PGPASSWORD or ~/.pgpass, never from the command line.
set -euo pipefail
cd "$(dirname "$0")"
server=()
if [ "${1:-}" = --postgresql ]; then
    [ $# -ge 3 ] || { echo "usage: ./run.sh --postgresql HOST[:PORT]/DATABASE USER" >&2; exit 2; }
    # Anything more would reach both programs as an argument, a password too, for anyone to read.
    if [ $# -gt 3 ]; then
        echo "Too many arguments: the password is never given on the command line (others can read it there)." >&2
        echo "Set PGPASSWORD, or put a line host:port:database:user:password in ~/.pgpass (chmod 600);" >&2
        echo "program arguments go to a later ./run.sh without --postgresql." >&2
        echo "usage: ./run.sh --postgresql HOST[:PORT]/DATABASE USER" >&2
        exit 2
    fi
    server=("$2" "$3")
    shift 3
fi
tools/install_deps.sh
tools/build.sh

root="$PWD/var"
tools/prepare_install.sh "$root"
if [ ${#server[@]} -gt 0 ]; then
    tools/use_postgresql.sh "$root" "${server[@]}"
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [[ " $* " != *" -platform "* ]]; then
    cat >&2 <<MSG
No display is available, so Dravik's window cannot open.
Run it under a virtual display:   xvfb-run -a ./run.sh
(-platform offscreen suits Pellux only: Dravik would wait at its login, which nobody can answer)
MSG
    exit 2
fi

export SOVRANE_ROOT="$root"
pellux_pid=""
# The server, and an instance of it that it started again by itself (on the same ini file).
stop_pellux() {
    [ -z "$pellux_pid" ] || kill "$pellux_pid" 2>/dev/null || true
    local d
    for d in /proc/[0-9]*; do
        case "$(tr '\0' ' ' <"$d/cmdline" 2>/dev/null)" in
        *"apps/pellux/pellux $root/ini/pellux.ini "*) kill "${d#/proc/}" 2>/dev/null || true ;;
        esac
    done
    return 0
}
trap stop_pellux EXIT
if [ -x build/apps/pellux/pellux ]; then
    build/apps/pellux/pellux "$root/ini/pellux.ini" "$@" >>"$root/log/pellux.out" 2>&1 &
    pellux_pid=$!
fi
status=0
build/apps/dravik/dravik "$root/ini/sovrane.ini" "$@" || status=$?
exit $status
