#!/usr/bin/env bash
# Sets up the machine when needed, then configures and builds everything
# (desktop program, test host, demo-data loader, tests, benchmarks) in
# build/default.
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo_root"

bash scripts/setup.sh
cmake --preset default >/dev/null
# With arguments, only those targets (and what they need); else everything.
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build --preset default --parallel "$(nproc)" "${targets[@]}"
