#!/usr/bin/env bash
# Runs the Windows test bridge under Wine the way the browser tests run the Linux one: same
# arguments, with the folders (given as Linux paths) turned into Wine's Z: paths.
#   QUILL_WINE_STATE       the prefix and X server that cmake/wine/wine-server.sh started
#   QUILL_WINDOWS_BRIDGE   the cross-built quillmere-test-bridge.exe
set -euo pipefail
args=()
while (($#)); do
  case $1 in
  --data-dir | --page-dir)
    folder=$(realpath -m "$2")
    args+=("$1" "Z:${folder//\//\\}")
    shift 2
    ;;
  *)
    args+=("$1")
    shift
    ;;
  esac
done
exec "$(dirname "$0")/../cmake/wine/wine-run.sh" "$QUILL_WINE_STATE" "$QUILL_WINDOWS_BRIDGE" "${args[@]}"
