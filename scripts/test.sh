#!/usr/bin/env bash
# Installs what is missing, builds and runs the test suite with CTest:
#   scripts/test.sh          the whole suite, optimised build
#   scripts/test.sh asan     the whole suite under AddressSanitizer + UndefinedBehaviorSanitizer
#   scripts/test.sh tsan     the parallel tests under ThreadSanitizer (std::thread job system)
set -euo pipefail
cd "$(dirname "$0")/.."

config="${1:-release}"
bash scripts/setup.sh
bash scripts/build.sh "$config"

jobs="$(nproc)"
labels=()
case "$config" in
  asan)
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    ;;
  tsan)
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
    labels=(-L parallel)
    ;;
esac
# The render tests draw with real GL: Mesa's software rasteriser, on a virtual display when there is
# no display (CI, a terminal over ssh).
export LIBGL_ALWAYS_SOFTWARE=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
run=(ctest --test-dir "build/$config" --output-on-failure -j "$jobs" "${labels[@]}")
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}"
else
  "${run[@]}"
fi
