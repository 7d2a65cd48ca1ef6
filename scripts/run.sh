#!/usr/bin/env bash
# Builds and starts the game. Extra arguments go to crumbala (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel --target crumbala
exec ./build/cli/crumbala "$@"
