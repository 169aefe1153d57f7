#!/usr/bin/env bash
# Sets up the machine when needed, then configures and builds the C++ unit
# and integration tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (preset "asan", in build/asan), which the test command runs once:
#
#   bash scripts/build_tests.sh && ctest --preset asan --parallel "$(nproc)"
#
# Only the test programs are built (target tv_unit_tests), not the desktop
# program and its drivers: the toolkit libraries of the real window are not
# built for the sanitizers.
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
cmake --build --preset asan --parallel "$(nproc)"
