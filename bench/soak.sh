#!/usr/bin/env bash
# The full soak: an hour of game time of autoplay under AddressSanitizer and
# UndefinedBehaviorSanitizer, from the first level through every level and then the last one's
# replays. It prints one line per level start (live objects, tweens, routines, delays, heap and
# resident memory) and fails on a sanitizer error, an error in the log, or a count that does not
# come back to where it was at the level's earlier starts. CI runs the same test for ten minutes of
# the last level (tests/app/SoakTest.cpp).
#   bench/soak.sh [GAME_MINUTES]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

minutes="${1:-60}"
if ! [[ "$minutes" =~ ^[0-9]+([.][0-9]+)?$ ]]; then
  echo "usage: $0 [GAME_MINUTES] (a number of game minutes, not '$minutes')" >&2
  exit 2
fi
bash scripts/build.sh asan
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
TRADESFOLK_SOAK_MINUTES="$minutes" TRADESFOLK_SOAK_START_LEVEL=0 \
  build/asan/tests/app_tests --gtest_filter='SoakTest.*'
