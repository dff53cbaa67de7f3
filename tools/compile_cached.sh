#!/usr/bin/env bash
# The compiler launcher of every build folder: runs the compiler through the compiler cache.
#   compile_cached.sh <ccache> <compiler> <arguments...>
#
# A precompiled header differs from one compile to the next even from the same headers, and an object
# built on it is cached under the header's bytes, so no object built on it would ever be found again
# from another folder. Each precompiled header therefore gets a checksum file beside it, made from
# what it was built from (the compile line without the folder, every header it read and their
# contents), which the cache reads in its place. The header's old file is removed before it is made
# again: the compiler would otherwise read it back as one of its own inputs.
out=""
prev=""
for a in "$@"; do
    [ "$prev" = "-o" ] && out=$a
    prev=$a
done
case "$out" in
*.gch)
    rm -f -- "$out" "$out.sum"
    "$@" || exit
    exec python3 "$(dirname "$0")/pch_sum.py" "$out" "$@"
    ;;
*)
    exec "$@"
    ;;
esac
