#!/usr/bin/env bash
# Installs what is missing, builds and starts the game: in a window where there is a display,
# else headless with the autopilot. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release
exec build/release/app/tradesfolk "$@"
