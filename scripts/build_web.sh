#!/usr/bin/env bash
# Builds the game's page with Emscripten into build/web/web (index.html, tradesfolk.js and .wasm,
# the packed assets, the service worker and the manifest):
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
if [ ! -f "$dir/build.ninja" ]; then
  emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
fi
cmake --build "$dir"
echo "build_web: the page is in $dir/web"
