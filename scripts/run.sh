#!/usr/bin/env bash
# Sets up, builds and starts the desktop program. Arguments are passed on to
# it. Without a display (no DISPLAY and no WAYLAND_DISPLAY) it runs on a
# virtual X server.
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo_root"

bash scripts/build.sh
program="$repo_root/build/default/src/tolvane"
[[ -x $program ]] || {
    echo "run: $program was not built" >&2
    exit 1
}

command=("$program" "$@")
# The web view talks to a session bus; give it one when there is none.
if [[ -z ${DBUS_SESSION_BUS_ADDRESS:-} ]] && command -v dbus-run-session >/dev/null 2>&1; then
    command=(dbus-run-session -- "${command[@]}")
fi
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "run: no display found; starting on a virtual X server (xvfb-run)" >&2
    command=(xvfb-run -a -s "-screen 0 1920x1080x24" "${command[@]}")
fi
exec "${command[@]}"
