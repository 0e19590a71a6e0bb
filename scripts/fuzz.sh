#!/usr/bin/env bash
# Fuzzes the template loader, the level files and levels with their templates with libFuzzer
# (clang, ASan and UBSan):
#   scripts/fuzz.sh [RUNS] [JOBS]
# runs RUNS executions in all (default 10,000,000), a third on each target, in JOBS processes
# (default 5): one for the template loader, one for levels with their templates and the rest for the
# level files, whose inputs take longer. The loader's limits are the shipped ones. An input that
# crashes, leaks or takes more than a second fails the run and is kept: template inputs in
# tests/data/fuzz/, level inputs in tests/data/fuzz-levels/ and level-with-templates inputs in
# tests/data/fuzz-combinations/, which the test suite replays. The last lines give the number of
# executions and the slowest input of each target.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-10000000}"
jobs="${2:-5}"
if [ "$jobs" -lt 3 ]; then echo "fuzz: JOBS must be 3 or more" >&2; exit 2; fi

bash scripts/setup.sh
dir=build/fuzz
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTRADESFOLK_FUZZ=ON -DTRADESFOLK_TESTS=OFF -DTRADESFOLK_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" > /dev/null
fi
cmake --build "$dir" --target template_fuzzer level_fuzzer level_templates_fuzzer

# fuzz TARGET PROCESSES DICT MAX_LEN KEEP_DIR SEED_FILES...: a third of the runs, over PROCESSES
# processes that share one working corpus.
fuzz() {
  local target="$1" jobs="$2" dict="$3" maxlen="$4" keep="$5"
  shift 5
  local work="tests/fuzz/corpus-$target" logs="$dir/logs-$target" artifacts="$dir/artifacts-$target"
  rm -rf "$logs" "$artifacts"
  mkdir -p "$work" "$logs" "$artifacts" "$keep"
  for f in "$@"; do
    if [ -e "$f" ]; then cp -n "$f" "$work"/ 2>/dev/null || true; fi
  done
  local status=0
  (cd "$logs" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1 \
    "../tests/fuzz/$target" -runs=$((runs / 3 / jobs)) -jobs="$jobs" -workers="$jobs" -timeout=1 \
      -rss_limit_mb=2048 -max_len="$maxlen" -dict="../../../$dict" -print_final_stats=1 \
      -artifact_prefix="../artifacts-$target/" "../../../$work" > /dev/null 2>&1) || status=$?
  for f in "$artifacts"/{crash,leak,timeout,oom,slow-unit}-*; do
    [ -e "$f" ] || continue
    cp "$f" "$keep"/
    echo "fuzz: $target: kept $(basename "$f") in $keep/"
    status=1
  done
  local executed slowest
  executed=$(cat "$logs"/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: *//p' |
    awk '{s += $1} END {print s + 0}')
  slowest=$(cat "$logs"/fuzz-*.log | sed -n 's/^stat::slowest_unit_time_sec: *//p' | sort -n | tail -1)
  local finished
  finished=$(grep -l '^stat::number_of_executed_units' "$logs"/fuzz-*.log | wc -l)
  # libFuzzer counts the slowest input in whole seconds: 0 means under one.
  echo "fuzz: $target: $executed executions in $finished of $jobs processes, slowest input ${slowest:-?} s"
  [ "$finished" -eq "$jobs" ] || status=1
  return $status
}

status=0
fuzz template_fuzzer 1 tests/fuzz/template.dict 4096 tests/data/fuzz tests/data/templates/*.json tests/data/fuzz/* &
first=$!
fuzz level_templates_fuzzer 1 tests/fuzz/level.dict 16384 tests/data/fuzz-combinations tests/data/fuzz-combinations/* &
second=$!
fuzz level_fuzzer $((jobs - 2)) tests/fuzz/level.dict 8192 tests/data/fuzz-levels tests/data/game/levels/*.json \
  tests/data/fuzz-levels/* || status=$?
wait $first || status=$?
wait $second || status=$?
exit $status
