#!/usr/bin/env bash
# The desktop test: the real program on a virtual X display (Xvfb), each run
# with fresh HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR in a
# temporary folder.
#
#   TOLVANE_BIN              the program (default: build/default/src/tolvane of this tree)
#   TOLVANE_DESKTOP_DRIVER   default: <build>/tests/e2e/desktop/tolvane-desktop-driver
#   TOLVANE_SHELL_CHECK      default: <build>/tests/e2e/desktop/tolvane-shell-check
#   TOLVANE_PAINT_PROBE      default: <build>/tests/e2e/desktop/tolvane-paint-probe
#   TOLVANE_STATION_SETUP    default: <build>/tests/e2e/desktop/tolvane-station-setup
#   TOLVANE_E2E_OUT          a folder that receives the screenshots ("main",
#                            the dashboard, the printed receipt, the invoices
#                            list) and the printed invoice (invoice.pdf)
#   TOLVANE_E2E_KEEP=1       keep the temporary folder (logs) even when all passed
#
# The download run lets the page hand generated files to the web view as
# downloads and checks what lands in that run's ~/Downloads.
#
# The printing run sets TOLVANE_PRINT_TO_DIR=<folder> for the program: a
# print that a page starts with print() then goes through GTK's "Print to
# File" printer into the next free <folder>/print-<n>.pdf, its print dialog
# answered at once instead of waiting for an operator. For tests only.
#
# Prints one line per check and ends with "N passed, N failed"; the exit code
# is non-zero when a check failed.

set -u

source_tree=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
bin=${TOLVANE_BIN:-$source_tree/build/default/src/tolvane}
build_dir=$(dirname "$(dirname "$bin")")
driver=${TOLVANE_DESKTOP_DRIVER:-$build_dir/tests/e2e/desktop/tolvane-desktop-driver}
shell_check=${TOLVANE_SHELL_CHECK:-$build_dir/tests/e2e/desktop/tolvane-shell-check}
probe=${TOLVANE_PAINT_PROBE:-$build_dir/tests/e2e/desktop/tolvane-paint-probe}
station_setup=${TOLVANE_STATION_SETUP:-$build_dir/tests/e2e/desktop/tolvane-station-setup}

# A program built with the sanitizers (the test command builds them so) ends
# with a LeakSanitizer report of what the toolkit's own libraries keep for the
# process's life; toolkit_leaks.supp names those libraries. A plain build
# ignores the variable.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$source_tree/tests/e2e/desktop/toolkit_leaks.supp"

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "PASS $1"; }
fail() { failed=$((failed + 1)); echo "FAIL $1${2:+: $2}"; }
check() { # check <name> <command...>
    local name=$1
    shift
    if "$@"; then pass "$name"; else fail "$name"; fi
}

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-desktop.XXXXXX")
xvfb_pid=
small_xvfb_pid=
first_pid=
cleanup() {
    [ -n "$first_pid" ] && kill "$first_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "$small_xvfb_pid" ] && kill "$small_xvfb_pid" 2>/dev/null
    if [ "$failed" -eq 0 ] && [ "${TOLVANE_E2E_KEEP:-0}" != 1 ]; then
        rm -rf "$work"
    else
        echo "logs kept in $work"
    fi
}
trap cleanup EXIT

# new_env, run_in and start_in: a private environment per program run.
. "$(dirname "${BASH_SOURCE[0]}")/private_env.sh"

# The windows directly under the root: a popup menu adds one.
toplevels() { DISPLAY=$display xwininfo -root -children | grep -c '^ *0x'; }

# wait_for <tenths of a second> <command...>: polls the command until it
# succeeds or the time is up; the caller checks the outcome itself.
wait_for() {
    local tenths=$1 i
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Waits up to $2 seconds for process $1 to end; its exit code in $waited_rc.
wait_exit() {
    local pid=$1 limit=$2 i
    for ((i = 0; i < limit * 10; i++)); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            waited_rc=$?
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# ends_on_sigterm <pid> <what>: sends SIGTERM and checks that "<what> ends
# on SIGTERM with code 0" within 30 s, killing it otherwise; succeeds when
# it ended.
ends_on_sigterm() {
    local pid=$1 what=$2
    kill -TERM "$pid" 2>/dev/null
    if wait_exit "$pid" 30; then
        check "$what ends on SIGTERM with code 0" [ "$waited_rc" -eq 0 ]
        return 0
    fi
    kill -KILL "$pid" 2>/dev/null
    fail "$what ends on SIGTERM with code 0" "still running after 30 s"
    return 1
}

# ------------------------------------------------------------ the display ---
if ! command -v Xvfb >/dev/null; then
    fail "Xvfb is installed"
    echo "$passed passed, $failed failed"
    exit 1
fi
started=0
start_xvfb main 1920x1080 && started=1
xvfb_pid=$xvfb_started_pid
display=$xvfb_display
if [ "$started" = 0 ]; then
    fail "Xvfb starts" "$(cat "$work/main-xvfb.log")"
    echo "$passed passed, $failed failed"
    exit 1
fi

# ------------------------------------- 1. the program shows its window ---
shared=$(new_env shared)
if [ -x "$bin" ]; then
    start_in "$shared" "$work/first.out" "$work/first.err" "$bin"
    first_pid=$started_pid
    main_line=
    for ((i = 0; i < 200; i++)); do
        main_line=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -F '"Tolvane": (' | head -n 1)
        [ -n "$main_line" ] && break
        kill -0 "$first_pid" 2>/dev/null || break
        sleep 0.1
    done
    # The window exists before set-up and is shown once set-up is done: read
    # its geometry only once it is mapped.
    if [ -n "$main_line" ]; then
        main_id=$(echo "$main_line" | awk '{print $1}')
        for ((i = 0; i < 200; i++)); do
            DISPLAY=$display xwininfo -id "$main_id" 2>/dev/null | grep -q 'IsViewable' && break
            kill -0 "$first_pid" 2>/dev/null || break
            sleep 0.1
        done
        main_line=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -F "$main_id " | head -n 1)
    fi
    if [ -n "$main_line" ]; then pass "window \"main\" titled Tolvane appears"; else
        fail "window \"main\" titled Tolvane appears" "$(tail -n 5 "$work/first.err")"
    fi
    case $main_line in
    *" 1080x660+"*) pass "window \"main\" is 1080x660" ;;
    *) fail "window \"main\" is 1080x660" "$main_line" ;;
    esac
    # Centred on the 1920x1080 screen.
    case $main_line in
    *"1080x660+420+210"*) pass "window \"main\" is centred" ;;
    *) fail "window \"main\" is centred" "$main_line" ;;
    esac
    window_id=$(echo "$main_line" | awk '{print $1}')
    if [ -n "$window_id" ] && DISPLAY=$display xprop -id "$window_id" _MOTIF_WM_HINTS 2>/dev/null |
        grep -q '0x2, 0x0, 0x0'; then
        pass "window \"main\" has no system frame"
    else
        fail "window \"main\" has no system frame" \
            "$(DISPLAY=$display xprop -id "$window_id" _MOTIF_WM_HINTS 2>&1)"
    fi

    if [ -n "$window_id" ] && DISPLAY=$display xprop -id "$window_id" WM_NORMAL_HINTS 2>/dev/null |
        grep -q 'minimum size: 860 by 560'; then
        pass "window \"main\" cannot shrink below 860x560"
    else
        fail "window \"main\" cannot shrink below 860x560" \
            "$(DISPLAY=$display xprop -id "$window_id" WM_NORMAL_HINTS 2>&1 | tr '\n' ' ')"
    fi

    # The page takes a moment to paint: shoot until the window's own area is
    # not flat (an empty page is one colour).
    geometry=$(echo "$main_line" | grep -oE '[0-9]+x[0-9]+\+[0-9]+\+[0-9]+' | head -n 1)
    deviation=0
    for ((i = 0; i < 20; i++)); do
        sleep 0.5
        DISPLAY=$display import -window root "$work/main.png" 2>/dev/null || continue
        deviation=$(convert "$work/main.png" -crop "${geometry:-1920x1080+0+0}" +repage \
            -format '%[fx:standard_deviation]' info: 2>/dev/null)
        awk -v d="$deviation" 'BEGIN { exit !(d > 0.02) }' && break
    done
    if awk -v d="$deviation" 'BEGIN { exit !(d > 0.02) }'; then
        pass "screenshot is not blank (standard deviation $deviation)"
    else
        fail "screenshot is not blank" "standard deviation $deviation"
    fi
    # The start page's context-menu blocker: a right click on the page (beside
    # the set-up dialog, on no control) opens no menu (a menu would be one
    # more top-level window).
    if command -v xdotool >/dev/null && [ -n "$geometry" ]; then
        before=$(toplevels)
        x=$(echo "$geometry" | cut -d+ -f2)
        y=$(echo "$geometry" | cut -d+ -f3)
        DISPLAY=$display xdotool mousemove --sync $((x + 80)) $((y + 400)) click 3
        sleep 1
        after=$(toplevels)
        DISPLAY=$display xdotool key Escape
        if [ "$after" = "$before" ]; then pass "a right click in \"main\" opens no menu"; else
            fail "a right click in \"main\" opens no menu" "top-level windows $before -> $after"
        fi
    fi
    if [ -n "${TOLVANE_E2E_OUT:-}" ] && [ -f "$work/main.png" ]; then
        mkdir -p "$TOLVANE_E2E_OUT" && cp "$work/main.png" "$TOLVANE_E2E_OUT/main.png" &&
            echo "screenshot: $TOLVANE_E2E_OUT/main.png"
    fi
else
    fail "the program exists" "$bin"
fi

# ------------------------- 2. a second instance on the same data folder ---
if [ -n "$first_pid" ] && kill -0 "$first_pid" 2>/dev/null; then
    run_in "$shared" timeout 60 "$bin" >"$work/second.out" 2>"$work/second.err"
    second_rc=$?
    if [ "$second_rc" -ne 0 ] && [ "$second_rc" -ne 124 ]; then
        pass "second instance ends during set-up (exit code $second_rc)"
    else
        fail "second instance ends during set-up" "exit code $second_rc"
    fi
    if grep -qF "Tolvane est déjà en cours d'exécution sur ce poste (" "$work/second.err"; then
        pass "second instance reports that the program is already running"
    else
        fail "second instance reports that the program is already running" \
            "$(head -c 400 "$work/second.err")"
    fi
    check "first instance is still running" kill -0 "$first_pid"
    # app.lock deleted under the running first instance: still refused.
    rm -f "$shared/data/com.tolvane.app/app.lock"
    run_in "$shared" timeout 60 "$bin" >"$work/third.out" 2>"$work/third.err"
    third_rc=$?
    if [ "$third_rc" -ne 0 ] && [ "$third_rc" -ne 124 ] &&
        grep -qF "Tolvane est déjà en cours d'exécution sur ce poste (" "$work/third.err"; then
        pass "second instance is refused after app.lock was deleted (exit code $third_rc)"
    else
        fail "second instance is refused after app.lock was deleted" \
            "exit code $third_rc: $(head -c 400 "$work/third.err")"
    fi
    check "first instance is still running" kill -0 "$first_pid"

    # The loop ends in order on SIGTERM: exit event, then code 0.
    kill -TERM "$first_pid"
    if wait_exit "$first_pid" 30; then
        first_pid=
        if [ "$waited_rc" -eq 0 ]; then pass "first instance ends on SIGTERM with code 0"; else
            fail "first instance ends on SIGTERM with code 0" "exit code $waited_rc"
        fi
    else
        fail "first instance ends on SIGTERM with code 0" "still running after 30 s"
    fi
else
    fail "second instance is refused" "the first instance is not running"
fi

# ---------------------------------- 3. exit_app through the page bridge ---
if [ -x "$driver" ]; then
    root=$(new_env exit)
    run_in "$root" timeout 90 "$driver" exit >"$work/exit.out" 2>"$work/exit.err"
    rc=$?
    if [ "$rc" -eq 0 ]; then pass "exit_app ends the program with code 0"; else
        fail "exit_app ends the program with code 0" "exit code $rc; $(tail -n 3 "$work/exit.err")"
    fi

    root=$(new_env probe)
    # The page's console lines come out on the program's output streams.
    run_in "$root" TOLVANE_WEBVIEW_CONSOLE=1 timeout 90 "$driver" probe >"$work/probe.out" 2>&1
    rc=$?
    while read -r line; do
        name=$(echo "$line" | sed -E 's/.*PROBE ([^ ]+) (ok|FAIL).*/\1/')
        case $line in
        *"PROBE $name ok"*) pass "bridge probe $name" ;;
        *) fail "bridge probe $name" "${line#*PROBE }" ;;
        esac
    done < <(grep -E 'PROBE [^ ]+ (ok|FAIL)' "$work/probe.out")
    check "bridge probe ran to its end" grep -q 'PROBE done' "$work/probe.out"
    if [ "$rc" -eq 0 ]; then pass "bridge probe ends with code 0"; else
        fail "bridge probe ends with code 0" "exit code $rc"
    fi

    # The start page's way into the dashboard: the dashboard window shows,
    # "main" is hidden.
    root=$(new_env dashboard)
    start_in "$root" "$work/dashboard.out" "$work/dashboard.err" "$driver" open-dashboard
    dashboard_pid=$started_pid
    dashboard_line=
    for ((i = 0; i < 300; i++)); do
        dashboard_line=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null |
            grep -F '"Tolvane - Dashboard": (' | head -n 1)
        [ -n "$dashboard_line" ] && break
        kill -0 "$dashboard_pid" 2>/dev/null || break
        sleep 0.1
    done
    case $dashboard_line in
    *" 1320x820+"*) pass "open_dashboard_window shows the 1320x820 dashboard" ;;
    *) fail "open_dashboard_window shows the 1320x820 dashboard" "${dashboard_line:-no window}" ;;
    esac
    main_id=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -F '"Tolvane": (' |
        awk '{print $1}' | head -n 1)
    if [ -n "$main_id" ] && DISPLAY=$display xwininfo -id "$main_id" | grep -q 'Map State: IsUnMapped'; then
        pass "open_dashboard_window hides \"main\""
    else
        fail "open_dashboard_window hides \"main\"" "${main_id:-no main window}"
    fi
    geometry=$(echo "$dashboard_line" | grep -oE '[0-9]+x[0-9]+\+[0-9]+\+[0-9]+' | head -n 1)
    deviation=0
    for ((i = 0; i < 20; i++)); do
        sleep 0.5
        DISPLAY=$display import -window root "$work/dashboard.png" 2>/dev/null || continue
        deviation=$(convert "$work/dashboard.png" -crop "${geometry:-1920x1080+0+0}" +repage \
            -format '%[fx:standard_deviation]' info: 2>/dev/null)
        awk -v d="$deviation" 'BEGIN { exit !(d > 0.02) }' && break
    done
    if awk -v d="$deviation" 'BEGIN { exit !(d > 0.02) }'; then
        pass "dashboard screenshot is not blank (standard deviation $deviation)"
    else
        fail "dashboard screenshot is not blank" "standard deviation $deviation"
    fi
    if [ -n "${TOLVANE_E2E_OUT:-}" ] && [ -f "$work/dashboard.png" ]; then
        cp "$work/dashboard.png" "$TOLVANE_E2E_OUT/dashboard.png" &&
            echo "screenshot: $TOLVANE_E2E_OUT/dashboard.png"
    fi
    ends_on_sigterm "$dashboard_pid" "the dashboard run"
else
    fail "the desktop driver exists" "$driver"
fi

# ------------------------------------------- 4. the shell on its own pages ---
if [ -x "$shell_check" ]; then
    root=$(new_env shell)
    run_in "$root" timeout 120 "$shell_check" >"$work/shell.out" 2>"$work/shell.err"
    rc=$?
    while read -r _ name verdict detail; do
        if [ "$verdict" = ok ]; then pass "shell $name"; else fail "shell $name" "$detail"; fi
    done < <(grep -E '^CHECK ' "$work/shell.out")
    if [ "$rc" -eq 0 ]; then pass "shell check ends with code 0"; else
        fail "shell check ends with code 0" "exit code $rc"
    fi

    root=$(new_env setup-fails)
    run_in "$root" timeout 60 "$shell_check" setup-fails >"$work/setup.out" 2>"$work/setup.err"
    rc=$?
    if [ "$rc" -eq 1 ]; then pass "failed set-up ends with code 1"; else
        fail "failed set-up ends with code 1" "exit code $rc"
    fi
    check "a failing set-up runs before any window is shown" \
        grep -qxF "main shown during set-up: no" "$work/setup.out"
    check "failed set-up is reported on the error output" \
        grep -qxF "Failed to setup app: probe refused" "$work/setup.err"
    if grep -qE 'EXIT EVENT|READY EVENT' "$work/setup.out"; then
        fail "failed set-up sends neither the ready nor the exit event" "$(cat "$work/setup.out")"
    else
        pass "failed set-up sends neither the ready nor the exit event"
    fi

    # A frameless window moves with its page's drag region; clicks stay clicks.
    if command -v xdotool >/dev/null; then
        root=$(new_env drag)
        start_in "$root" "$work/drag.out" "$work/drag.err" "$shell_check" drag
        drag_pid=$started_pid
        position() {
            DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -F '"Shell probe": (' |
                grep -oE '640x480\+[0-9]+\+[0-9]+' | head -n 1 | cut -d+ -f2,3
        }
        at_position() { [ "$(position)" = "$1" ]; }
        more_toplevels_than() { [ "$(toplevels)" -gt "$1" ]; }
        # The page is ready and its window on the screen (once it has painted).
        for ((i = 0; i < 200; i++)); do
            grep -qs 'drag page ready' "$work/drag.out" && [ -n "$(position)" ] && break
            sleep 0.1
        done
        pointer() { DISPLAY=$display xdotool "$@"; }
        start=$(position)
        if [ -z "$start" ]; then
            fail "the drag window appears" "$(tail -n 3 "$work/drag.err")"
        else
            x=${start%+*}
            y=${start#*+}
            pointer mousemove --sync $((x + 100)) $((y + 30)) click 1
            sleep 0.5
            check "a click on the drag region leaves the window in place" \
                [ "$(position)" = "$start" ]
            pointer mousemove --sync $((x + 100)) $((y + 30)) mousedown 1
            sleep 0.4
            pointer mousemove_relative --sync 40 20
            sleep 0.2
            pointer mousemove_relative --sync 60 40
            sleep 0.2
            pointer mouseup 1
            # The move reaches the window through the window system: wait for it.
            wait_for 50 at_position "$((x + 100))+$((y + 60))"
            moved=$(position)
            if [ "$moved" = "$((x + 100))+$((y + 60))" ]; then
                pass "dragging the drag region moves the window with the pointer"
            else
                fail "dragging the drag region moves the window with the pointer" \
                    "from $start to $moved, expected $((x + 100))+$((y + 60))"
            fi
            # The bar's button (at its right end) is a control, not a handle.
            x=${moved%+*}
            y=${moved#*+}
            pointer mousemove --sync $((x + 630)) $((y + 10)) mousedown 1
            sleep 0.4
            pointer mousemove_relative --sync 40 20
            sleep 0.2
            pointer mousemove_relative --sync 60 40
            sleep 0.2
            pointer mouseup 1
            sleep 0.5
            check "pressing a control inside the drag region does not move the window" \
                [ "$(position)" = "$moved" ]
            # Control for the menu check of "main": this page blocks nothing, so a
            # right click opens the web view's menu, seen as a new top-level window.
            before=$(toplevels)
            pointer mousemove --sync $((x + 300)) $((y + 300)) click 3
            wait_for 50 more_toplevels_than "$before"
            after=$(toplevels)
            pointer key Escape
            check "without a blocker a right click opens a menu (control)" [ "$after" -gt "$before" ]
        fi
        kill -TERM "$drag_pid" 2>/dev/null
        wait_exit "$drag_pid" 30 || kill -KILL "$drag_pid" 2>/dev/null
    else
        fail "xdotool is installed (pointer tests)"
    fi
else
    fail "the shell check exists" "$shell_check"
fi

# --------------------------------------------- 5. printing from the page ---
# The sizes of the first page of a PDF in points, "<width> <height>".
pdf_page_size() {
    grep -a -o '/MediaBox *\[[^]]*\]' "$1" 2>/dev/null | head -n 1 | tr -d '[]' |
        awk '{ printf "%.2f %.2f", $4 - $2, $5 - $3 }'
}
# pdf_size_is <file> <width> <height>: within 1 pt each way.
pdf_size_is() {
    local size
    size=$(pdf_page_size "$1")
    [ -n "$size" ] && awk -v s="$size" -v w="$2" -v h="$3" 'BEGIN {
        split(s, v, " "); dw = v[1] - w; dh = v[2] - h
        exit !(dw <= 1 && dw >= -1 && dh <= 1 && dh >= -1) }'
}
# The page count of the page tree's root ("/Type /Pages ... /Count N", also
# across lines).
pdf_pages() {
    tr '\n\r' '  ' <"$1" 2>/dev/null | grep -a -o '/Type */Pages[^>]*/Count [0-9]*' | head -n 1 |
        grep -o '[0-9]*$'
}
is_pdf() { [ "$(head -c 5 "$1" 2>/dev/null)" = "%PDF-" ]; }

if [ -x "$driver" ]; then
    root=$(new_env print)
    prints=$root/prints
    mkdir -p "$prints"
    # The Downloads folder comes from the user's folder settings.
    echo 'XDG_DOWNLOAD_DIR="$HOME/Telechargements"' >"$root/config/user-dirs.dirs"
    start_in "$root" "$work/print.out" "$work/print.err" env TOLVANE_WEBVIEW_CONSOLE=1 \
        TOLVANE_PRINT_TO_DIR="$prints" timeout 120 "$driver" print
    print_pid=$started_pid
    # The page's console lines come out on the error output.
    for ((i = 0; i < 300; i++)); do
        grep -qs 'PRINT shown' "$work/print.err" && break
        kill -0 "$print_pid" 2>/dev/null || break
        sleep 0.1
    done
    # The receipt fills "main" for a few seconds: shoot until it is painted,
    # seen by its grey sheet in the middle (#f4f4f4 at 540,300) on the white
    # page (#ffffff at 1070,650). "main" goes on the screen once its start
    # page has painted: wait for it.
    main_mapped() {
        DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -F '"Tolvane": (' | head -n 1 |
            awk '{print $1}' | xargs -r -I{} env DISPLAY="$display" xwininfo -id {} |
            grep -q IsViewable
    }
    wait_for 300 main_mapped
    main_line=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -F '"Tolvane": (' | head -n 1)
    geometry=$(echo "$main_line" | grep -oE '[0-9]+x[0-9]+\+[0-9]+\+[0-9]+' | head -n 1)
    colours=
    for ((i = 0; i < 25; i++)); do
        [ -n "$geometry" ] || break
        if DISPLAY=$display import -window root "$work/receipt-full.png" 2>/dev/null &&
            convert "$work/receipt-full.png" -crop "$geometry" +repage "$work/receipt.png" 2>/dev/null; then
            colours=$(convert "$work/receipt.png" -format \
                '%[fx:int(255*p{540,300}.r+0.5)],%[fx:int(255*p{540,300}.g+0.5)],%[fx:int(255*p{540,300}.b+0.5)] %[fx:int(255*p{1070,650}.r+0.5)],%[fx:int(255*p{1070,650}.g+0.5)],%[fx:int(255*p{1070,650}.b+0.5)]' \
                info: 2>/dev/null)
            [ "$colours" = "244,244,244 255,255,255" ] && break
        fi
        sleep 0.2
    done
    if [ "$colours" = "244,244,244 255,255,255" ]; then
        pass "the receipt shows in \"main\""
    else
        fail "the receipt shows in \"main\"" "colours ${colours:-none}; ${geometry:-no window}"
    fi
    if [ -n "${TOLVANE_E2E_OUT:-}" ] && [ -f "$work/receipt.png" ]; then
        mkdir -p "$TOLVANE_E2E_OUT" && cp "$work/receipt.png" "$TOLVANE_E2E_OUT/receipt.png" &&
            echo "screenshot: $TOLVANE_E2E_OUT/receipt.png"
    fi
    if wait_exit "$print_pid" 120; then
        check "the printing run ends with code 0" [ "$waited_rc" -eq 0 ]
    else
        kill -KILL "$print_pid" 2>/dev/null
        fail "the printing run ends with code 0" "still running after 120 s"
    fi
    line() { grep -o "PRINT $1 .*" "$work/print.err" | head -n 1; }
    check "the page's window.open gives no window: printing takes the frame road" \
        [ "$(line window-open)" = "PRINT window-open null" ]
    if line thermal | grep -qF '{"px":500,"rule":"@page { size: 80mm 136mm; margin: 0; }","wrapped":true}'; then
        pass "the 500 px receipt is given the rule @page { size: 80mm 136mm; margin: 0; }"
    else
        fail "the 500 px receipt is given the 80 x 136 mm rule" "$(line thermal)"
    fi
    receipt=$prints/print-1.pdf
    if is_pdf "$receipt" && pdf_size_is "$receipt" 226.77 385.51; then
        pass "the receipt prints on 80 x 136 mm paper ($(pdf_page_size "$receipt") pt)"
    else
        fail "the receipt prints on 80 x 136 mm paper" \
            "$(ls "$prints" 2>&1 | tr '\n' ' ')$(pdf_page_size "$receipt")"
    fi
    # At 96 CSS px to the inch the 500 px sheet fits its 514 px paper.
    check "the receipt prints on one page" [ "$(pdf_pages "$receipt")" = 1 ]
    a4=$prints/print-2.pdf
    if is_pdf "$a4" && pdf_size_is "$a4" 595.28 841.89; then
        pass "the A4 page prints on A4 paper ($(pdf_page_size "$a4") pt)"
    else
        fail "the A4 page prints on A4 paper" "$(pdf_page_size "$a4")"
    fi
    # 1123 px is A4's 1122.5 px rounded, as the document templates have it.
    check "the 794 x 1123 px A4 page prints on one page" [ "$(pdf_pages "$a4")" = 1 ]
    label=$prints/print-3.pdf
    if is_pdf "$label" && pdf_size_is "$label" 595.28 419.53 && [ "$(pdf_pages "$label")" = 1 ]; then
        pass "the A5 landscape label prints on one 210 x 148 mm page ($(pdf_page_size "$label") pt)"
    else
        fail "the A5 landscape label prints on one 210 x 148 mm page" \
            "$(pdf_page_size "$label"), $(pdf_pages "$label") page(s)"
    fi
    check "nothing else was printed" [ "$(ls "$prints" | wc -l)" = 3 ]

    # The back end's A4 export into the Downloads folder.
    export_line=$(line export)
    expected=$root/home/Telechargements/Recu_test.pdf
    pdf_path=$(echo "$export_line" | grep -o '"pdfPath":"[^"]*"' | cut -d'"' -f4)
    if [ "$pdf_path" = "$expected" ]; then
        pass "export_print_html_to_pdf answers the Downloads path Recu_test.pdf"
    else
        fail "export_print_html_to_pdf answers the Downloads path Recu_test.pdf" "${export_line:-no reply}"
    fi
    if is_pdf "$expected" && pdf_size_is "$expected" 595.5 842.25 && [ "$(pdf_pages "$expected")" = 1 ]; then
        pass "the exported PDF is one 794 x 1123 px page ($(pdf_page_size "$expected") pt)"
    else
        fail "the exported PDF is one 794 x 1123 px page" \
            "$(head -c 5 "$expected" 2>&1) $(pdf_page_size "$expected")"
    fi
    # The program's private temporary folder is under its XDG_RUNTIME_DIR.
    leftovers=$(find "$root/runtime" -name 'pdf-export-*' 2>/dev/null | head -n 3)
    if [ -z "$leftovers" ]; then pass "the export leaves no pdf-export-* temporary file"; else
        fail "the export leaves no pdf-export-* temporary file" "$leftovers"
    fi

    # Without the test folder the operator gets GTK's print dialog; dismissed,
    # the page's print() returns and nothing is printed.
    root=$(new_env print-dialog)
    start_in "$root" "$work/dialog.out" "$work/dialog.err" env TOLVANE_WEBVIEW_CONSOLE=1 \
        timeout 90 "$driver" print-dialog
    dialog_pid=$started_pid
    dialog_id=
    for ((i = 0; i < 300; i++)); do
        dialog_id=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -F '"Print": (' |
            awk '{print $1}' | head -n 1)
        [ -n "$dialog_id" ] && break
        kill -0 "$dialog_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -n "$dialog_id" ]; then pass "print() in \"main\" opens the print dialog"; else
        fail "print() in \"main\" opens the print dialog" "$(grep PRINT "$work/dialog.err" | tr '\n' ' ')"
    fi
    check "the page waits in print() while the dialog is open" \
        bash -c "! grep -q 'PRINT dialog returned' '$work/dialog.err'"
    if [ -n "$dialog_id" ] && command -v xdotool >/dev/null; then
        wait_for 100 bash -c "DISPLAY=$display xwininfo -id $dialog_id | grep -q IsViewable"
        DISPLAY=$display xdotool windowfocus --sync "$dialog_id" key Escape 2>/dev/null
    fi
    if wait_exit "$dialog_pid" 60; then
        check "the dismissed dialog lets the page go on and the program end with code 0" \
            [ "$waited_rc" -eq 0 ]
    else
        kill -KILL "$dialog_pid" 2>/dev/null
        fail "the dismissed dialog lets the page go on and the program end with code 0" \
            "still running after 60 s"
    fi
    check "print() returns once the dialog is dismissed" grep -q 'PRINT dialog returned' "$work/dialog.err"

    # A sale at the point of sale: the point-of-sale window takes a good by
    # its barcode, commits the ticket and prints the receipt from the
    # confirmation, through the page's own print path onto the test folder.
    root=$(new_env pos-print)
    prints=$root/prints
    mkdir -p "$prints"
    start_in "$root" "$work/pos.out" "$work/pos.err" env TOLVANE_WEBVIEW_CONSOLE=1 \
        TOLVANE_PRINT_TO_DIR="$prints" timeout 120 "$driver" pos-print
    pos_pid=$started_pid
    if wait_exit "$pos_pid" 120; then
        check "the point-of-sale run ends with code 0" [ "$waited_rc" -eq 0 ]
    else
        kill -KILL "$pos_pid" 2>/dev/null
        fail "the point-of-sale run ends with code 0" "still running after 120 s"
    fi
    pos_line() { grep -o "PRINT pos-$1 .*" "$work/pos.err" | head -n 1; }
    if [ -n "$(pos_line error)" ]; then
        fail "the point of sale sells and prints without a hitch" "$(pos_line error)"
    fi
    check "the dashboard stores the good to sell" [ "$(pos_line good)" = 'PRINT pos-good {"ok":true}' ]
    check "the point-of-sale window shows with the dashboard's operator" \
        [ "$(pos_line window)" = 'PRINT pos-window {"label":"sales-pos-window","shown":true}' ]
    check "the typed barcode and Enter put the good in the cart" \
        [ "$(pos_line cart)" = 'PRINT pos-cart ["Coque Galaxy A15 x1"]' ]
    if pos_line ticket | grep -qE '"total":"1200"'; then
        pass "the pay button commits the ticket: $(pos_line ticket | cut -d' ' -f3-)"
    else
        fail "the pay button commits a ticket of 1200" "$(pos_line ticket)"
    fi
    if pos_line receipt | grep -qE '^PRINT pos-receipt \{"rule":"@page \{ size: 80mm [0-9]+mm; margin: 0; \}","dir":"rtl","barcode":1,"text":true\}$'; then
        pass "the confirmation's print button sizes the sale's receipt: $(pos_line receipt | cut -d' ' -f3-)"
    else
        fail "the confirmation's print button sizes the sale's receipt" "$(pos_line receipt)"
    fi
    pos_receipt=$prints/print-1.pdf
    pos_mm=$(pos_line receipt | grep -oE 'size: 80mm [0-9]+mm' | grep -oE '[0-9]+mm$' | tr -d m)
    pos_height=$(awk -v mm="${pos_mm:-0}" 'BEGIN { printf "%.2f", mm * 72 / 25.4 }')
    if is_pdf "$pos_receipt" && pdf_size_is "$pos_receipt" 226.77 "$pos_height"; then
        pass "the sale's receipt prints on 80 x ${pos_mm} mm paper ($(pdf_page_size "$pos_receipt") pt)"
    else
        fail "the sale's receipt prints on 80 x ${pos_mm:-?} mm paper" \
            "$(ls "$prints" 2>&1 | tr '\n' ' ')$(pdf_page_size "$pos_receipt")"
    fi
    check "the sale's receipt prints on one page" [ "$(pdf_pages "$pos_receipt")" = 1 ]
    check "the sale prints that one receipt and nothing else" [ "$(ls "$prints" | wc -l)" = 1 ]

    # An invoice printed from the invoices list of the dashboard: the page
    # logs the operator in, stores the shop profile with its logo and an
    # invoice of three lines, and shows the invoices section; the test shoots
    # the list and clicks the row's print button, as the operator would (a
    # click of the operator's own may open windows that a script may not).
    # The invoice's A4 page goes through printDocumentHtml onto the test
    # folder.
    root=$(new_env invoice-print)
    prints=$root/prints
    mkdir -p "$prints"
    start_in "$root" "$work/invoice.out" "$work/invoice.err" env TOLVANE_WEBVIEW_CONSOLE=1 \
        TOLVANE_LOG=debug TOLVANE_PRINT_TO_DIR="$prints" timeout 120 "$driver" invoice-print
    invoice_pid=$started_pid
    invoice_line() { grep -o "PRINT invoice-$1 .*" "$work/invoice.err" | head -n 1; }
    button_or_end() { [ -n "$(invoice_line button)$(invoice_line error)" ] || ! kill -0 "$invoice_pid" 2>/dev/null; }
    wait_for 900 button_or_end
    # "PRINT invoice-button <x> <y>": the page's own coordinates, the
    # dashboard's content being its page (no system frame).
    read -r _ _ bx by <<<"$(invoice_line button)"
    dashboard_id=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -F '"Tolvane - Dashboard": (' |
        awk '{print $1}' | head -n 1)
    geometry=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -F "${dashboard_id:-none} " |
        grep -oE '[0-9]+x[0-9]+\+[0-9]+\+[0-9]+' | head -n 1)
    if [ -n "$by" ] && [ -n "$geometry" ] && command -v xdotool >/dev/null; then
        wx=$(echo "$geometry" | cut -d+ -f2)
        wy=$(echo "$geometry" | cut -d+ -f3)
        deviation=0
        if DISPLAY=$display import -window root "$work/invoices-full.png" 2>/dev/null &&
            convert "$work/invoices-full.png" -crop "$geometry" +repage "$work/invoices.png" 2>/dev/null; then
            deviation=$(convert "$work/invoices.png" -format '%[fx:standard_deviation]' info: 2>/dev/null)
        fi
        if awk -v d="$deviation" 'BEGIN { exit !(d > 0.02) }'; then
            pass "the invoices list shows in the dashboard (standard deviation $deviation)"
        else
            fail "the invoices list shows in the dashboard" "standard deviation $deviation"
        fi
        if [ -n "${TOLVANE_E2E_OUT:-}" ] && [ -f "$work/invoices.png" ]; then
            mkdir -p "$TOLVANE_E2E_OUT" && cp "$work/invoices.png" "$TOLVANE_E2E_OUT/invoices.png" &&
                echo "screenshot: $TOLVANE_E2E_OUT/invoices.png"
        fi
        DISPLAY=$display xdotool mousemove --sync $((wx + bx)) $((wy + by)) click 1
    else
        fail "the invoice's print button shows in the dashboard" \
            "$(grep -E 'PRINT invoice|rror' "$work/invoice.err" | head -n 8 | tr '\n' '|')"
    fi
    if wait_exit "$invoice_pid" 120; then
        check "the invoice printing run ends with code 0" [ "$waited_rc" -eq 0 ]
    else
        kill -KILL "$invoice_pid" 2>/dev/null
        fail "the invoice printing run ends with code 0" "still running after 120 s"
    fi
    if [ -n "$(invoice_line error)" ]; then
        fail "the invoice is stored, listed and printed without a hitch" "$(invoice_line error)"
    fi
    check "the operator logs in through the login dialog" \
        [ "$(invoice_line operator)" = 'PRINT invoice-operator logged in' ]
    check "store_profile_save keeps the shop's name and its PNG logo" \
        [ "$(invoice_line profile)" = 'PRINT invoice-profile {"storeName":"Atelier Réparation Bab Ezzouar","logo":true}' ]
    check "facture_upsert takes the invoice of three lines at its total of 24 395 DZD" \
        [ "$(invoice_line stored)" = 'PRINT invoice-stored {"numero":"FAC-2026-001","total":24395}' ]
    check "the click on the row's print button is the test's own (trusted)" \
        [ "$(invoice_line click)" = 'PRINT invoice-click {"trusted":true}' ]
    road=$(invoice_line road | cut -d' ' -f3-)
    case $road in
    "window "* | "frame "*) pass "printDocumentHtml prints in a ${road%% *} (window.open gave ${road#* })" ;;
    *) fail "printDocumentHtml prints in a window or a frame" "${road:-no print started}" ;;
    esac
    case $(invoice_line printed) in
    "PRINT invoice-printed frame removed" | "PRINT invoice-printed window printed")
        pass "the page's print returns ($(invoice_line printed | cut -d' ' -f3-))" ;;
    *) fail "the page's print returns" "$(invoice_line printed)" ;;
    esac
    page=$(invoice_line page | cut -d' ' -f3-)
    check "the printed page is the invoice FAC-2026-001 with the shop's name: $page" \
        grep -qF '"title":"Facture FAC-2026-001","shop":"Atelier Réparation Bab Ezzouar"' <<<"$page"
    check "the printed page carries the shop's logo as a loaded data:image/png image" \
        grep -qF '"logo":"data:image/png;base64,","logoLoaded":true' <<<"$page"
    check "the printed page lists the three lines, escaped text kept, and their total" \
        grep -qF "\"lines\":[\"Écran iPhone 12 (OLED)\",\"Batterie Galaxy S21\",\"Main d'œuvre <atelier>\"],\"ttc\":\"24395\"" <<<"$page"
    invoice_pdf=$prints/print-1.pdf
    check "the invoice prints that one PDF and nothing else" [ "$(ls "$prints" | tr '\n' ' ')" = "print-1.pdf " ]
    if is_pdf "$invoice_pdf" && pdf_size_is "$invoice_pdf" 595.28 841.89; then
        pass "the invoice prints on A4 portrait paper ($(pdf_page_size "$invoice_pdf") pt)"
    else
        fail "the invoice prints on A4 portrait paper" "$(pdf_page_size "$invoice_pdf")"
    fi
    invoice_pages=$(pdf_pages "$invoice_pdf")
    if [ "$invoice_pages" = 1 ]; then
        pass "the invoice prints on one page"
    else
        # What the shell was told of the paper, for the one who reads the log.
        fail "the invoice prints on one page" "${invoice_pages:-no} pages; $(grep -hE 'page box|page print on' "$work/invoice.err" 2>/dev/null | tail -n 4 | tr '\n' '|')"
    fi
    # The document printed is the invoice's page, not the dashboard behind
    # its frame: its title, and the logo's 64 x 64 image.
    check "the PDF is the invoice's document (its title \"Facture FAC-2026-001\")" \
        grep -aqF '/Title (Facture FAC-2026-001)' "$invoice_pdf"
    check "the PDF holds the 64 x 64 logo image" \
        bash -c "tr '\n\r' '  ' <'$invoice_pdf' | grep -aqE '/Subtype */Image */Width 64 */Height 64'"
    if [ -n "${TOLVANE_E2E_OUT:-}" ] && [ -f "$invoice_pdf" ]; then
        mkdir -p "$TOLVANE_E2E_OUT" && cp "$invoice_pdf" "$TOLVANE_E2E_OUT/invoice.pdf" &&
            echo "printed: $TOLVANE_E2E_OUT/invoice.pdf"
    fi
else
    fail "the desktop driver exists (printing)" "$driver"
fi

# ------------------------------------------ 6. files the page downloads ---
# The bytes that the download page generates with step $1 ($2 bytes, 3000
# unless given).
expected_bytes() {
    perl -e 'my ($step, $size) = @ARGV; my @b = map { ($_ * $step + 7) & 255 } 0 .. $size - 1;
             @b[0 .. 3] = (0x50, 0x4b, 0x03, 0x04); print pack("C*", @b)' "$1" "${2:-3000}"
}
if [ -x "$driver" ]; then
    root=$(new_env download)
    # No Downloads folder yet: the shell creates it.
    run_in "$root" TOLVANE_LOG=info TOLVANE_WEBVIEW_CONSOLE=1 timeout 60 "$driver" download \
        >"$work/download.out" 2>"$work/download.err"
    rc=$?
    if [ "$rc" -eq 0 ]; then pass "the download run ends with code 0"; else
        fail "the download run ends with code 0" "exit code $rc; $(tail -n 3 "$work/download.err")"
    fi
    downloads=$root/home/Downloads
    listing=$(LC_ALL=C ls -A "$downloads" 2>&1 | tr '\n' '|')
    for step in 1 3 5; do expected_bytes "$step" >"$work/expected-$step"; done
    for step in 7 9; do expected_bytes "$step" $((1 << 20)) >"$work/expected-$step"; done
    name=tolvane-test-2026-12-15
    if cmp -s "$work/expected-1" "$downloads/$name.xlsx"; then
        pass "an exported sheet lands in ~/Downloads as $name.xlsx, byte for byte"
    else
        fail "an exported sheet lands in ~/Downloads as $name.xlsx, byte for byte" "$listing"
    fi
    if cmp -s "$work/expected-3" "$downloads/$name (2).xlsx"; then
        pass "the next export of that name lands beside it as \"$name (2).xlsx\", byte for byte"
    else
        fail "the next export of that name lands beside it as \"$name (2).xlsx\"" "$listing"
    fi
    rapid=$downloads/rapid.xlsx
    rapid2="$downloads/rapid (2).xlsx"
    if { cmp -s "$work/expected-7" "$rapid" && cmp -s "$work/expected-9" "$rapid2"; } ||
        { cmp -s "$work/expected-9" "$rapid" && cmp -s "$work/expected-7" "$rapid2"; }; then
        pass "two downloads of one name started together keep both files"
    else
        fail "two downloads of one name started together keep both files" "$listing"
    fi
    if cmp -s "$work/expected-5" "$downloads/escape.xlsx" && [ ! -e "$root/.hidden" ] &&
        [ ! -e "$root/home/.hidden" ]; then
        pass "a download name with ../ stays in ~/Downloads as escape.xlsx"
    else
        fail "a download name with ../ stays in ~/Downloads as escape.xlsx" "$listing"
    fi
    if [ "$(cat "$downloads/liste.csv" 2>/dev/null)" = "$(printf 'ID;Nom\n1;Ali')" ]; then
        pass "a data: download of the page lands as liste.csv"
    else
        fail "a data: download of the page lands as liste.csv" "$listing"
    fi
    foreign=$(find "$root" -name 'foreign*' 2>/dev/null | head -n 3)
    if [ -z "$foreign" ] && grep -q 'download refused: blob:null/' "$work/download.err"; then
        pass "a download from a frame of another origin is refused and logged"
    else
        fail "a download from a frame of another origin is refused and logged" \
            "${foreign:-no refusal logged}"
    fi
    check "~/Downloads holds those six files and nothing else" \
        [ "$listing" = "escape.xlsx|liste.csv|rapid (2).xlsx|rapid.xlsx|$name (2).xlsx|$name.xlsx|" ]
    check "the home folder itself receives no download" \
        [ -z "$(find "$root/home" -maxdepth 1 -type f)" ]
    check "the shell logs the written path" \
        grep -qF "download saved to $downloads/$name (2).xlsx (3000 bytes)" "$work/download.err"
else
    fail "the desktop driver exists (downloads)" "$driver"
fi

# ------------------------------ 7. the windows come on the screen painted ---
# The paint probe launches the program and watches its windows from the
# start: each map and unmap, and the pixels of the mapped windows (content is
# text and controls; a background, flat or gradient, is no content). The
# shell's debug log tells when a page reported its first paint and when its
# window went on the screen.
# probe_field <probe output> <window title> <key>: one number of its WINDOW line.
probe_field() { grep -F "WINDOW \"$2\" " "$1" | grep -oE " $3=[-0-9]+" | cut -d= -f2; }
# The line number of the first log line that contains the text, or 0.
log_line() { grep -nF "$2" "$1" | head -n 1 | cut -d: -f1 | grep . || echo 0; }
# mapped_after_paint <log> <label>: the window went on the screen, and only
# after its page had reported its first paint.
mapped_after_paint() {
    local painted shown
    painted=$(log_line "$1" "window \`$2\`: first paint")
    shown=$(log_line "$1" "window \`$2\`: on screen")
    [ "$painted" -gt 0 ] && [ "$shown" -gt "$painted" ]
}
watch_start() { # watch_start <env> <name> <title to wait for>
    run_in "$1" env TOLVANE_LOG=debug "$probe" --watch "Tolvane" --watch "Tolvane - Dashboard" \
        --ink "Tolvane=3000" --ink "Tolvane - Dashboard=3000" --until "$3" --settle 1500 \
        --timeout 90000 --shot "$work/$2-" -- "$bin" >"$work/$2.out" 2>"$work/$2.err"
}
if [ -x "$probe" ] && [ -x "$station_setup" ]; then
    # First start: "main" shows the start page with the network set-up.
    root=$(new_env first-show)
    watch_start "$root" first-show Tolvane
    out=$work/first-show.out
    if [ "$(probe_field "$out" Tolvane content)" -ge 0 ] 2>/dev/null; then
        pass "first start: \"main\" shows the start page ($(probe_field "$out" Tolvane content) ms after launch)"
    else
        fail "first start: \"main\" shows the start page" "$(cat "$out")"
    fi
    if [ "$(probe_field "$out" Tolvane maps)" = 1 ] && mapped_after_paint "$work/first-show.err" main; then
        pass "first start: \"main\" is mapped once, after its page reported its first paint"
    else
        fail "first start: \"main\" is mapped once, after its page reported its first paint" \
            "$(grep -F 'window `main`' "$work/first-show.err" | head -n 12 | tr '\n' '|')"
    fi
    # The first frame with anything drawn in it is the start page, its card
    # and its dialog (drawn at once, some 8000 ink pixels), not the title bar
    # alone; how long the window was mapped before that frame is shown for
    # information.
    first_ink=$(probe_field "$out" Tolvane first_ink)
    if [ "${first_ink:-0}" -ge 1000 ]; then
        pass "first start: the first frame of \"main\" is its painted start page (ink $first_ink; $(probe_field "$out" Tolvane empty) ms from map to frame)"
    else
        fail "first start: the first frame of \"main\" is its painted start page" "$(cat "$out")"
    fi
    check "first start: the dashboard stays hidden behind the set-up" \
        [ "$(probe_field "$out" "Tolvane - Dashboard" maps)" = 0 ]
    [ -f "$work/first-show-Tolvane.ppm" ] && convert "$work/first-show-Tolvane.ppm" "$work/first-show.png" 2>/dev/null

    # A station that has chosen its role: straight to the dashboard, "main"
    # never on the screen.
    root=$(new_env configured-show)
    run_in "$root" "$station_setup" >"$work/station.out" 2>&1
    watch_start "$root" configured-show "Tolvane - Dashboard"
    out=$work/configured-show.out
    log=$work/configured-show.err
    if [ "$(probe_field "$out" "Tolvane - Dashboard" content)" -ge 0 ] 2>/dev/null; then
        pass "configured station: the dashboard shows its frame ($(probe_field "$out" "Tolvane - Dashboard" content) ms after launch)"
    else
        fail "configured station: the dashboard shows its frame" "$(cat "$work/station.out" "$out")"
    fi
    check "configured station: \"main\" is never mapped" \
        [ "$(probe_field "$out" Tolvane maps)" = 0 ]
    check "configured station: the dashboard is mapped after its page reported its first paint" \
        mapped_after_paint "$log" dashboard
    first_ink=$(probe_field "$out" "Tolvane - Dashboard" first_ink)
    if [ "$(probe_field "$out" "Tolvane - Dashboard" drawn)" = "$(probe_field "$out" "Tolvane - Dashboard" content)" ]; then
        pass "configured station: the first frame of the dashboard is its frame, not its boot loader (ink $first_ink; $(probe_field "$out" "Tolvane - Dashboard" empty) ms from map to frame)"
    else
        fail "configured station: the first frame of the dashboard is its frame, not its boot loader" "$(cat "$out")"
    fi
    check "configured station: the dashboard page is loaded once (no reload while it comes up)" \
        [ "$(grep -cF 'window `dashboard`: load committed' "$log")" = 1 ]
    [ -f "$work/configured-show-Tolvane---Dashboard.ppm" ] &&
        convert "$work/configured-show-Tolvane---Dashboard.ppm" "$work/configured-show.png" 2>/dev/null
    if [ -n "${TOLVANE_E2E_OUT:-}" ]; then
        mkdir -p "$TOLVANE_E2E_OUT"
        for shot in first-show configured-show; do
            [ -f "$work/$shot.png" ] && cp "$work/$shot.png" "$TOLVANE_E2E_OUT/$shot.png" &&
                echo "screenshot: $TOLVANE_E2E_OUT/$shot.png"
        done
    fi
else
    fail "the paint probe and the station set-up exist" "$probe $station_setup"
fi

# ------------------------- 8. a first start set up as server, then the next ---
# The window of that title on the screen (mapped and viewable).
viewable() {
    local id
    id=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -F "\"$1\": (" | awk '{print $1}' | head -n 1)
    [ -n "$id" ] && DISPLAY=$display xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'
}
# The reply of a LAN server on this machine to GET /v1/health without a token.
lan_health() {
    timeout 10 bash -c 'exec 5<>"/dev/tcp/127.0.0.1/$1" || exit 1
        printf "GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n" >&5
        cat <&5' _ "$1" 2>/dev/null | tr -d '\r'
}
if [ -x "$driver" ] && [ -x "$probe" ] && command -v xdotool >/dev/null; then
    root=$(new_env first-setup)
    log=$work/first-setup.err
    start_in "$root" "$work/first-setup.out" "$log" env TOLVANE_LOG=info TOLVANE_WEBVIEW_CONSOLE=1 \
        "$driver" first-start
    setup_pid=$started_pid
    setup_line() { grep -o "SETUP $1 .*" "$log" | head -n 1; }
    button_or_end() { [ -n "$(setup_line button)" ] || ! kill -0 "$setup_pid" 2>/dev/null; }
    wait_for 900 button_or_end
    wait_for 300 viewable Tolvane
    # "SETUP button <x> <y> port <port>": the page's own coordinates, the
    # window's content being its page (no system frame).
    read -r _ _ bx by _ lan_port <<<"$(setup_line button)"
    main_id=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -F '"Tolvane": (' | awk '{print $1}' | head -n 1)
    wx=$(DISPLAY=$display xwininfo -id "${main_id:-0}" 2>/dev/null | awk '/Absolute upper-left X/ {print $4}')
    wy=$(DISPLAY=$display xwininfo -id "${main_id:-0}" 2>/dev/null | awk '/Absolute upper-left Y/ {print $4}')
    if [ -n "$lan_port" ] && [ -n "$wx" ] && [ -n "$wy" ]; then
        pass "first start: the set-up dialog shows, port $lan_port typed in"
        DISPLAY=$display import -window root "$work/first-setup-full.png" 2>/dev/null &&
            convert "$work/first-setup-full.png" -crop "1080x660+$wx+$wy" +repage "$work/first-setup.png" 2>/dev/null
        DISPLAY=$display xdotool mousemove --sync $((wx + bx)) $((wy + by)) click 1
        dashboard_shown() { viewable "Tolvane - Dashboard" || ! kill -0 "$setup_pid" 2>/dev/null; }
        wait_for 600 dashboard_shown
        # The page's own report of the closed dialog may come after the dashboard shows.
        setup_outcome() { [ -n "$(setup_line saved)$(setup_line alert)" ] || ! kill -0 "$setup_pid" 2>/dev/null; }
        wait_for 300 setup_outcome
        check "first start: \"Valider et continuer\" saves the station and closes the dialog" \
            [ "$(setup_line saved)" = "SETUP saved port $lan_port" ]
        [ -n "$(setup_line alert)" ] && echo "  the dialog said: $(setup_line alert)"
        check "first start: the dashboard opens" viewable "Tolvane - Dashboard"
        check "first start: \"main\" is hidden once the dashboard is open" bash -c \
            "DISPLAY=$display xwininfo -id $main_id | grep -q 'Map State: IsUnMapped'"
        check "first start: the LAN server listens on port $lan_port" \
            grep -qF "LAN server listening on 0.0.0.0:$lan_port" "$log"
        health=$(lan_health "$lan_port")
        if [[ $health == "HTTP/1.1 401 "* ]] && [ "${health##*$'\n'}" = '{"ok":false,"message":"Non autorisé"}' ]; then
            pass "first start: the LAN server answers a request without the token with 401 \"Non autorisé\""
        else
            fail "first start: the LAN server answers a request without the token with 401 \"Non autorisé\"" \
                "$(echo "$health" | tr '\n' '|')"
        fi
    else
        fail "first start: the set-up dialog shows" "$(grep -E 'SETUP|rror' "$log" | head -n 5 | tr '\n' '|')"
    fi
    if ends_on_sigterm "$setup_pid" "first start: the program"; then
        check "first start: the LAN server stops at the exit" grep -qF "LAN server stopped" "$log"
    fi

    # The next start on the same data folder: straight to the dashboard, its
    # LAN server started again on the saved port.
    watch_start "$root" next-start "Tolvane - Dashboard"
    out=$work/next-start.out
    if [ "$(probe_field "$out" "Tolvane - Dashboard" content)" -ge 0 ] 2>/dev/null; then
        pass "next start: the dashboard shows its frame ($(probe_field "$out" "Tolvane - Dashboard" content) ms after launch)"
    else
        fail "next start: the dashboard shows its frame" "$(cat "$out")"
    fi
    check "next start: \"main\" is never mapped" [ "$(probe_field "$out" Tolvane maps)" = 0 ]
    check "next start: the LAN server starts again on port ${lan_port:-?}" \
        grep -qF "LAN server listening on 0.0.0.0:${lan_port:-none}" "$work/next-start.err"
    check "next start: the program ends with code 0" grep -q '^END .* exit=0$' "$out"
    [ -f "$work/next-start-Tolvane---Dashboard.ppm" ] &&
        convert "$work/next-start-Tolvane---Dashboard.ppm" "$work/next-start.png" 2>/dev/null
    if [ -n "${TOLVANE_E2E_OUT:-}" ]; then
        mkdir -p "$TOLVANE_E2E_OUT"
        for shot in first-setup next-start; do
            [ -f "$work/$shot.png" ] && cp "$work/$shot.png" "$TOLVANE_E2E_OUT/$shot.png" &&
                echo "screenshot: $TOLVANE_E2E_OUT/$shot.png"
        done
    fi
else
    fail "the desktop driver, the paint probe and xdotool exist (first start)" "$driver $probe"
fi

# -------------- 9. typing into the dashboard on a 1366x768 screen ---
# A screen of a small laptop, on a display of its own: the dashboard opens
# fitted to it. Then the login dialog's PIN is typed with real key presses:
# at a person's pace (one key every 150 ms), then the forced PIN change with
# xdotool's "type --delay 150", which presses a key every 75 ms (it waits a
# quarter of the delay after each press and each release), as fast as a
# scanner by the 80 ms rule. Neither may reach a search. Then "1000" typed at
# 150 ms a key into the goods screen's lowest buying price stays there. The
# page tells each key press's event time and its own clock when it handled
# the press: WebKitGTK stamps a key press with its X event time, so the gaps
# the page sees are those at which the keys were pressed.
small_screen() { # starts Xvfb at 1366x768; its display in $small_display
    local started=0
    start_xvfb small 1366x768 && started=1
    small_xvfb_pid=$xvfb_started_pid
    small_display=$xvfb_display
    [ "$started" = 1 ]
}
# TYPING <name> lines of the page, the first one of that name.
typing_line() { grep -o "TYPING $1 .*" "$work/typing.err" | head -n 1; }
# Presses the keys of $1 one at a time, $2 seconds apart.
paced_keys() {
    local text=$1 i
    for ((i = 0; i < ${#text}; i++)); do
        DISPLAY=$display xdotool key "${text:i:1}"
        sleep "$2"
    done
}
# The gaps in ms between the key presses $2 .. $3 (0-based) of the keys line
# $1, and the largest lag between a press's event time and its handling.
key_gaps() {
    perl -MJSON::PP -e 'my ($json, $from, $to) = @ARGV; my @k = @{decode_json($json)};
        print join(" ", map { $k[$_]{stamp} - $k[$_ - 1]{stamp} } ($from + 1) .. $to), "\n"' "$@"
}
key_lag() {
    perl -MJSON::PP -e 'my @k = @{decode_json($ARGV[0])}; my $m = 0;
        for (@k) { my $d = abs($_->{now} - $_->{stamp}); $m = $d if $d > $m } print "$m\n"' "$1"
}
if [ -x "$driver" ] && command -v xdotool >/dev/null && small_screen; then
    big_display=$display
    display=$small_display
    root=$(new_env typing)
    start_in "$root" "$work/typing.out" "$work/typing.err" env TOLVANE_WEBVIEW_CONSOLE=1 "$driver" typing
    typing_pid=$started_pid
    pin_field_or_end() { [ -n "$(typing_line field)" ] || ! kill -0 "$typing_pid" 2>/dev/null; }
    wait_for 900 pin_field_or_end
    wait_for 300 viewable "Tolvane - Dashboard"
    dashboard_line=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -F '"Tolvane - Dashboard": (' | head -n 1)
    read -r w h x y <<<"$(echo "$dashboard_line" | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -n 1 | tr 'x+' '  ')"
    if [ -n "$y" ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1366 ] && [ $((y + h)) -le 768 ] &&
        [ "$w" -ge 1100 ] && [ "$h" -ge 700 ]; then
        pass "on a 1366x768 screen the dashboard opens fitted to it (${w}x${h}+$x+$y), above its 1100x700 minimum"
    else
        fail "on a 1366x768 screen the dashboard opens fitted to it" "${dashboard_line:-no window}"
    fi
    read -r _ _ _ fx fy <<<"$(typing_line 'field pin')"
    if [ -n "$fy" ] && [ -n "$y" ]; then
        DISPLAY=$display xdotool mousemove --sync $((x + fx)) $((y + fy)) click 1
        paced_keys 0000 0.15
        DISPLAY=$display xdotool key Return
        new_pin_or_end() { [ -n "$(typing_line 'field new-pin')" ] || [ -n "$(typing_line searches)" ]; }
        wait_for 400 new_pin_or_end
        if [ -n "$(typing_line 'field new-pin')" ]; then
            DISPLAY=$display xdotool type --delay 150 4821
            DISPLAY=$display xdotool key Tab
            DISPLAY=$display xdotool type --delay 150 4821
            DISPLAY=$display xdotool key Return
        fi
        searches_or_end() { [ -n "$(typing_line searches)" ] || ! kill -0 "$typing_pid" 2>/dev/null; }
        wait_for 450 searches_or_end
        keys=$(typing_line keys | cut -d' ' -f3-)
        searches=$(typing_line searches | cut -d' ' -f3-)
        # Presses 0-3: the PIN; 4: Enter; 5-8, 9 (Tab), 10-13: the new PIN twice.
        pin_gaps=$(key_gaps "${keys:-[]}" 0 3 2>/dev/null)
        fast_gaps=$(key_gaps "${keys:-[]}" 5 8 2>/dev/null)
        lag=$(key_lag "${keys:-[]}" 2>/dev/null)
        if [ -n "$pin_gaps" ] && awk -v g="$pin_gaps" 'BEGIN { n = split(g, a, " "); for (i = 1; i <= n; i++) if (a[i] < 140) exit 1; exit n != 3 }'; then
            pass "the PIN typed at 150 ms a key reaches the page that far apart (gaps $pin_gaps ms; event time to handling at most ${lag:-?} ms)"
        else
            fail "the PIN typed at 150 ms a key reaches the page that far apart" "${keys:-no keys line}"
        fi
        if [ -n "$fast_gaps" ] && awk -v g="$fast_gaps" 'BEGIN { n = split(g, a, " "); for (i = 1; i <= n; i++) if (a[i] > 80) exit 1; exit n != 3 }'; then
            pass "xdotool's type --delay 150 presses the new PIN's keys at scanner pace (gaps $fast_gaps ms)"
        else
            fail "xdotool's type --delay 150 presses the new PIN's keys at scanner pace" "${keys:-no keys line}"
        fi
        check "the login goes through: the dialog is gone ($searches)" \
            [ "$(echo "$searches" | grep -o '"dialog":[a-z]*')" = '"dialog":false' ]
        check "after login neither the repairs search nor the goods search holds text" \
            [ "$(echo "$searches" | grep -oE '"(repairs|goods)":("[^"]*"|null)' | tr '\n' ' ')" = '"repairs":"" "goods":"" ' ]

        # "1000" typed at 150 ms a key into the goods screen's lowest buying
        # price, then Shift once a scanner's burst would have ended.
        floor_field_or_end() { [ -n "$(typing_line 'field buy-floor')" ] || ! kill -0 "$typing_pid" 2>/dev/null; }
        wait_for 450 floor_field_or_end
        read -r _ _ _ bx by <<<"$(typing_line 'field buy-floor')"
        if [ -n "$by" ]; then
            DISPLAY=$display xdotool mousemove --sync $((x + bx)) $((y + by)) click 1
            paced_keys 1000 0.15
            sleep 0.5
            DISPLAY=$display xdotool key shift
            filter_or_end() { [ -n "$(typing_line filter)" ] || ! kill -0 "$typing_pid" 2>/dev/null; }
            wait_for 200 filter_or_end
            filter=$(typing_line filter | cut -d' ' -f3-)
            floor_gaps=$(key_gaps "$(typing_line filter-keys | cut -d' ' -f3-)" 0 3 2>/dev/null)
            if [ "$filter" = '{"floor":"1000","search":"","listed":true}' ]; then
                pass "\"1000\" typed at 150 ms a key (gaps $floor_gaps ms) stays in the goods buying-price filter; the search stays empty and the good bought at 1500 stays listed"
            else
                fail "\"1000\" typed at 150 ms a key stays in the goods buying-price filter" \
                    "${filter:-no filter line}; gaps ${floor_gaps:-?}"
            fi
        else
            fail "the goods screen's buying-price filter shows" "$(grep -E 'TYPING|rror' "$work/typing.err" | tail -n 3 | tr '\n' '|')"
        fi
    else
        fail "the login dialog's PIN field shows on the 1366x768 screen" "$(grep -E 'TYPING|rror' "$work/typing.err" | head -n 5 | tr '\n' '|')"
    fi
    if [ -n "${TOLVANE_E2E_OUT:-}" ] && DISPLAY=$display import -window root "$work/typing.png" 2>/dev/null; then
        mkdir -p "$TOLVANE_E2E_OUT" && cp "$work/typing.png" "$TOLVANE_E2E_OUT/typing-1366x768.png" &&
            echo "screenshot: $TOLVANE_E2E_OUT/typing-1366x768.png"
    fi
    ends_on_sigterm "$typing_pid" "the typing run"
    display=$big_display
    kill "$small_xvfb_pid" 2>/dev/null
else
    fail "the desktop driver, xdotool and a 1366x768 Xvfb screen (typing)" "$driver"
fi

# ------------- 10. a damaged database restored from its newest backup ---
# A configured station whose workspace.db holds bytes that are no database,
# beside two backups: the start-up check sets the file aside and restores
# the newer backup, the dashboard lists that backup's customers, and the
# operator's message box about the restore is on the screen.
if [ -x "$driver" ] && [ -x "$station_setup" ]; then
    root=$(new_env recovered)
    run_in "$root" "$station_setup" standalone damaged >"$work/recovered-setup.out" 2>&1
    recovered_data=$root/data/com.tolvane.app
    start_in "$root" "$work/recovered.out" "$work/recovered.err" env TOLVANE_LOG=info \
        TOLVANE_WEBVIEW_CONSOLE=1 "$driver" recovered
    recovered_pid=$started_pid
    recover_line() { grep -o "RECOVER $1 .*" "$work/recovered.err" | head -n 1; }
    recovered_or_end() {
        [ -n "$(recover_line customers)$(recover_line error)" ] || ! kill -0 "$recovered_pid" 2>/dev/null
    }
    wait_for 1200 recovered_or_end
    customers=$(recover_line customers)
    if [[ $customers == *'"Nadia Restauree"'* ]] && [[ $customers == *'"Ancien Client"'* ]]; then
        pass "damaged database: the dashboard lists the newest backup's customers (${customers#RECOVER customers })"
    else
        fail "damaged database: the dashboard lists the newest backup's customers" \
            "${customers:-$(recover_line error)} $(cat "$work/recovered-setup.out") $(grep -E 'db_safety|rror' "$work/recovered.err" | head -n 5 | tr '\n' '|')"
    fi
    if grep -qF "Base workspace restaurée depuis $recovered_data/backups/workspace-auto-20000101-010000.tvb" \
        "$work/recovered.err"; then
        pass "damaged database: restored from the newer of its two backups"
    else
        fail "damaged database: restored from the newer of its two backups" \
            "$(grep -F 'db_safety' "$work/recovered.err" | head -n 5 | tr '\n' '|')"
    fi
    set_aside=$(ls "$recovered_data" | grep -E '^workspace-corrompu-[0-9]{8}-[0-9]{6}\.db\.bak$' | head -n 1)
    if [ -n "$set_aside" ] && [ "$(stat -c %s "$recovered_data/$set_aside")" = 8192 ]; then
        pass "damaged database: the damaged file is kept as $set_aside"
    else
        fail "damaged database: the damaged file is kept aside" "$(ls "$recovered_data" | tr '\n' ' ')"
    fi
    # Mapped on the screen (without a window manager its keep-above hint
    # does not lift it over the dashboard: it is raised for its shot).
    if wait_for 100 viewable "Tolvane — base de données restaurée"; then
        pass "damaged database: the operator's message box about the restore is shown"
        box_id=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null |
            grep -F '"Tolvane — base de données restaurée": (' | awk '{print $1}' | head -n 1)
        command -v xdotool >/dev/null && DISPLAY=$display xdotool windowraise "$box_id" && sleep 0.5
        if [ -n "${TOLVANE_E2E_OUT:-}" ] && DISPLAY=$display import -window "$box_id" "$work/recovered-box.png" 2>/dev/null; then
            mkdir -p "$TOLVANE_E2E_OUT" && cp "$work/recovered-box.png" "$TOLVANE_E2E_OUT/recovered-box.png" &&
                echo "screenshot: $TOLVANE_E2E_OUT/recovered-box.png"
        fi
    else
        fail "damaged database: the operator's message box about the restore is shown" \
            "$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -F '"Tolvane' | tr '\n' '|')"
    fi
    if [ -n "${TOLVANE_E2E_OUT:-}" ] && DISPLAY=$display import -window root "$work/recovered.png" 2>/dev/null; then
        mkdir -p "$TOLVANE_E2E_OUT" && cp "$work/recovered.png" "$TOLVANE_E2E_OUT/recovered.png" &&
            echo "screenshot: $TOLVANE_E2E_OUT/recovered.png"
    fi
    ends_on_sigterm "$recovered_pid" "the recovered run"
else
    fail "the desktop driver and the station set-up exist (recovered)" "$driver $station_setup"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
