#!/usr/bin/env bash
# Fails when a C or C++ file of the code folders (tracked, or new and not ignored) is not as
# clang-format 14 writes it (.clang-format). Takes a few seconds; run `clang-format -i` on what
# it names.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=clang-format-14
command -v "$formatter" >/dev/null || formatter=clang-format

files=()
while IFS= read -r -d '' f; do
    [ -f "$f" ] && files+=("$f")
done < <(git ls-files -z --cached --others --exclude-standard -- src tests bench plugins tools fuzz include |
    grep -zE '\.(c|cc|cpp|h|hpp)$')

if ! "$formatter" --dry-run -Werror "${files[@]}"; then
    echo "Unformatted files above ($("$formatter" --version)): run clang-format -i on them." >&2
    exit 1
fi
