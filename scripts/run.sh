#!/usr/bin/env bash
# Builds and starts the game. Extra arguments go to crumbala (see README).
#   scripts/run.sh --attract   plays the committed proofs of levels 1-5 headless instead, and writes
#                              a picture of each result (for a machine without a display)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel --target crumbala
if [ "${1:-}" != "--attract" ]; then
  exec ./build/cli/crumbala "$@"
fi

# Each proof names the seed it wins on. The runs keep a data folder of their own, so the player's
# save is never touched.
out="${XDG_DATA_HOME:-$HOME/.local/share}/crumbala/attract"
mkdir -p "$out"
for stage in 1 2 3 4 5; do
  proof="resources/Proofs/stage_$stage.txt"
  seed=$(sed -n 's/^# seed \([0-9][0-9]*\)$/\1/p' "$proof" | head -n 1)
  if [ -z "$seed" ]; then
    echo "attract: $proof names no seed" >&2
    exit 1
  fi
  # The proof's quit comes once the stage is decided; the picture waits three seconds more, for
  # the result's buttons. --frames runs unpaced, and the quit ends the run.
  script="$out/stage_$stage.txt"
  awk '$1 == "at" && $3 == "quit" { $2 += 3 } { print }' "$proof" >"$script"
  ./build/cli/crumbala --headless --frames 100000 --data-dir "$out/data" --stage "$stage" --seed "$seed" --script "$script" \
    --screenshot "$out/stage_$stage.png" --report "$out/stage_$stage.json" >/dev/null 2>&1 || true
  outcome=$(sed -n 's/.*"outcome": *"\([a-z]*\)".*/\1/p' "$out/stage_$stage.json" | head -n 1)
  echo "attract: level $stage ${outcome:-no result} (log: $out/data/crumbala.log), picture $out/stage_$stage.png"
done
