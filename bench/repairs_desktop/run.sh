#!/usr/bin/env bash
# The repairs screen in the desktop window: the real program (WebKitGTK) on a
# 1366x768 Xvfb screen, over the generated shop of 300 and of 100 000 repairs
# (tolvane-shop-fill), in day and in night, driven with real input (xdotool):
# - the mouse wheel turned over a page of 100 rows: what the page saw between
#   the first and the last scroll event, frames a second offered to it
#   (requestAnimationFrame) and frames a second whose scroll position had
#   moved, and the longest gap between two of those;
# - searches typed as a person types, one key every 150 ms: from the last key
#   to the last change of the list and to its paint (median of the words).
# The page's side is tolvane-repairs-desktop (repairs_driver.cpp). A benchmark:
# nothing here passes or fails.
#
#   bench/repairs_desktop/run.sh
#
#   TOLVANE_REPAIRS_DESKTOP  the driver (default build/default/bench/repairs_desktop/tolvane-repairs-desktop)
#   TOLVANE_SHOP_FILL        the shop filler (default: the driver's build folder's bench/tolvane-shop-fill)
#   TOLVANE_BENCH_REPAIRS    the shop sizes, comma separated (default 300,100000)
#   TOLVANE_BENCH_THEMES     default "day,night"
#   REPAIRS_WORDS            the words typed (default Karim,Nadia,0710,iPhone,Yacine)
#   REPAIRS_WHEEL            wheel steps and ms between them (default "40 50")
#   REPAIRS_STYLE            a style sheet added to the dashboard page, to try a
#                            change of the styles without a new build
#   REPAIRS_SHOTS            a folder that receives a screenshot of each run's
#                            list once scrolled (PNG)

set -u

source_tree=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
driver=${TOLVANE_REPAIRS_DESKTOP:-$source_tree/build/default/bench/repairs_desktop/tolvane-repairs-desktop}
build_dir=$(dirname "$(dirname "$(dirname "$driver")")")
fill=${TOLVANE_SHOP_FILL:-$build_dir/bench/tolvane-shop-fill}
for tool in "$driver" "$fill"; do
    [ -x "$tool" ] || {
        echo "missing: $tool (cmake --build <build> --target tolvane-repairs-desktop tolvane-shop-fill)" >&2
        exit 2
    }
done
for program in Xvfb xdotool xwininfo; do
    command -v "$program" >/dev/null || {
        echo "$program is not installed" >&2
        exit 2
    }
done
read -r wheel_steps wheel_delay <<<"${REPAIRS_WHEEL:-40 50}"

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-repairs-desktop.XXXXXX")
xvfb_pid=
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

. "$source_tree/tests/e2e/desktop/private_env.sh"
started=0
start_xvfb main 1366x768 && started=1
xvfb_pid=$xvfb_started_pid
display=$xvfb_display
[ "$started" = 1 ] || {
    echo "Xvfb did not start: $(cat "$work/main-xvfb.log")" >&2
    exit 2
}

wait_for() { # wait_for <tenths of a second> <command...>
    local tenths=$1 i
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
# The page's REPAIRS <name> lines so far.
lines() { grep -aoE "REPAIRS $1 .*" "$log"; }
has_lines() { [ "$(lines "$1" | wc -l)" -ge "$2" ] || ! kill -0 "$program_pid" 2>/dev/null; }
xdo() { DISPLAY=$display xdotool "$@"; }

IFS=, read -r -a sizes <<<"${TOLVANE_BENCH_REPAIRS:-300,100000}"
IFS=, read -r -a themes <<<"${TOLVANE_BENCH_THEMES:-day,night}"
IFS=, read -r -a words <<<"${REPAIRS_WORDS:-Karim,Nadia,0710,iPhone,Yacine}"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for size in "${sizes[@]}"; do
    shop=$(new_env "shop-$size")
    if ! run_in "$shop" "$fill" "$size" 2>"$work/fill.err"; then
        echo "the shop of $size repairs: $(cat "$work/fill.err")" >&2
        continue
    fi
    for theme in "${themes[@]}"; do
        root=$(new_env "run-$size-$theme")
        rm -rf "$root/data" && cp -a "$shop/data" "$root/data"
        log=$work/run-$size-$theme.err
        start_in "$root" "$work/run-$size-$theme.out" "$log" env TOLVANE_WEBVIEW_CONSOLE=1 \
            REPAIRS_NIGHT="$([ "$theme" = night ] && echo 1 || echo 0)" \
            REPAIRS_WORDS="$(IFS=,; echo "${words[*]}")" "$driver"
        program_pid=$started_pid
        label="$size repairs, $theme"
        if ! wait_for 1800 has_lines "(scroll-ready|failed)" 1 || [ -z "$(lines scroll-ready)" ]; then
            echo "bench repairs desktop $label: the list did not show ($(grep -a -E "REPAIRS|rror" "$log" | tail -n 3 | tr '\n' '|'))"
            kill "$program_pid" 2>/dev/null
            program_pid=
            continue
        fi
        window=$(DISPLAY=$display xwininfo -root -tree | grep -F '"Tolvane - Dashboard": (' | head -n 1 |
            grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -n 1)
        read -r _ _ wx wy <<<"$(echo "$window" | tr 'x+' '  ')"
        read -r _ _ px py <<<"$(lines scroll-ready | head -n 1)"
        xdo mousemove --sync $((wx + px)) $((wy + py))
        sleep 0.5
        xdo click --repeat "$wheel_steps" --delay "$wheel_delay" 5
        sleep 1
        if [ -n "${REPAIRS_SHOTS:-}" ]; then
            mkdir -p "$REPAIRS_SHOTS"
            DISPLAY=$display import -window root -crop "$window" +repage \
                "$REPAIRS_SHOTS/repairs-$size-$theme.png" 2>/dev/null &&
                echo "shot: $REPAIRS_SHOTS/repairs-$size-$theme.png"
        fi
        xdo key shift
        wait_for 300 has_lines scroll 1
        echo "bench repairs desktop $label: wheel $wheel_steps steps ${wheel_delay} ms apart: $(lines scroll | head -n 1 | cut -d' ' -f3-)"
        for ((round = 1; round <= ${#words[@]}; round++)); do
            wait_for 600 has_lines type "$round" || break
            read -r _ _ word fx fy <<<"$(lines type | sed -n "${round}p")"
            [ -n "$fy" ] || break
            xdo mousemove --sync $((wx + fx)) $((wy + fy)) click 1
            sleep 0.3
            # One key at a time: xdotool's own --delay presses at a quarter of it.
            for ((i = 0; i < ${#word}; i++)); do
                xdo type -- "${word:i:1}"
                sleep 0.15
            done
            wait_for 600 has_lines search "$round"
        done
        wait_for 300 has_lines done 1
        lines search | sed "s/^REPAIRS search /bench repairs desktop $label: search /"
        echo "bench repairs desktop $label: searches $(lines searches | cut -d' ' -f3-)"
        kill -TERM "$program_pid" 2>/dev/null
        wait_for 300 bash -c "! kill -0 $program_pid 2>/dev/null"
        kill -KILL "$program_pid" 2>/dev/null
        program_pid=
    done
    rm -rf "$shop"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
