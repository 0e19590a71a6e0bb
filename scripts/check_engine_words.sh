#!/usr/bin/env bash
# Fails when the engine's code or tests name something of the game: a trade, a building, a town, the
# game's characters or art. The engine is the game's platform and must read as one: the game brings
# its names (and registers its art) from game/.
#   scripts/check_engine_words.sh [SOURCE_DIR]     (default: the repository this script is in)
#
# The words, matched as whole words, plural too. Lower-case "worker" and "building" are left out on
# purpose: the job system's threads are its workers, and "building" is also the verb; the game's
# senses of them are caught by "Worker_", "Workers", "Building" and "buildings". The game's own name
# is not on the list: the engine still writes it where it is stored (browser storage keys, the baked
# animation files' first line), and changing those would orphan what players and builds have saved.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

any_case='cooks?|medics?|farmers?|builders|houses?|farms?|restaurants?|hospitals?|markets?|cars?|leaders?|trades?|towns?|buildings|humanoids?'
exact_case='Builders?|BUILDERS?|COOK|MEDIC|FARMER|Buildings?|Workers?|Worker_[A-Za-z]*|EWorkerTypes'
# The towns are the levels' names.
towns=$(grep -rhoE '"levelName"[[:space:]]*:[[:space:]]*"[^"]+"' assets/levels | sed -E 's/.*"([^"]+)"$/\1/' | sort -u |
        paste -sd'|' -)
if [ -z "$towns" ]; then
  echo "check_engine_words: no level names found under $root/assets/levels" >&2
  exit 2
fi

hits=$( { grep -rnIiwE "$any_case|$towns" engine tests/engine || true
          grep -rnIwE "$exact_case" engine tests/engine || true; } | sort -u)
if [ -n "$hits" ]; then
  echo "$hits"
  echo "check_engine_words: engine/ or tests/engine/ names the game in $(echo "$hits" | wc -l) lines (above)" >&2
  exit 1
fi
echo "check_engine_words: engine/ and tests/engine/ name nothing of the game"
