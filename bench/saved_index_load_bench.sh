#!/usr/bin/env bash
# Times loading the desktop search's saved index of Debian's list, as a start of the provider
# pays it before its first answer (the checksum of the whole file, the mapping, the checks of
# its parts), with the file in the page cache and with its pages dropped before each load.
# Usage: bench/saved_index_load_bench.sh [RUNS]   (needs trans-de-en)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
cmake --preset release >/dev/null
cmake --build --preset release -j 4 \
    --target woerterbuch-import woerterbuch-search-provider woerterbuch-saved-index-load-bench >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/woerterbuch-load-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_DATA_HOME/woerterbuch"
build/bin/woerterbuch-import /usr/share/trans/de-en "$XDG_DATA_HOME/woerterbuch/woerter.txt" 2>/dev/null
build/bin/woerterbuch-search-provider --make-index
build/bin/woerterbuch-saved-index-load-bench "$XDG_DATA_HOME/woerterbuch/woerter.txt" \
    "$XDG_CACHE_HOME/woerterbuch/search-index" "${1:-20}"
