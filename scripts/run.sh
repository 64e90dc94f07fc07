#!/usr/bin/env bash
# Installs what is missing, builds Quillmere with its page and starts it in the current X session.
# The program keeps its catalogue and settings beside itself, in build/release/src/.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
(cd ui && npm ci --no-audit --no-fund && npx vite build)
cmake --preset release -DQUILL_EMBED_PAGE=ON >/dev/null
cmake --build --preset release --target quillmere quillmere-cli

if [[ -z ${DISPLAY:-} ]]; then
  echo "no X session: DISPLAY is not set" >&2
  exit 1
fi
exec ./build/release/src/quillmere
