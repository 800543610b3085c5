#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds from scratch-or-incrementally with
# sanitizers and runs every test. Tests run inside a private D-Bus session and a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
scripts/check_format.sh
cmake --preset ci >/dev/null
cmake --build --preset ci
# Leaks fail the tests. The full allocation stack (slower than the frame-pointer walk, which stops
# at the first system library) lets the suppressions name third-party frames only.
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --preset ci -j"$(nproc)" --timeout 300 "$@"
