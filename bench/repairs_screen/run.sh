#!/usr/bin/env bash
# The repairs screen's benchmark: page changes, searches and scrolling of the
# repairs list in headless Chromium through the loopback test host, on the
# generated shop of 300 and of 100 000 repairs, in day and in night
# (bench/repairs_screen/repairsScreen.test.ts). It prints its report lines; a
# benchmark: no time limit is asserted.
#
#   bench/repairs_screen/run.sh
#
#   TOLVANE_TESTHOST        the test host (default build/default/src/shell/tolvane-testhost)
#   TOLVANE_SHOP_FILL       the shop filler (default build/default/bench/tolvane-shop-fill)
#   TOLVANE_BENCH_REPAIRS   the shop sizes, comma separated (default 300,100000)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../../frontend"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! TOLVANE_E2E_WORKERS=1 npx vitest run --config vitest.e2e.config.ts \
    --dir ../bench/repairs_screen --retry 0 >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
grep -o 'bench repairs screen .*' "$log"
