#!/usr/bin/env bash
# Builds the game's page and serves it on this machine only:
#   scripts/serve_web.sh [PORT]      (default 8080; open http://127.0.0.1:PORT/)
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8080}"
bash scripts/build_web.sh
dir="${TRADESFOLK_WEB_BUILD:-build/web}/web"
echo "serve_web: http://127.0.0.1:$port/ (Ctrl-C stops it)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$dir"
