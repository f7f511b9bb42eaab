#!/usr/bin/env bash
# Builds the game and runs it on the bundled sample content.
# Extra arguments go to the launcher (see README.md), e.g. --frames 600 --fast,
# or --play-level 3 to play a match-3 level once the garden is ready.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/deps.sh"

build="${PELLORIN_BUILD_DIR:-$root/build/release}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLORIN_BUILD_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)" --target pellorin

exec "$build/pellorin" --content "$root/content" --data "$build/player-data" "$@"
