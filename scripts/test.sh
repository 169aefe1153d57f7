#!/usr/bin/env bash
# Sets up, builds, then runs every test suite and fails when any of them
# fails or is missing:
#   ctest    the C++ unit and integration tests (CTest; the desktop test runs as its own suite)
#   vitest   the front end's unit tests (npm --prefix frontend test)
#   e2e      the browser tests against the loopback test host
#            (npm --prefix frontend run e2e)
#   desktop  the desktop test of the real program under Xvfb
#            (tests/e2e/desktop/run.sh)
#   asan     the C++ tests again, built with AddressSanitizer and
#            UndefinedBehaviorSanitizer (scripts/asan.sh)
#
# TOLVANE_ONLY="ctest vitest" (spaces or commas) runs only the named suites.
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo_root"

all_suites=(ctest vitest e2e desktop asan)
# Upper bound for one suite, generous enough for a machine of two cores (the
# sanitizer suite compiles everything once more); the whole run must stay far
# below CI's limit.
suite_timeout="${TOLVANE_SUITE_TIMEOUT:-25m}"

suites=("${all_suites[@]}")
if [[ -n ${TOLVANE_ONLY:-} ]]; then
    read -r -a suites <<<"${TOLVANE_ONLY//,/ }"
    for suite in "${suites[@]}"; do
        [[ " ${all_suites[*]} " == *" $suite "* ]] || {
            echo "test: unknown suite '$suite' in TOLVANE_ONLY (known: ${all_suites[*]})" >&2
            exit 2
        }
    done
    ((${#suites[@]} > 0)) || {
        echo "test: TOLVANE_ONLY names no suite" >&2
        exit 2
    }
    echo "test: TOLVANE_ONLY set, running only: ${suites[*]}"
fi

run_start=$SECONDS
# Set-up (Debian and npm packages) and build are timed apart: on a fresh
# machine the set-up alone can take minutes.
echo "== setup"
setup_status=0
bash scripts/setup.sh </dev/null || setup_status=$?
setup_seconds=$((SECONDS - run_start))
build_status=0
build_seconds=0
if ((setup_status == 0)); then
    echo "== setup done in $setup_seconds s"
    echo "== build"
    build_start=$SECONDS
    # build.sh runs the set-up again, which finds everything there at once.
    bash scripts/build.sh </dev/null || build_status=$?
    build_seconds=$((SECONDS - build_start))
fi
if ((setup_status != 0 || build_status != 0)); then
    echo
    echo "== summary"
    if ((setup_status != 0)); then
        printf '  %-8s %-60s %5d s\n' setup "FAILED (exit status $setup_status)" "$setup_seconds"
    else
        printf '  %-8s %-60s %5d s\n' setup passed "$setup_seconds"
        printf '  %-8s %-60s %5d s\n' build "FAILED (exit status $build_status)" "$build_seconds"
    fi
    echo "test: nothing was tested because set-up or build failed"
    echo "suites: 0 passed, ${#suites[@]} failed"
    exit 1
fi
echo "== build done in $build_seconds s"

export TOLVANE_BIN="$repo_root/build/default/src/tolvane"
export TOLVANE_TESTHOST="$repo_root/build/default/src/shell/tolvane-testhost"

# Whether frontend/package.json defines the npm script $1.
has_npm_script() {
    [[ -f frontend/package.json ]] &&
        node -e 'const s = require(process.argv[1]).scripts || {};
                 process.exit(typeof s[process.argv[2]] === "string" ? 0 : 1)' \
            "$repo_root/frontend/package.json" "$1"
}

# Prints why suite $1 cannot run, or nothing when it can.
missing_reason() {
    case "$1" in
    ctest) [[ -f build/default/CTestTestfile.cmake ]] || echo "build/default has no CTest tests" ;;
    vitest)
        if [[ ! -f frontend/package.json ]]; then
            echo "frontend/package.json not found"
        elif ! has_npm_script test; then
            echo "frontend/package.json has no \"test\" script"
        fi
        ;;
    e2e)
        if [[ ! -f frontend/package.json ]]; then
            echo "frontend/package.json not found"
        elif ! has_npm_script e2e; then
            echo "frontend/package.json has no \"e2e\" script"
        elif [[ ! -x $TOLVANE_TESTHOST ]]; then
            echo "test host not built at $TOLVANE_TESTHOST"
        fi
        ;;
    desktop)
        if [[ ! -f tests/e2e/desktop/run.sh ]]; then
            echo "tests/e2e/desktop/run.sh not found"
        elif [[ ! -x $TOLVANE_BIN ]]; then
            echo "program not built at $TOLVANE_BIN"
        fi
        ;;
    esac
}

# The command of suite $1, in the array `suite_cmd`.
suite_command() {
    case "$1" in
    ctest) suite_cmd=(ctest --preset default -j "$(nproc)" --timeout 300 --label-exclude desktop) ;;
    vitest) suite_cmd=(npm --prefix frontend test) ;;
    e2e) suite_cmd=(npm --prefix frontend run e2e) ;;
    desktop) suite_cmd=(bash tests/e2e/desktop/run.sh) ;;
    asan) suite_cmd=(bash scripts/asan.sh) ;;
    esac
}

log_dir="$repo_root/build/test-logs"
rm -rf "$log_dir"
mkdir -p "$log_dir"

# What a failed suite said about its failures, at most 45 lines, without
# colours: vitest's own account of its failures (from its "Failed Tests" or
# "Unhandled Errors" heading on) when it has one, else the lines naming a
# failed test or an error, else the suite's tail.
failure_digest() {
    local log="$log_dir/$1.log" lines
    lines="$(sed 's/\x1b\[[0-9;]*[A-Za-z]//g' "$log" |
        sed -n '/⎯ \(Failed Tests\|Unhandled Errors\|Unhandled Rejection\)/,$p' | head -n 45 || true)"
    [[ -n $lines ]] || lines="$(sed 's/\x1b\[[0-9;]*[A-Za-z]//g' "$log" |
        grep -E '(×|→|FAIL|Failed|failed|Error|error:|Timeout|timed out|Expected|Received|\[  FAILED  \]|ERROR: AddressSanitizer|runtime error)' |
        grep -vE '(^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed|0 tests failed)' | head -n 45 || true)"
    if [[ -z $lines ]]; then
        lines="$(sed 's/\x1b\[[0-9;]*[A-Za-z]//g' "$log" | tail -n 30)"
    fi
    printf '%s\n' "$lines"
}

declare -A result seconds
passed=0
failed=0
for suite in "${suites[@]}"; do
    echo
    echo "== $suite"
    reason="$(missing_reason "$suite")"
    if [[ -n $reason ]]; then
        echo "test: suite $suite is MISSING: $reason"
        result[$suite]="MISSING ($reason)"
        seconds[$suite]=0
        failed=$((failed + 1))
        continue
    fi
    start=$SECONDS
    suite_command "$suite"
    # Standard input is closed, so that no runner waits in a watch mode or
    # for a key. `timeout` puts the suite in a process group of its own, so
    # an interrupt of this script is passed on to it by hand.
    # The output is kept in $log_dir too, so that a failure can be shown
    # again, in short, next to the summary.
    timeout --kill-after=30s "$suite_timeout" "${suite_cmd[@]}" </dev/null \
        > >(tee "$log_dir/$suite.log") 2>&1 &
    child=$!
    trap 'kill -TERM "$child" 2>/dev/null; wait "$child"; exit 130' INT TERM
    status=0
    wait "$child" || status=$?
    trap - INT TERM
    seconds[$suite]=$((SECONDS - start))
    if ((status == 0)); then
        result[$suite]="passed"
        passed=$((passed + 1))
    elif ((status == 124 || status == 137)); then
        result[$suite]="FAILED (timed out after $suite_timeout)"
        failed=$((failed + 1))
    else
        result[$suite]="FAILED (exit status $status)"
        failed=$((failed + 1))
    fi
done

for suite in "${suites[@]}"; do
    if [[ ${result[$suite]} != passed && -f $log_dir/$suite.log ]]; then
        echo
        echo "== what $suite said of its failures (whole output in build/test-logs/$suite.log)"
        failure_digest "$suite"
    fi
done

echo
echo "== summary (set-up, build and tests took $((SECONDS - run_start)) s)"
printf '  %-8s %-60s %5d s\n' setup passed "$setup_seconds"
printf '  %-8s %-60s %5d s\n' build passed "$build_seconds"
for suite in "${suites[@]}"; do
    printf '  %-8s %-60s %5d s\n' "$suite" "${result[$suite]}" "${seconds[$suite]}"
done
echo "suites: $passed passed, $failed failed"
((failed == 0))
