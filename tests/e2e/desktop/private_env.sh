# Sourced by the desktop test and the desktop benchmarks: a virtual screen,
# and a private environment per program run, its own home and XDG folders
# under $work, on the virtual display $display.

# start_xvfb <name> <width>x<height>: starts Xvfb and waits until it has
# told its display; its pid in $xvfb_started_pid, its display in
# $xvfb_display, its log in $work/<name>-xvfb.log. Fails when it did not start.
start_xvfb() {
    local name=$1 size=$2 i
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/$name-display" 2>"$work/$name-xvfb.log" &
    xvfb_started_pid=$!
    for ((i = 0; i < 100; i++)); do
        [ -s "$work/$name-display" ] && break
        sleep 0.1
    done
    xvfb_display=:$(tr -d '\n' <"$work/$name-display")
    [ "$xvfb_display" != ":" ]
}

new_env() { # new_env <name> -> prints the folder (emptied first)
    local root=$work/$1
    rm -rf "$root"
    mkdir -p "$root/home" "$root/data" "$root/cache" "$root/config" "$root/runtime"
    chmod 700 "$root/runtime"
    echo "$root"
}
run_in() { # run_in <env folder> <command...>
    local root=$1
    shift
    env HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_CACHE_HOME="$root/cache" \
        XDG_CONFIG_HOME="$root/config" XDG_RUNTIME_DIR="$root/runtime" \
        DISPLAY="$display" NO_AT_BRIDGE=1 GTK_A11Y=none "$@"
}
# The same in the background, the program's own process (env execs it), its
# pid in $started_pid.
start_in() { # start_in <env folder> <stdout> <stderr> <command...>
    local root=$1 out=$2 err=$3
    shift 3
    env HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_CACHE_HOME="$root/cache" \
        XDG_CONFIG_HOME="$root/config" XDG_RUNTIME_DIR="$root/runtime" \
        DISPLAY="$display" NO_AT_BRIDGE=1 GTK_A11Y=none "$@" >"$out" 2>"$err" &
    started_pid=$!
}
