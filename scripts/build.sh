#!/usr/bin/env bash
# Configures and builds one build type into build/<name>:
#   scripts/build.sh [release|asan|tsan]   (default: release)
set -euo pipefail
cd "$(dirname "$0")/.."

config="${1:-release}"
case "$config" in
  release) type=RelWithDebInfo; extra=() ;;
  asan)    type=Asan;           extra=(-DTRADESFOLK_BENCH=OFF) ;;
  tsan)    type=Tsan;           extra=(-DTRADESFOLK_BENCH=OFF) ;;
  *) echo "usage: $0 [release|asan|tsan]" >&2; exit 2 ;;
esac

dir="build/$config"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${extra[@]}" > /dev/null
fi
cmake --build "$dir"
