#!/usr/bin/env bash
# The C++ tests once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (preset "asan", without the front-end build).
# The desktop test is left out: it drives the real window, whose toolkit
# libraries are not built for the sanitizers; so only the test programs are
# built (target tv_unit_tests), not the desktop program and its drivers.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

cmake --preset asan -DTOLVANE_BUILD_FRONTEND=OFF >/dev/null
cmake --build --preset asan --target tv_unit_tests -- -j "$(nproc)"
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir build/asan -j "$(nproc)" --timeout 600 --label-exclude desktop \
    --output-on-failure
