#!/usr/bin/env bash
# Makes the README's reference screenshots with the game itself: each script under
# docs/screenshots/ runs headless and its last frame becomes docs/screenshots/NAME.png.
#   scripts/screenshots.sh [path/to/marrowfen]     (default: the release build)
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/app/marrowfen}
[ -x "$game" ] || { echo "no game at $game: build it first (make play or cmake --build build/release)" >&2; exit 2; }
for script in docs/screenshots/*.txt; do
    name=$(basename "$script" .txt)
    "$game" script "$script" --quiet --screenshot "docs/screenshots/$name.png"
    echo "docs/screenshots/$name.png"
done
