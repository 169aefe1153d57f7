#!/usr/bin/env bash
# Sets up, builds, then runs every test suite and fails when any of them
# fails or is missing:
#   ctest    the C++ unit and integration tests (CTest, preset "asan"); the
#            desktop test runs as a suite of its own
#   vitest   the front end's unit tests (npm --prefix frontend test)
#   e2e      the browser tests against the loopback test host
#            (npm --prefix frontend run e2e)
#   desktop  the desktop test of the real program under Xvfb
#            (tests/e2e/desktop/run.sh)
#
# One build comes before the suites, timed on its own: everything they run,
# compiled once with AddressSanitizer and UndefinedBehaviorSanitizer (preset
# "asan", scripts/build_tests.sh): the unit tests, the test host with the
# front end and the shop filler of the browser tests, the program and the
# drivers of the desktop test. The browser and desktop tests thus run the
# sanitized programs too.
#
# TOLVANE_ONLY="ctest vitest" (spaces or commas) runs only the named suites,
# and builds only what they need.
# TOLVANE_RUN_BUDGET (default 85m) bounds the whole run: each build and suite
# may take what is left of it, so that a hung one still leaves the summary
# inside CI's limit whatever the machine; TOLVANE_SUITE_TIMEOUT, when set,
# bounds each suite as well.
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo_root"

all_suites=(ctest vitest e2e desktop)

# A duration as `timeout` writes it (90, 90s, 25m, 2h) in seconds.
duration_seconds() {
    local text=$1 number unit
    [[ $text =~ ^([0-9]+)([smh]?)$ ]] || {
        echo "test: '$text' is not a duration (a whole number, then s, m or h)" >&2
        exit 2
    }
    number=${BASH_REMATCH[1]}
    unit=${BASH_REMATCH[2]}
    case "$unit" in
    h) echo $((number * 3600)) ;;
    m) echo $((number * 60)) ;;
    *) echo "$number" ;;
    esac
}
run_budget="$(duration_seconds "${TOLVANE_RUN_BUDGET:-85m}")"
suite_limit=
if [[ -n ${TOLVANE_SUITE_TIMEOUT:-} ]]; then
    suite_limit="$(duration_seconds "$TOLVANE_SUITE_TIMEOUT")"
fi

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
selected() { [[ " ${suites[*]} " == *" $1 "* ]]; }

run_start=$SECONDS

# The builds and the suites' files need several gigabytes: say what the disk
# holds, so that a run that ends short of space shows it from its start.
echo "test: free disk space where the builds go: $(df -h --output=avail . | tail -n 1 | tr -d ' ')"

# CPU time of this script's waited-for children so far, in clock ticks (user
# and system): a step's CPU time is the difference around it. It counts every
# process the step waited for (compilers under ninja, test programs under
# ctest, browsers under the runner).
clock_ticks="$(getconf CLK_TCK)"
children_cpu_ticks() {
    local stat
    stat="$(</proc/$$/stat)"
    stat="${stat##*) }"
    # After the command's name the state is field 3, so cutime (16) and
    # cstime (17) are the 14th and 15th words here.
    read -r -a fields <<<"$stat"
    echo $((fields[13] + fields[14]))
}
cpu_text() { # cpu_text <ticks>
    printf '%d.%d' $(($1 / clock_ticks)) $(($1 * 10 / clock_ticks % 10))
}
run_cpu_start=$(children_cpu_ticks)

log_dir="$repo_root/build/test-logs"
rm -rf "$log_dir"
mkdir -p "$log_dir"

# The steps in the order they ran, with their result, wall time and CPU time.
declare -a steps=()
declare -A result seconds cpu

# run_step <name> <limit in seconds, empty for none> <command...>
# Runs one build or suite with standard input closed (no runner waits in a
# watch mode or for a key), its output shown and kept in $log_dir/<name>.log,
# and records its result. `timeout` puts the step in a process group of its
# own, so an interrupt of this script is passed on to it by hand.
run_step() {
    local name=$1 limit=$2
    shift 2
    local left=$((run_budget - (SECONDS - run_start)))
    if [[ -z $limit ]] || ((limit > left)); then limit=$left; fi
    steps+=("$name")
    if ((limit <= 0)); then
        result[$name]="FAILED (no time left of the run's ${run_budget} s)"
        seconds[$name]=0
        cpu[$name]=0
        return 1
    fi
    local start=$SECONDS cpu_start status=0 child
    cpu_start=$(children_cpu_ticks)
    timeout --kill-after=30s "${limit}s" "$@" </dev/null \
        > >(tee "$log_dir/$name.log") 2>&1 &
    child=$!
    trap 'kill -TERM "$child" 2>/dev/null; wait "$child"; exit 130' INT TERM
    wait "$child" || status=$?
    trap - INT TERM
    seconds[$name]=$((SECONDS - start))
    cpu[$name]=$(($(children_cpu_ticks) - cpu_start))
    if ((status == 0)); then
        result[$name]="passed"
    elif ((status == 124 || status == 137)); then
        result[$name]="FAILED (timed out after $limit s)"
    else
        result[$name]="FAILED (exit status $status)"
    fi
    ((status == 0))
}

# What a failed step said about its failures, at most 45 lines, without
# colours: vitest's own account of its failures (from its "Failed Tests" or
# "Unhandled Errors" heading on) when it has one, else the lines naming a
# failed test or an error, else the step's tail.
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

summary() {
    local step failed_steps=0
    for step in "${steps[@]}"; do
        if [[ ${result[$step]} != passed && -f $log_dir/$step.log ]]; then
            echo
            echo "== what $step said of its failures (whole output in build/test-logs/$step.log)"
            failure_digest "$step"
        fi
    done
    echo
    echo "== summary (set-up, builds and tests took $((SECONDS - run_start)) s)"
    for step in "${steps[@]}"; do
        printf '  %-12s %-50s %5d s   cpu %7s s\n' "$step" "${result[$step]}" \
            "${seconds[$step]}" "$(cpu_text "${cpu[$step]}")"
    done
    echo "cpu: $(cpu_text $(($(children_cpu_ticks) - run_cpu_start))) s in all" \
        "(user and system, every process the run waited for)"
}

# Set-up (Debian and npm packages) and the builds are timed apart: on a fresh
# machine the set-up alone can take minutes.
echo "== setup"
if ! run_step setup "" bash scripts/setup.sh; then
    summary
    echo "test: nothing was tested because the set-up failed"
    echo "suites: 0 passed, ${#suites[@]} failed"
    exit 1
fi

# The one build, of what the selected suites need (the front end's unit
# tests need none of it).
build_targets=()
if selected ctest; then build_targets+=(tv_unit_tests); fi
if selected e2e; then build_targets+=(tv_browser_test_programs); fi
if selected desktop; then build_targets+=(tv_desktop_test_programs); fi
built=1
if ((${#build_targets[@]} > 0)); then
    echo
    echo "== build"
    run_step build "" bash scripts/build_tests.sh "${build_targets[@]}" || built=0
fi

export TOLVANE_BIN="$repo_root/build/asan/src/tolvane"
export TOLVANE_TESTHOST="$repo_root/build/asan/src/shell/tolvane-testhost"
export TOLVANE_SHOP_FILL="$repo_root/build/asan/bench/tolvane-shop-fill"
# What a sanitizer finds in a program that a browser or desktop test runs
# stops it with a stack, as in the unit tests (the CTest preset says the same).
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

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
    ctest)
        if ((built == 0)); then
            echo "the build failed"
        elif [[ ! -f build/asan/CTestTestfile.cmake ]]; then
            echo "build/asan has no CTest tests"
        fi
        ;;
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
        elif ((built == 0)); then
            echo "the build failed"
        elif [[ ! -x $TOLVANE_TESTHOST ]]; then
            echo "test host not built at $TOLVANE_TESTHOST"
        fi
        ;;
    desktop)
        if [[ ! -f tests/e2e/desktop/run.sh ]]; then
            echo "tests/e2e/desktop/run.sh not found"
        elif ((built == 0)); then
            echo "the build failed"
        elif [[ ! -x $TOLVANE_BIN ]]; then
            echo "program not built at $TOLVANE_BIN"
        fi
        ;;
    esac
}

# The C++ tests run half as many again as there are cores: some of them wait
# (on a lock held by another process, a slow station, a timer), and on two
# cores two at a time kept the cores only 80 % busy (266 s) where three kept
# them 93 % busy (227 s).
ctest_jobs=$(($(nproc) * 3 / 2))
((ctest_jobs >= 1)) || ctest_jobs=1

# The command of suite $1, in the array `suite_cmd`.
suite_command() {
    case "$1" in
    ctest) suite_cmd=(ctest --preset asan --parallel "$ctest_jobs") ;;
    vitest) suite_cmd=(npm --prefix frontend test) ;;
    e2e) suite_cmd=(npm --prefix frontend run e2e) ;;
    desktop) suite_cmd=(bash tests/e2e/desktop/run.sh) ;;
    esac
}

passed=0
failed=0
for suite in "${suites[@]}"; do
    echo
    echo "== $suite"
    reason="$(missing_reason "$suite")"
    if [[ -n $reason ]]; then
        echo "test: suite $suite is MISSING: $reason"
        steps+=("$suite")
        result[$suite]="MISSING ($reason)"
        seconds[$suite]=0
        cpu[$suite]=0
        failed=$((failed + 1))
        continue
    fi
    suite_command "$suite"
    if run_step "$suite" "$suite_limit" "${suite_cmd[@]}"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
    fi
done

summary
echo "suites: $passed passed, $failed failed"
((failed == 0))
