# Sourced by the desktop test and the desktop start benchmark: a private
# environment per program run, its own home and XDG folders under $work, on
# the virtual display $display.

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
