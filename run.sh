#!/usr/bin/env bash
# Builds the release preset and starts the dictionary window: in the current directory when it
# holds a woerter.txt, otherwise in build/run/, where Debian's German-English list is imported
# first (again whenever the importer is newer than the list there).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/scripts/install-deps.sh"
install_deps build run

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: there is no display to open the window on." >&2
    echo "        Start it from a desktop session, or under a virtual X server: xvfb-run ./run.sh" >&2
    exit 1
fi

(cd "$here" && cmake --preset release >/dev/null && cmake --build --preset release -j "$(nproc)" \
    --target woerterbuch woerterbuch-import >/dev/null)

if [ ! -f woerter.txt ]; then
    mkdir -p "$here/build/run"
    cd "$here/build/run"
    # The list here is the importer's work: made again when the importer is newer.
    if [ ! -f woerter.txt ] || [ "$here/build/bin/woerterbuch-import" -nt woerter.txt ]; then
        "$here/build/bin/woerterbuch-import" --force
    fi
fi
echo "Word list: $(pwd)/woerter.txt"
exec "$here/build/bin/woerterbuch"
