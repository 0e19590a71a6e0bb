#!/usr/bin/env bash
# Builds the game's page with Emscripten into build/web/web (index.html, tradesfolk.js and .wasm,
# the threads variant tradesfolk-threads.*, the packed assets, the service worker and the manifest):
#   scripts/build_web.sh
# Serve that folder over HTTP to play it (scripts/serve_web.sh does both).
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian's Emscripten runs its JavaScript tools with the system's node modules (node-acorn).
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
if ! command -v emcmake > /dev/null; then
  echo "build_web: Emscripten is not installed (scripts/setup.sh installs it)" >&2
  exit 2
fi

dir="${TRADESFOLK_WEB_BUILD:-build/web}"
# The threads variant first (its own folder: every object is built with -pthread), then the page,
# which takes its game in. TRADESFOLK_WEB_THREADS=0 builds the one-thread page alone.
threads=""
if [ "${TRADESFOLK_WEB_THREADS:-1}" != 0 ]; then
  threads="$dir-threads"
  if [ ! -f "$threads/build.ninja" ]; then
    emcmake cmake -S . -B "$threads" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRADESFOLK_WEB_THREADS=ON > /dev/null
  fi
  cmake --build "$threads" --target tradesfolk
  threads="$(cd "$threads" && pwd)/web"
fi
if [ ! -f "$dir/build.ninja" ]; then
  emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
fi
cmake -S . -B "$dir" -DTRADESFOLK_WEB_THREADS_PAGE="$threads" > /dev/null
cmake --build "$dir"
echo "build_web: the page is in $dir/web"
