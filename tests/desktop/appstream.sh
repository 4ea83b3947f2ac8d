#!/usr/bin/env bash
# Validates AppStream metadata with appstreamcli, pedantic and offline:
# nothing worse than an info passes, as appstreamcli itself judges, with one
# exception. AppStream 1.0 (Debian 13) warns about a component without a
# homepage; the project has none, and names none it does not own, so that
# warning alone, and only that one, is let through, and said so.
#
#   appstream.sh validate FILE | validate-tree DIR
set -euo pipefail

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
appstreamcli "$1" --pedantic --no-net "$2" >"$log" 2>&1 || status=$?
cat "$log"
[ "$status" -eq 0 ] && exit 0
# An issue line: "W: COMPONENT:LINE: TAG" (indented under the file's name
# in a tree's report).
issues=$(sed -nE 's/^[[:space:]]*([EW]): [^ ]+: ([a-z0-9-]+).*/\1 \2/p' "$log")
if [ -n "$issues" ] && [ "$(grep -cv '^W url-homepage-missing$' <<<"$issues")" -eq 0 ]; then
    echo "appstream: only url-homepage-missing, let through: the project has no homepage"
    exit 0
fi
echo "FAIL: appstreamcli $1 found warnings or errors (exit $status)" >&2
exit 1
