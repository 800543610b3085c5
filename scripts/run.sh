#!/usr/bin/env bash
# Installs what is missing, builds what it runs (the jukebox, the tool and the tag reader; no
# tests) and starts the jukebox playing. The music folder (the argument, else ~/Music when it has
# files, else a small demo library made on first use) is scanned into the library and becomes the
# audio folder when none is set. The jukebox keeps its files under
# ${XDG_DATA_HOME:-~/.local/share}/velmora-jukebox (VJ_ROOT overrides).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target velmora-jukebox velmora-tool TAG_taglib

bin=build/dev/src/app
root="${VJ_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/velmora-jukebox}"
music="${1:-}"
if [ -z "$music" ]; then
    if [ -d "$HOME/Music" ] && [ -n "$(ls -A "$HOME/Music" 2>/dev/null)" ]; then
        music="$HOME/Music"
    else
        music="$root/demo-music"
        [ -d "$music" ] || "$bin/velmora-tool" make-demo --covers "$music" 24
    fi
fi
if [ ! -d "$music" ]; then
    echo "run.sh: $music is not a folder" >&2
    exit 2
fi
music="$(cd "$music" && pwd)"

mkdir -p "$root/Settings" "$root/Skins"
# The skins that ship with the jukebox; the owner's own changes to them are kept.
cp -rn data/skins/. "$root/Skins/"
settings="$root/Settings/settings.ini"
# A folder that cannot be read keeps its tracks; the jukebox still starts on what is there.
"$bin/velmora-tool" scan --data "$root/Data" "$music" || true
"$bin/velmora-tool" setting --if-empty "$settings" Jukebox AudioFolders "$music"
"$bin/velmora-tool" setting --if-empty "$settings" Preferences AutoPlay 1

exec "$bin/velmora-jukebox" -RootFolder="$root"
