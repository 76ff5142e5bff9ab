#!/usr/bin/env bash
# Builds the release preset and looks up a word in the word list of the current directory,
# or, where there is none, in Debian's German-English list imported into build/run/.
# Usage: ./run.sh [woerterbuch-lookup options] QUERY
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/scripts/install-deps.sh"
install_deps build run

(cd "$here" && cmake --preset release >/dev/null && cmake --build --preset release -j "$(nproc)" >/dev/null)

if [ ! -f woerter.txt ]; then
    mkdir -p "$here/build/run"
    cd "$here/build/run"
    [ -f woerter.txt ] || "$here/build/bin/woerterbuch-import"
fi
[ $# -gt 0 ] || set -- Haus
exec "$here/build/bin/woerterbuch-lookup" "$@"
