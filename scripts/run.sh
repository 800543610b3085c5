#!/usr/bin/env bash
# Installs what is missing, builds and starts the jukebox. Without a music folder argument it
# uses ~/Music when it has files, otherwise a small demo library made on first use.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev

music="${1:-}"
if [ -z "$music" ]; then
    if [ -d "$HOME/Music" ] && [ -n "$(ls -A "$HOME/Music" 2>/dev/null)" ]; then
        music="$HOME/Music"
    else
        music="${XDG_DATA_HOME:-$HOME/.local/share}/velmora-jukebox/demo-music"
        if [ ! -d "$music" ] && [ -x build/dev/src/app/velmora-tool ]; then
            build/dev/src/app/velmora-tool make-demo "$music" 24 || true
        fi
    fi
fi

exec build/dev/src/app/velmora-jukebox "$music"
