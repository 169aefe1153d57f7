#!/usr/bin/env bash
# Sets up the machine when needed, then configures and builds, with
# AddressSanitizer and UndefinedBehaviorSanitizer (preset "asan", in
# build/asan), everything the test command runs: the C++ unit and
# integration tests (target tv_unit_tests), the programs of the browser tests
# (tv_browser_test_programs: the test host with the front end, the shop
# filler) and of the desktop test (tv_desktop_test_programs: the program and
# its drivers). One build serves every suite:
#
#   bash scripts/build_tests.sh && ctest --preset asan --parallel "$(nproc)"
#
# With arguments, only those targets (and what they need) are built.
#
# The tests' build must stay small on disk: most of its sixteen test programs
# link the whole back end. Under AddressSanitizer every check site of
# UndefinedBehaviorSanitizer becomes a padded global, and the alignment, null
# and dynamic-type checks (null is caught by AddressSanitizer anyway) made
# three quarters of each program's data; the programs are linked without
# position independence (no run-time relocation table) and with compressed
# debug sections. Together they took the build from about 8 GB to a fraction
# of it; the arithmetic, bounds, shift and conversion checks stay on.
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo_root"

bash scripts/setup.sh
cmake --preset asan >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build --preset asan --parallel "$(nproc)" "${targets[@]}"
