#!/usr/bin/env bash
# The dashboard page's load benchmark: dashboard.html from navigation start to
# its readiness mark in headless Chromium through the loopback test host,
# median of five loads, beside the size of the scripts it fetched on its way
# (its boot chunk and what that imports, decoded and as sent).
#
#   bench/dashboard_load/run.sh
#
#   TOLVANE_TESTHOST   the test host (default build/default/src/shell/tolvane-testhost)
#
# It runs the report of the browser tests (tests/e2e/browser/pages.test.ts)
# and prints its line. A benchmark: no time limit is asserted.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! TOLVANE_E2E_WORKERS=1 npm --prefix frontend run e2e -- pages.test.ts \
    -t 'reports how long dashboard.html takes' >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
grep -o 'bench dashboard.html .*' "$log"
