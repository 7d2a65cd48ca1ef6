#!/usr/bin/env bash
# What a window that shows a still picture costs: the game in a window under Xvfb (software GL),
# once in the lobby and once on a quiet stage. For each, after the run has settled, it samples the
# program's and the X server's CPU time from /proc over a span of real time and prints them as
# per cent of one core.
#
#   bench/idle_cpu.sh [program] [seconds]     (default build/cli/crumbala, 10 s)
#   SETTLE=8 REPEAT=3 bench/idle_cpu.sh
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/cli/crumbala}
span=${2:-10}
settle=${SETTLE:-8}
repeat=${REPEAT:-1}
ticks=$(getconf CLK_TCK)

[[ -x $program ]] || { echo "idle_cpu: no program at $program (build it first)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "idle_cpu: xvfb-run is missing (scripts/install-deps.sh)" >&2; exit 1; }

# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# The first child of $1 whose command is $2, waiting for it to appear.
child_named() {
    local parent=$1 name=$2
    for _ in $(seq 100); do
        for pid in $(cat "/proc/$parent/task/$parent/children" 2>/dev/null); do
            if [[ $(cat "/proc/$pid/comm" 2>/dev/null) == "$name" ]]; then echo "$pid"; return; fi
        done
        sleep 0.1
    done
    return 1
}

measure() {
    local label=$1; shift
    local data
    data=$(mktemp -d)
    xvfb-run -a -s "-screen 0 720x1280x24" "$program" --data-dir "$data" "$@" >"$data/out.txt" 2>&1 &
    local runner=$!
    local game xserver
    game=$(child_named "$runner" crumbala) || { echo "idle_cpu: $label did not start" >&2; cat "$data/out.txt" >&2; exit 1; }
    xserver=$(child_named "$runner" Xvfb) || xserver=""
    sleep "$settle"
    local g0 x0=0 g1 x1=0
    g0=$(cpu_ticks "$game"); [[ -n $xserver ]] && x0=$(cpu_ticks "$xserver")
    sleep "$span"
    g1=$(cpu_ticks "$game"); [[ -n $xserver ]] && x1=$(cpu_ticks "$xserver")
    kill "$game"
    wait "$runner" 2>/dev/null || true
    awk -v label="$label" -v g=$((g1 - g0)) -v x=$((x1 - x0)) -v t="$ticks" -v s="$span" \
        'BEGIN { printf "%-28s crumbala %5.1f %% of a core   Xvfb %5.1f %%\n", label, 100 * g / t / s, 100 * x / t / s }'
    rm -rf "$data"
}

for _ in $(seq "$repeat"); do
    measure "idle lobby" --seed 1
    measure "quiet stage 30" --seed 1 --stage 30
done
