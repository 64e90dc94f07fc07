#!/usr/bin/env bash
# Installs what is missing, builds Quillmere and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release

# The program keeps its catalogue and settings beside itself.
exec ./build/release/src/quillmere-cli --data-dir ./build/release "${@:-get_settings}"
