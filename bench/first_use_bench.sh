#!/usr/bin/env bash
# How long a new user's first desktop search takes: a HOME of its own for each run, with no
# word list and no saved index, so that the provider, started by D-Bus activation on a session
# bus of its own, imports Debian's German-English list, builds the index of it and answers.
# With WB_BENCH_WITH_LIST=1 the list is imported into each HOME before its run, as the launcher
# leaves it, and only the saved index is missing (a cleaned cache, a list replaced by hand): the
# provider builds the index and answers.
# Prints each run (time to the answer, results, the first result) and the median.
# Usage: bench/first_use_bench.sh [WORD]   (default: Schmetterlnig, which only the index forgives)
# Settings (environment): WB_BENCH_RUNS=7 runs; WB_BENCH_CPUS=0,1 runs bus, provider and
#   import on these processors only (taskset -c), as on a machine of that many cores;
#   WB_BENCH_WITH_LIST=1 as above; WB_BENCH_PREFIX=DIR times the programs installed there
#   (cmake --install build --prefix DIR) instead of this build, to compare two builds in turn;
#   WB_BENCH_KRUNNER=1 asks as KRunner does (Match) instead of GNOME Shell
#   (GetInitialResultSet).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
cmake --preset release >/dev/null
cmake --build --preset release -j 4 \
    --target woerterbuch-search-provider woerterbuch-import woerterbuch-search-provider-bench >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/woerterbuch-first-use.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=${WB_BENCH_PREFIX:-$work/prefix}
[ -n "${WB_BENCH_PREFIX:-}" ] || cmake --install build --prefix "$prefix" >/dev/null
word=${1:-Schmetterlnig}
runs=${WB_BENCH_RUNS:-7}
pin=()
[ -z "${WB_BENCH_CPUS:-}" ] || pin=(taskset -c "$WB_BENCH_CPUS")
call=--first-use
shell="GNOME Shell's GetInitialResultSet"
[ -z "${WB_BENCH_KRUNNER:-}" ] || { call=--first-use-krunner; shell="KRunner's Match"; }
withList=${WB_BENCH_WITH_LIST:-}
if [ -n "$withList" ]; then
    echo "first start of the desktop search with a list and no saved index: $shell" \
        "$word, index included (on processors ${WB_BENCH_CPUS:-all})"
else
    echo "first use of the desktop search: $shell $word, import and index included" \
        "(on processors ${WB_BENCH_CPUS:-all})"
fi
times=()
for run in $(seq "$runs"); do
    home="$work/home$run"
    mkdir -p "$home"
    if [ -n "$withList" ]; then
        mkdir -p "$home/.local/share/woerterbuch"
        "$prefix/bin/woerterbuch-import" --update /usr/share/trans/de-en \
            "$home/.local/share/woerterbuch/woerter.txt" >/dev/null 2>"$work/import.log" ||
            { cat "$work/import.log" >&2; exit 1; }
    fi
    line=$(env -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_CONFIG_HOME HOME="$home" \
        XDG_DATA_DIRS="$prefix/share" QT_QPA_PLATFORM=offscreen \
        "${pin[@]}" dbus-run-session -- timeout 300 \
        build/bin/woerterbuch-search-provider-bench "$call" "$word" \
        2> >(grep -v -e '^dbus-daemon' -e XDG_RUNTIME_DIR -e '^woerterbuch-import:' -e 'session bus went away' >&2))
    echo "run $run: $line"
    times+=("${line%% ms*}")
    [ -s "$home/.local/share/woerterbuch/woerter.txt" ] || { echo "run $run made no list" >&2; exit 1; }
    rm -rf "$home"
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END {
    printf "median of %d runs: %.1f ms (fastest %.1f, slowest %.1f)\n", NR, t[int((NR + 1) / 2)], t[1], t[NR] }'
