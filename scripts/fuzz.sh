#!/usr/bin/env bash
# Fuzzes the template loader with libFuzzer (clang) for the given number of seconds (default 60).
# Inputs that crash it are copied to tests/data/fuzz/, where the ordinary test suite replays them.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

bash scripts/setup.sh
dir=build/fuzz
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTRADESFOLK_FUZZ=ON -DTRADESFOLK_TESTS=OFF -DTRADESFOLK_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" > /dev/null
fi
cmake --build "$dir" --target template_fuzzer

work=tests/fuzz/corpus-work
rm -rf "$dir/artifacts"
mkdir -p "$work" "$dir/artifacts"
cp -n tests/data/templates/*.json "$work"/ 2>/dev/null || true
cp -n tests/data/fuzz/* "$work"/ 2>/dev/null || true
status=0
ASAN_OPTIONS=detect_leaks=1 "$dir/tests/fuzz/template_fuzzer" -max_total_time="$seconds" -max_len=4096 \
  -dict=tests/fuzz/template.dict -artifact_prefix="$dir/artifacts/" "$work" || status=$?
for f in "$dir"/artifacts/crash-* "$dir"/artifacts/leak-* "$dir"/artifacts/timeout-*; do
  [ -e "$f" ] || continue
  cp "$f" tests/data/fuzz/
  echo "fuzz: kept $(basename "$f") in tests/data/fuzz/"
done
exit $status
