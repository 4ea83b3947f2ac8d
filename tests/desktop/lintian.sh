#!/usr/bin/env bash
# Runs lintian, Debian's own package checker, on the package in DEB_DIR. Any
# error or warning fails the test, and so does an override that no longer
# matches anything; information and pedantic tags are printed for the log.
#
#   lintian.sh DEB_DIR
set -euo pipefail

deb_dir=$1
debs=("$deb_dir"/linfunc_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no package in $deb_dir" >&2; exit 1; }

# lintian keeps a cache under the home folder; give it one in the build tree.
home="$deb_dir/lintian-home"
rm -rf "$home"
mkdir -p "$home/tmp"
# Debian 13's lintian runs appstreamcli validate-tree over the package,
# which the desktop_metainfo_tree_validates test runs over the same tree,
# pedantic, and judges knowing the project has no homepage (appstream.sh).
# Debian 12's knows no such tag, and refuses to suppress it.
suppress=()
if lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1; then
    suppress=(--suppress-tags appstream-metadata-validation-failed)
fi
status=0
HOME="$home" XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config" TMPDIR="$home/tmp" \
    lintian --no-cfg --fail-on error,warning --display-info --pedantic "${suppress[@]}" \
    "${debs[@]}" >"$home/lintian.log" 2>&1 || status=$?
cat "$home/lintian.log"
if grep -E '^[EWIPX]: .*: (unused-override|mismatched-override)' "$home/lintian.log" >/dev/null; then
    echo "FAIL: a lintian override matches nothing any more; remove it" >&2
    exit 1
fi
[ "$status" -eq 0 ] || { echo "FAIL: lintian found errors or warnings (exit $status)" >&2; exit 1; }
echo "lintian: no error, no warning"
