#!/usr/bin/env bash
# Builds the game and runs it on the bundled sample content.
# With no arguments: in a window when a display is present (the mouse is the
# finger, Escape the back key); without a display (or one that refuses a
# window) a bounded demo of the whole road that writes snapshots and ends.
# Extra arguments go to the launcher instead (see README.md), e.g.
# --window, --frames 600 --fast, or --play-level 3 to play a match-3 level.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/deps.sh"

build="${PELLORIN_BUILD_DIR:-$root/build/release}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLORIN_BUILD_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)" --target pellorin

launch=("$build/pellorin" --content "$root/content")
if (($# > 0)); then
  exec "${launch[@]}" --data "$build/player-data" "$@"
fi

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  status=0
  "${launch[@]}" --data "$build/player-data" --window || status=$?
  # 2: the display refused a window (the reason is printed above); the demo runs instead.
  if ((status != 2)); then exit "$status"; fi
  echo "play.sh: no window could be opened; running the headless demo instead"
fi

# The demo: a first start from a fresh data folder, the garden, level 1 played
# by itself, and back to the garden, with a picture every 10 seconds of game time.
demo="$build/demo"
rm -rf "$demo"
mkdir -p "$demo"
"${launch[@]}" --data "$demo/data" --fast --seed 1 --play-level 1 --autoplay --frames 9000 \
  --snapshot "$demo/snapshots" --every 600 </dev/null
count=$(find "$demo/snapshots" -name 'frame-*.png' | wc -l)
echo "play.sh: the demo ran to its end; $count snapshots are in $demo/snapshots"
