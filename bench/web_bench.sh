#!/usr/bin/env bash
# The web page against the desktop build on this machine (see web_bench.py): builds both, then
# prints sizes, page load to first frame and crowd frame times, ending with the web-summary line.
#   bench/web_bench.sh [--frames N]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh release > /dev/null
bash scripts/build_web.sh > /dev/null
exec python3 bench/web_bench.py --web build/web --desktop build/release/app/tradesfolk "$@"
