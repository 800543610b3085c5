#!/usr/bin/env bash
# Leaves pictures of the phone remote as a phone shows it (412 x 915: now playing, search, queue,
# browse) in a folder for a person to look at. Starts the real jukebox on a demo library with
# covers and drives headless Chromium through the app test that checks the remote.
#   scripts/site_screenshot.sh [OUTDIR]    (default: shots/)
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-shots}")"
mkdir -p "$out"
cmake --preset ci >/dev/null
cmake --build --preset ci --target vj_tests_app velmora-jukebox velmora-tool
cd build/ci
VJ_SHOTS_DIR="$out" QT_QPA_PLATFORM=offscreen VJ_AUDIO_SINK=fakesink VJ_VIDEO_SINK=fakevideosink \
    ASAN_OPTIONS=detect_leaks=0 ./tests/vj_tests_app --gtest_filter='PhoneRemote.*'
echo "Pictures in $out:"
ls -1 "$out"/*.png
