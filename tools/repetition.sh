#!/usr/bin/env bash
# The repetition measure of the product code: pairs of places that share six or more lines (the same
# lines, or lines of the same shape), per thousand lines of code, and how many of them are identical
# to the letter. Tests, benchmarks and the test-support library are not counted.
#   repetition.sh [TREE] [FOLDER ...]    TREE defaults to this checkout; FOLDERs narrow the count
# Needs the `duplicates` command.
set -euo pipefail
tree=$(cd "${1:-$(dirname "$0")/..}" && pwd)
shift || true
work=$(mktemp -d /tmp/repetition.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$tree"
git ls-files -co --exclude-standard -- "${@:-.}" | grep -E '\.(cpp|h)$' |
    grep -vE '(^|/)tests/|^bench/|^testsupport/' >"$work/files" || true
mkdir "$work/tree"
tar cf - -T "$work/files" | (cd "$work/tree" && tar xf -)
lines=$(cd "$work/tree" && cat $(cat "$work/files") | wc -l)
head=$(cd "$work/tree" && duplicates --seconds 600 --most 1 | head -1)
pairs=$(sed -E 's/^([0-9]+) pairs.*/\1/;t;s/.*/0/' <<<"$head")
shape=$(sed -nE 's/.*\(([0-9]+) by shape alone.*/\1/p' <<<"$head")
shape=${shape:-0}
awk -v p="$pairs" -v s="$shape" -v l="$lines" 'BEGIN {
    printf "lines %d\npairs %d\nper thousand lines %.2f\nidentical pairs %d\n", l, p, l ? p * 1000 / l : 0, p - s }'
