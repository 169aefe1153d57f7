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
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo_root"

bash scripts/setup.sh
cmake --preset asan >/dev/null
cmake --build --preset asan --parallel "$(nproc)"
