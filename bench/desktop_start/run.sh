#!/usr/bin/env bash
# The desktop start benchmark: how soon the program's windows show their
# content after launch, and whether a window is ever on the screen empty,
# beside a bare WebKitGTK window started on the same display in the same run.
#
#   bench/desktop_start/run.sh [runs]      (5 runs unless given)
#
#   TOLVANE_BIN            the program (default: build/default/src/tolvane of this tree)
#   TOLVANE_PAINT_PROBE    the desktop test's paint probe (default: the program's
#                          build folder's tests/e2e/desktop/tolvane-paint-probe)
#   TOLVANE_STATION_SETUP  the desktop test's station set-up (same folder)
#   DESKTOP_START_BARE     the bare window (default: the build folder's
#                          bench/desktop_start/desktop_start_bare)
# Build them with: cmake --build <build> --target tolvane tolvane-paint-probe
#   tolvane-station-setup desktop_start_bare
#   DESKTOP_START_SHOTS    a folder that receives each window's pixels when its
#                          content was first seen, in the last run (PNG)
#
# Each run starts, one after the other on one Xvfb display and each with fresh
# HOME and XDG folders:
#   bare        the bare WebKitGTK window (default settings)
#   bare-sw     the same with WEBKIT_DISABLE_DMABUF_RENDERER=1, the engine's
#               software path, which the program takes itself on a machine
#               without a GPU render node
#   first       the program on a first start (no network settings yet): the
#               start page with the network set-up dialog in "main"
#   configured  the program on a station whose network settings are saved:
#               the start page goes straight to the dashboard
# The probe watches the X display from the launch on: when each window is
# mapped, when it first shows content (the page's text and controls, told by
# sharp edges: the background gradient has none; for the dashboard its frame,
# not its boot loader), and for how long a window is mapped while showing no
# content ("empty"). It prints the medians and the ratios of the content times
# to the bare window's of the same run. Times are milliseconds from launch.
# A benchmark: nothing here passes or fails.

set -u

runs=${1:-5}
source_tree=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=${TOLVANE_BIN:-$source_tree/build/default/src/tolvane}
build_dir=$(dirname "$(dirname "$bin")")
probe=${TOLVANE_PAINT_PROBE:-$build_dir/tests/e2e/desktop/tolvane-paint-probe}
station=${TOLVANE_STATION_SETUP:-$build_dir/tests/e2e/desktop/tolvane-station-setup}
bare=${DESKTOP_START_BARE:-$build_dir/bench/desktop_start/desktop_start_bare}
for tool in "$bin" "$probe" "$bare" "$station"; do
    [ -x "$tool" ] || {
        echo "missing: $tool" >&2
        exit 2
    }
done
command -v Xvfb >/dev/null || {
    echo "Xvfb is not installed" >&2
    exit 2
}

# Content: at least this many edge pixels (on every second row). The bare
# page and the program's pages show 8000 to 9000 once painted; the
# dashboard's boot loader shows 600 to 1200.
ink=3000
main_title=Tolvane
dashboard_title="Tolvane - Dashboard"
bare_title="Bare WebKit"

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-desktop-start.XXXXXX")
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# start_xvfb, new_env, run_in: the virtual screen and a private environment
# per program run, as the desktop test has.
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/e2e/desktop/private_env.sh"
started=0
start_xvfb main 1920x1080 && started=1
xvfb_pid=$xvfb_started_pid
display=$xvfb_display
[ "$started" = 1 ] || {
    echo "Xvfb did not start: $(cat "$work/main-xvfb.log")" >&2
    exit 2
}

# field <probe output> <window title> <key>: one number of a WINDOW line.
field() {
    grep -F "WINDOW \"$2\" " "$1" | grep -oE " $3=[-0-9]+" | cut -d= -f2
}
shots_for() { # shots_for <name>: the probe's --shot argument for the last run
    [ "$run" -eq "$runs" ] && [ -n "${DESKTOP_START_SHOTS:-}" ] && echo "--shot $work/shot-$1-"
}

results=$work/results
: >"$results"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-4s %-10s %8s %8s %8s %s\n' run case map content empty "other windows"
for ((run = 1; run <= runs; run++)); do
    # The bare window, with the engine's default renderer and its software path.
    for variant in bare bare-sw; do
        root=$(new_env "env-$variant")
        extra=()
        [ "$variant" = bare-sw ] && extra=(WEBKIT_DISABLE_DMABUF_RENDERER=1)
        # shellcheck disable=SC2046
        run_in "$root" "${extra[@]}" "$probe" --watch "$bare_title" --ink "$bare_title=$ink" \
            --until "$bare_title" --settle 300 --timeout 30000 $(shots_for "$variant") \
            -- "$bare" >"$work/$variant.out" 2>/dev/null
        out=$work/$variant.out
        printf '%-4s %-10s %8s %8s %8s\n' "$run" "$variant" "$(field "$out" "$bare_title" map)" \
            "$(field "$out" "$bare_title" content)" "$(field "$out" "$bare_title" empty)"
        echo "$run $variant content $(field "$out" "$bare_title" content)" >>"$results"
    done

    # First start: "main" with the start page and its set-up dialog.
    root=$(new_env env-first)
    # shellcheck disable=SC2046
    run_in "$root" "$probe" --watch "$main_title" --watch "$dashboard_title" \
        --ink "$main_title=$ink" --ink "$dashboard_title=$ink" --until "$main_title" \
        --settle 2000 --timeout 60000 $(shots_for first) -- "$bin" >"$work/first.out" 2>/dev/null
    out=$work/first.out
    printf '%-4s %-10s %8s %8s %8s dashboard mapped %s times\n' "$run" first \
        "$(field "$out" "$main_title" map)" "$(field "$out" "$main_title" content)" \
        "$(field "$out" "$main_title" empty)" "$(field "$out" "$dashboard_title" maps)"
    {
        echo "$run first map $(field "$out" "$main_title" map)"
        echo "$run first content $(field "$out" "$main_title" content)"
        echo "$run first empty $(($(field "$out" "$main_title" empty) + $(field "$out" "$dashboard_title" empty)))"
    } >>"$results"

    # A configured station: straight to the dashboard.
    root=$(new_env env-configured)
    run_in "$root" "$station" >/dev/null
    # shellcheck disable=SC2046
    run_in "$root" "$probe" --watch "$main_title" --watch "$dashboard_title" \
        --ink "$main_title=$ink" --ink "$dashboard_title=$ink" --until "$dashboard_title" \
        --settle 2000 --timeout 60000 $(shots_for configured) -- "$bin" >"$work/configured.out" 2>/dev/null
    out=$work/configured.out
    printf '%-4s %-10s %8s %8s %8s "main" mapped %s times, %s ms empty%s\n' "$run" configured \
        "$(field "$out" "$dashboard_title" map)" "$(field "$out" "$dashboard_title" content)" \
        "$(field "$out" "$dashboard_title" empty)" "$(field "$out" "$main_title" maps)" \
        "$(field "$out" "$main_title" empty)" \
        "$([ "$(field "$out" "$main_title" hidden_empty)" = 1 ] && echo ", hidden without content")"
    {
        echo "$run configured map $(field "$out" "$dashboard_title" map)"
        echo "$run configured content $(field "$out" "$dashboard_title" content)"
        echo "$run configured empty $(($(field "$out" "$main_title" empty) + $(field "$out" "$dashboard_title" empty)))"
        echo "$run configured main-maps $(field "$out" "$main_title" maps)"
    } >>"$results"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

# The median of the numbers on standard input (-1, "never", sorts first).
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
values() { awk -v c="$1" -v k="$2" '$2 == c && $3 == k { print $4 }' "$results"; }
# Per-run ratios of a content time to a bare window's of the same run.
ratios() {
    awk -v c="$1" -v b="$2" '
        $2 == c && $3 == "content" { t[$1] = $4 }
        $2 == b && $3 == "content" { base[$1] = $4 }
        END { for (r in t) if (t[r] > 0 && base[r] > 0) printf "%.2f\n", t[r] / base[r] }' "$results"
}

echo
echo "medians of $runs runs (ms from launch)"
printf '  %-38s %s\n' "bare WebKitGTK window, content" "$(values bare content | median)"
printf '  %-38s %s\n' "bare, software renderer, content" "$(values bare-sw content | median)"
printf '  %-38s %s\n' "first start: \"main\" mapped" "$(values first map | median)"
printf '  %-38s %s\n' "first start: start page content" "$(values first content | median)"
printf '  %-38s %s\n' "first start: empty window time" "$(values first empty | median)"
printf '  %-38s %s\n' "configured: dashboard mapped" "$(values configured map | median)"
printf '  %-38s %s\n' "configured: dashboard content" "$(values configured content | median)"
printf '  %-38s %s\n' "configured: empty window time" "$(values configured empty | median)"
printf '  %-38s %s\n' "configured: times \"main\" was mapped" "$(values configured main-maps | median)"
echo "ratios to the bare window of the same run (median)"
printf '  %-38s %s\n' "first start content / bare" "$(ratios first bare | median)"
printf '  %-38s %s\n' "configured content / bare" "$(ratios configured bare | median)"
printf '  %-38s %s\n' "first start content / bare-sw" "$(ratios first bare-sw | median)"
printf '  %-38s %s\n' "configured content / bare-sw" "$(ratios configured bare-sw | median)"

if [ -n "${DESKTOP_START_SHOTS:-}" ]; then
    mkdir -p "$DESKTOP_START_SHOTS"
    for shot in "$work"/shot-*.ppm; do
        [ -f "$shot" ] || continue
        name=$(basename "$shot" .ppm)
        convert "$shot" "$DESKTOP_START_SHOTS/${name#shot-}.png" 2>/dev/null &&
            echo "shot: $DESKTOP_START_SHOTS/${name#shot-}.png"
    done
fi
