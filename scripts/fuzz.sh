#!/usr/bin/env bash
# Builds the libFuzzer targets (Clang 14, AddressSanitizer + UndefinedBehaviorSanitizer) in
# build-fuzz and runs them over their corpora: fuzz/corpus/<target>, plus seeds taken from
# resources/ and tests/ (the target list is the one fuzz/CMakeLists.txt writes into the build).
#   scripts/fuzz.sh --ci                  every target: its corpus, then a fixed count of new inputs;
#                                         exits 1 on any finding
#   scripts/fuzz.sh --seconds N [target]  every target (or one) for N seconds each; new inputs are
#                                         kept in build-fuzz/corpus/<target>
# A finding is written to build-fuzz/findings/<target>-crash-...; replay it with
#   build-fuzz/fuzz/fuzz_<target> build-fuzz/findings/<file>
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${CRUMBALA_FUZZ_BUILD:-$root/build-fuzz}
jobs=${CRUMBALA_FUZZ_JOBS:-4}
ci_runs=10000

usage() { echo "usage: scripts/fuzz.sh --ci | --seconds N [target]   (targets: those of fuzz/CMakeLists.txt)" >&2; exit 2; }

mode="" seconds=0 only=""
case "${1:-}" in
  --ci) mode=ci; [ $# -eq 1 ] || usage ;;
  --seconds)
    mode=seconds; seconds=${2:-}; only=${3:-}
    [[ "$seconds" =~ ^[1-9][0-9]*$ ]] && [ $# -le 3 ] || usage ;;
  *) usage ;;
esac

command -v clang++-14 >/dev/null || { echo "fuzz: clang++-14 is missing (scripts/install-deps.sh installs it)" >&2; exit 2; }
# Configured every time, so the target list below is the one fuzz/CMakeLists.txt holds now.
# -fno-sanitize=function: Clang 14 cannot compile some coroutines with it (see CMakeLists.txt).
CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCRUMBALA_BUILD_FUZZ=ON -DCRUMBALA_BUILD_TESTS=OFF -DCRUMBALA_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=all -fno-omit-frame-pointer" \
  >/dev/null
mapfile -t targets < "$build/fuzz/targets.txt"
if [ -n "$only" ]; then
  [[ " ${targets[*]} " == *" $only "* ]] || { echo "fuzz: no target $only (targets: ${targets[*]})" >&2; exit 2; }
  targets=("$only")
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! cmake --build "$build" --target fuzzers --parallel "$jobs" >"$work/build.log" 2>&1; then
  tail -40 "$work/build.log" >&2
  echo "fuzz: build failed" >&2
  exit 1
fi
mkdir -p "$build/findings"

# Copies files into a seed folder, numbered so two files of one name in different folders both stay.
copy_seeds() {
  local dir=$1 n=0 file
  shift
  for file in "$@"; do
    n=$((n + 1)); cp "$file" "$dir/$n-$(basename "$file")"
  done
}

# Seeds of a target from every file of its kind in resources/ and the tests, one file per input.
seed() {
  local target=$1 dir=$work/$1/seeds
  mkdir -p "$dir"
  local files=()
  case "$target" in
    stage_table) files=("$root"/resources/Table/tb_stage.xml "$root"/tests/fixtures/Table/tb_stage_*.xml) ;;
    char_table) files=("$root"/resources/Table/tb_char.xml "$root"/tests/fixtures/Table/tb_char_*.xml) ;;
    gamestring) files=("$root"/resources/Table/tb_gamestring.xml "$root"/tests/fixtures/Table/tb_gamestring_*.xml) ;;
    strip) files=("$root"/resources/Strips/*.xml "$root"/tests/fixtures/Strips/*.xml) ;;
    block_string)
      local n=0 value
      while read -r value; do
        n=$((n + 1)); printf '%s' "$value" > "$dir/table_$n"
      done < <(grep -oh 'szBlock[1-4]="[^"]*"' "$root"/resources/Table/tb_stage.xml "$root"/tests/fixtures/Table/*.xml |
               sed 's/^[^"]*"//; s/"$//' | sort -u) ;;
    settings) files=("$root"/resources/settings.json) ;;
    # Run scripts are the demo's and any the tests keep beside them.
    run_script) mapfile -t files < <(find "$root/resources/Demo" "$root/tests" -name '*.txt' ! -name CMakeLists.txt) ;;
    ui_atlas) mapfile -t files < <(find "$root/resources/Images" "$root/tests" -name '*.json') ;;
    remote_settings) mapfile -t files < <(find "$root/resources" "$root/tests" -name 'remote_settings*.json') ;;
    refill_time) ;;
    *) echo "fuzz: $target has no seeds in scripts/fuzz.sh; it runs on fuzz/corpus/$target alone" >&2 ;;
  esac
  # A pattern that matched nothing stays as written: only files that exist are seeds.
  local existing=() file
  for file in "${files[@]}"; do [ -f "$file" ] && existing+=("$file"); done
  copy_seeds "$dir" "${existing[@]}"
}

dictionary() {
  case "$1" in
    stage_table|char_table) echo "-dict=$root/fuzz/dict/tables.dict" ;;
    gamestring) echo "-dict=$root/fuzz/dict/gamestring.dict" ;;
    strip) echo "-dict=$root/fuzz/dict/strip.dict" ;;
    block_string) echo "-dict=$root/fuzz/dict/block_string.dict" ;;
  esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for target in "${targets[@]}"; do
  seed "$target"
  if [ "$mode" = ci ]; then
    fresh=$work/$target/new
    limit=(-runs="$ci_runs" -seed=1)
  else
    fresh=$build/corpus/$target
    limit=(-max_total_time="$seconds")
  fi
  mkdir -p "$fresh"
  log=$work/$target.log
  start=$SECONDS
  # shellcheck disable=SC2046
  if "$build/fuzz/fuzz_$target" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -max_len=65536 \
      -artifact_prefix="$build/findings/$target-" $(dictionary "$target") \
      "$fresh" "$root/fuzz/corpus/$target" "$work/$target/seeds" >"$log" 2>&1; then
    echo "fuzz: $target ok ($(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo '?') inputs, $((SECONDS - start)) s)"
  else
    echo "fuzz: $target FOUND A FAULT ($((SECONDS - start)) s):" >&2
    grep -v '^#[0-9]' "$log" | tail -40 >&2
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]}; inputs under $build/findings/" >&2
  exit 1
fi
echo "fuzz: no findings"
