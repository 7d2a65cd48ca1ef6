#!/usr/bin/env bash
# Configures, builds and runs every test. The README's test command.
# CRUMBALA_WERROR=ON makes warnings errors (CI); CRUMBALA_JOBS bounds the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="${CRUMBALA_JOBS:-$(nproc)}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCRUMBALA_WERROR="${CRUMBALA_WERROR:-OFF}"
cmake --build build --parallel "$jobs"
cd build && ctest --output-on-failure --parallel "$jobs"
