#!/usr/bin/env bash
# Installs everything needed to build, run and test Tolvane on Debian 12:
# the Debian packages, then the npm packages of the front end (and of any
# other npm project of the tree that has a lock file).
#
# Safe to run again and again: it only installs what is missing and says
# nothing when everything is already there.
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo_root"

log() { printf 'setup: %s\n' "$*" >&2; }
die() {
    log "$*"
    exit 1
}

# ---------------------------------------------------------------------------
# Debian packages

debian_packages=(
    # build
    build-essential cmake ninja-build pkg-config git ccache lld
    # libraries
    libsqlite3-dev nlohmann-json3-dev libcpp-httplib-dev libssl-dev libcrypt-dev
    libspdlog-dev libbrotli-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
    # desktop shell
    libgtk-3-dev libwebkit2gtk-4.1-dev
    # headless desktop and browser tests
    xvfb xauth x11-utils imagemagick chromium fonts-dejavu-core dbus-x11 xdotool
    # the LAN test holds a database's write lock from a process of its own
    sqlite3
)

missing=()
for package in "${debian_packages[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)"
    [[ $status == installed ]] || missing+=("$package")
done

# Node.js: a node of version 20 or later that is already on the machine (from
# any source) is kept; Debian's nodejs and npm come in only when there is no
# node at all.
if ! command -v node >/dev/null 2>&1; then
    missing+=(nodejs npm)
else
    node_major="$(node -p 'process.versions.node.split(".")[0]')"
    if ((node_major < 20)); then
        log "warning: node $(node --version) is older than 20; the front end may not build with it"
    fi
    command -v npm >/dev/null 2>&1 || die "node is installed but npm is not; install the npm that goes with $(command -v node)"
fi

if ((${#missing[@]} > 0)); then
    log "installing Debian packages: ${missing[*]}"
    sudo=()
    if ((EUID != 0)); then
        command -v sudo >/dev/null 2>&1 || die "not root and no sudo: cannot install ${missing[*]}"
        sudo=(sudo)
    fi
    apt_log="$(mktemp)"
    trap 'rm -f "$apt_log"' EXIT
    if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq >"$apt_log" 2>&1 ||
        ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y -qq --no-install-recommends "${missing[@]}" \
            </dev/null >>"$apt_log" 2>&1; then
        cat "$apt_log" >&2
        die "apt-get failed"
    fi
    log "Debian packages installed"
fi

# ---------------------------------------------------------------------------
# npm packages
#
# `npm ci` runs only when node_modules is missing or older than the lock
# file: node_modules/.tolvane-lock-sha256 holds the hash of the lock file it
# was installed from (for a node_modules installed by hand, npm's own
# node_modules/.package-lock.json tells whether it is newer than the lock).

npm_install() {
    local dir="$1"
    if [[ ! -f $dir/package.json ]]; then
        log "note: $dir/package.json not found; no npm packages to install there"
        return 0
    fi
    if [[ ! -f $dir/package-lock.json ]]; then
        log "warning: $dir has package.json but no package-lock.json; npm packages not installed"
        return 0
    fi
    local stamp="$dir/node_modules/.tolvane-lock-sha256"
    local want
    want="$(sha256sum "$dir/package-lock.json" | cut -d' ' -f1)"
    if [[ -d $dir/node_modules ]]; then
        if [[ -f $stamp ]]; then
            [[ "$(cat "$stamp")" == "$want" ]] && return 0
        elif [[ $dir/node_modules/.package-lock.json -nt $dir/package-lock.json ]]; then
            # Installed by hand after the lock file last changed: keep it.
            printf '%s\n' "$want" >"$stamp"
            return 0
        fi
    fi
    log "installing npm packages in $dir"
    local npm_log
    npm_log="$(mktemp)"
    if ! (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error </dev/null >"$npm_log" 2>&1); then
        cat "$npm_log" >&2
        rm -f "$npm_log"
        die "npm ci failed in $dir"
    fi
    rm -f "$npm_log"
    printf '%s\n' "$want" >"$stamp"
}

if [[ -d frontend ]]; then
    npm_install frontend
else
    log "note: frontend/ not found; no npm packages to install"
fi
# Browser and desktop tests may keep npm packages of their own.
if [[ -f tests/e2e/package.json ]]; then
    npm_install tests/e2e
fi
