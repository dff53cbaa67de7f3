#!/usr/bin/env bash
# Lays out an installation folder: ini files, database definition file, data files, log folder.
# Existing files are kept, so a user's settings survive the next ./run.sh; an existing ini only gains
# the sections and keys a later version ships.
set -euo pipefail
root=$1
src="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$root"/{ini,db,log,data,pictures,reports,exchange}

# Shipped read-only data files (SQL translation files per database kind) are refreshed.
cp -r "$src"/data/. "$root/data/" 2>/dev/null || true
rm -rf "$root/data/install"
# The helper that drives the spreadsheet program for the laboratory's workbooks.
cp "$src/platform/calc_helper.py" "$root/data/"

# Files the programs rewrite (translation, fonts, shortcuts) are copied only when missing.
cp -rn "$src"/data/install/files/. "$root/ini/"
# The default report project, kept once a user has designed it.
cp -rn "$src"/data/install/reports/. "$root/reports/"

subst() { sed "s|@ROOT@|$root|g" "$1"; }
for f in sovrane.ini pellux.ini; do
    if [ -f "$root/ini/$f" ]; then
        python3 "$src/tools/merge_ini.py" <(subst "$src/data/install/$f") "$root/ini/$f"
    else
        subst "$src/data/install/$f" >"$root/ini/$f"
    fi
done
# A new installation: its first start creates the embedded database. Later, a missing database file
# stops the programs instead of coming back empty.
if [ ! -f "$root/db/sovrane.udl" ]; then
    subst "$src/data/install/sovrane.udl" >"$root/db/sovrane.udl"
    [ -f "$root/db/sovrane.db" ] || touch "$root/db/sovrane.db.new"
fi
