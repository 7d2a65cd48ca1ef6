#!/bin/sh
# Headless pictures of every lobby panel and of a won level in each interface language, for
# looking over texts and figures: scripts/panel_shots.sh [OUT] (default: panel-shots/).
# Each picture is one run of the game with a short script of clicks, in a fresh data folder
# with rival rows on the boards.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
game="$here/build/cli/crumbala"
out=${1:-panel-shots}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name|clicks, ";" between script lines
panels='home|
levels|at 0.5 click btnLevelPanel
bests|at 0.5 click btnLevelPanel;at 1.0 click btnToggleMode
levelboard|at 0.5 click btnLevelPanel;at 1.0 click btnRank_1
chars|at 0.5 click btnCharPanel
weekly|at 0.5 click btnWeeklyPanel
rankings|at 0.5 click btnStarRank
questranks|at 0.5 click btnQuestRank
options|at 0.5 click btnOptionPanel
delete|at 0.5 click btnOptionPanel;at 1.0 click btnSecede'

fresh() {
    dir=$(mktemp -d "$work/data.XXXXXX")
    echo '{"rival_rows": 12}' > "$dir/settings.json"
    echo "$dir"
}

for lang in en ko ja de fr; do
    echo "$panels" | while IFS='|' read -r name clicks; do
        echo "$clicks" | tr ';' '\n' > "$work/script.txt"
        "$game" --headless --scene Lobby --lang "$lang" --data-dir "$(fresh)" --script "$work/script.txt" \
            --frames 150 --screenshot "$out/${lang}_$name.png" > /dev/null 2>&1
    done
    "$game" --headless --stage 1 --lang "$lang" --data-dir "$(fresh)" --script "$here/resources/Demo/stage1.txt" \
        --frames 420 --screenshot "$out/${lang}_result.png" > /dev/null 2>&1
done
echo "pictures in $out"
