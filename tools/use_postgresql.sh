#!/usr/bin/env bash
# Points an installation at a PostgreSQL server:
#   use_postgresql.sh ROOT HOST[:PORT]/DATABASE USER
# creates the schema there and, when the installation has kept its data in its SQLite file so far,
# copies its rows into the server's database, table by table, in one run; a database that holds rows
# already is refused and left as it is. Only then are the definition file and the ini switched. A run
# stopped after the copy was made is finished by running it again (the copy finds its own rows there,
# as long as the SQLite file has not changed since).
# The password is never an argument: libpq takes it from PGPASSWORD or from the password file
# (~/.pgpass, or PGPASSFILE), which must be readable by its owner only.
set -euo pipefail
usage() { echo "usage: ./run.sh --postgresql HOST[:PORT]/DATABASE USER" >&2; exit 2; }
if [ $# -gt 3 ]; then
    echo "Too many arguments: the password is never given on the command line (others can read it there)." >&2
    echo "Set PGPASSWORD, or put a line host:port:database:user:password in ~/.pgpass (chmod 600)." >&2
    usage
fi
[ $# -eq 3 ] || usage
root=$1 target=$2 user=$3
src="$(cd "$(dirname "$0")/.." && pwd)"

[[ $target =~ ^([A-Za-z0-9._-]+)(:([0-9]+))?/([A-Za-z_][A-Za-z0-9_]*)$ ]] || usage
host=${BASH_REMATCH[1]} port=${BASH_REMATCH[3]:-5432} database=${BASH_REMATCH[4]}
[[ $user =~ ^[A-Za-z_][A-Za-z0-9_.-]*$ ]] || usage

passfile=${PGPASSFILE:-$HOME/.pgpass}
if [ -z "${PGPASSWORD:-}" ] && [ -f "$passfile" ] && [ -n "$(find "$passfile" -perm /077)" ]; then
    echo "$passfile can be read by others: chmod 600 it first" >&2
    exit 2
fi

ini="$root/ini/sovrane.ini"
tool="$src/build/apps/dbcopy/sovrane_dbcopy"
# The value of a key of the ini's GENERAL section, and a copy of the ini with keys set.
ini_tool() {
    python3 - "$@" <<'PY'
import re, sys
mode, path = sys.argv[1], sys.argv[2]
raw = open(path, "rb").read()
try:
    text, enc = raw.decode("utf-8"), "utf-8"
except UnicodeDecodeError:
    text, enc = raw.decode("cp1255"), "cp1255"
lines = text.splitlines(keepends=True)
def general():
    inside = False
    for i, line in enumerate(lines):
        s = line.strip()
        if s.startswith("["):
            inside = s[1:s.find("]")].strip().lower() == "general"
        elif inside and "=" in s and not s.startswith(";"):
            yield i, s.split("=", 1)[0].strip().lower(), s.split("=", 1)[1].strip()
if mode == "get":
    print(next((v for _, k, v in general() if k == sys.argv[3].lower()), ""))
    sys.exit(0)
wanted = dict(a.split("=", 1) for a in sys.argv[4:])
done = set()
for i, k, _ in list(general()):
    for name, value in wanted.items():
        if k == name.lower() and name not in done:
            lines[i] = f"{name}={value}\n"
            done.add(name)
missing = [f"{n}={v}\n" for n, v in wanted.items() if n not in done]
at = next((i + 1 for i, l in enumerate(lines) if l.strip().lower().startswith("[general")), None)
if missing:
    if at is None:
        lines = ["[GENERAL]\n"] + missing + lines
    else:
        lines[at:at] = missing
open(sys.argv[3], "wb").write("".join(lines).encode(enc))
PY
}
definition_value() { sed -n "s/^$2=//Ip" "$1" | head -n 1 | tr -d '\r'; }

current=$(ini_tool get "$ini" db_def)
current=${current:-$root/db/sovrane.udl}
provider=$(definition_value "$current" Provider)
wanted="$host:$port/$database as $user"
if [ "${provider^^}" = PGSQL ]; then
    have="$(definition_value "$current" "Data Source")/$(definition_value "$current" "Initial Catalog") as $(definition_value "$current" "User ID")"
    if [ "$have" = "$wanted" ]; then
        echo "The installation works on $wanted already." >&2
        exit 0
    fi
    echo "The installation works on the server $have already; it is moved only from its SQLite file." >&2
    exit 2
fi

udl="$root/db/sovrane-pgsql.udl"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'Provider=PGSQL\nData Source=%s:%s\nInitial Catalog=%s\nUser ID=%s\n' \
    "$host" "$port" "$database" "$user" >"$work/sovrane.udl"
ini_tool set "$ini" "$work/sovrane.ini" "db_def=$work/sovrane.udl" \
    "db_Sql_Trn=$root/data/sql/pgsql.trn"

sqlite=$(definition_value "$current" "Data Source")
if [ -s "$sqlite" ]; then
    echo "Copying $sqlite to $wanted ..." >&2
    "$tool" "$work/sovrane.ini" "$sqlite"
else
    "$tool" "$work/sovrane.ini"
fi
cp "$work/sovrane.udl" "$udl"
ini_tool set "$ini" "$ini" "db_def=$udl" "db_Sql_Trn=$root/data/sql/pgsql.trn"
echo "The installation now works on $wanted; its SQLite file stays as it was, unused." >&2
