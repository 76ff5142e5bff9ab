#!/usr/bin/env bash
# Median latency of woerterbuch-search-provider through D-Bus on Debian's imported list: the
# build is installed into a scratch prefix, the list imported into a scratch data folder, and
# the provider started by D-Bus activation on a session bus of its own.
# Usage: bench/search_provider_bench.sh [WORD...]   (default: one and two letters, Haus, a
#        frequent word, Zwerchfell, a rare one, and the forgiving queries: spellings without ß
#        or umlauts, inflected forms, typing errors)
# Settings (environment): WB_BENCH_RUNS=50 timed calls per word and call;
#   WB_BENCH_LIST=FILE a word list to use instead of importing Debian's;
#   WB_BENCH_ADD="deu-fra deu-eng" dictionaries added beside it (woerterbuch-import --add), all
#   searched at every call.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" \
    --target woerterbuch-search-provider woerterbuch-import woerterbuch-search-provider-bench >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/woerterbuch-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cmake --install build --prefix "$work/prefix" >/dev/null
mkdir -p "$work/data/woerterbuch"
if [ -n "${WB_BENCH_LIST:-}" ]; then
    cp -- "$WB_BENCH_LIST" "$work/data/woerterbuch/woerter.txt"
else
    "$work/prefix/bin/woerterbuch-import" /usr/share/trans/de-en "$work/data/woerterbuch/woerter.txt" >/dev/null
fi
for name in ${WB_BENCH_ADD:-}; do
    XDG_DATA_HOME="$work/data" "$work/prefix/bin/woerterbuch-import" --add "$name" >/dev/null
    echo "added $name: $(wc -l <"$work/data/woerterbuch/$name/woerter.txt") lines"
done
[ "$#" -gt 0 ] || set -- H e Ha Haus Zwerchfell Strasse Maedchen Hauses went Schmetterlnig recieve go
echo "word list: $(wc -l <"$work/data/woerterbuch/woerter.txt") lines, $(stat -c %s "$work/data/woerterbuch/woerter.txt") bytes"
XDG_DATA_DIRS="$work/prefix/share" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
    QT_QPA_PLATFORM=offscreen \
    WOERTERBUCH_IDLE_TIMEOUT=600 \
    dbus-run-session -- timeout 600 build/bin/woerterbuch-search-provider-bench \
    "${WB_BENCH_RUNS:-50}" "$@" 2> >(grep -v -e '^dbus-daemon' -e XDG_RUNTIME_DIR >&2)
