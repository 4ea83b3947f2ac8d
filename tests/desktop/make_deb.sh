#!/usr/bin/env bash
# Wraps this build into a Debian package with cpack, in a folder of its own
# that holds nothing else, for the lintian and package tests.
#
#   make_deb.sh BUILD_DIR CPACK_COMMAND OUT_DIR
set -euo pipefail

build_dir=$1
cpack=$2
out=$3

rm -rf "$out"
mkdir -p "$out"
"$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
rm -rf "$out/_CPack_Packages"
debs=("$out"/linfunc_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: cpack made no .deb" >&2; exit 1; }
echo "${debs[@]}"
