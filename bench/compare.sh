#!/usr/bin/env bash
# Times woerterbuch-lookup on a large word list beside GNU grep -F and ripgrep -F, and prints
# one table row per search mode and query.
#
# grep and rg serve as a yardstick for throughput on the same file and query, not as a
# reference for equal output: our -w means the query equals a whole field of an entry, theirs
# means the query stands between non-word characters; they know nothing of accent folding, so
# the -a modes run them without it; they print whole raw lines. The line counts are shown for
# information only. The options passed to them are listed in the "ref" column: -i for the
# case-blind modes, -w for the whole-word modes.
#
# Every timed command writes into a pipe read by `wc -l`: GNU grep stops at its first match
# when its standard output is /dev/null, which would time nothing useful. All tools pay the
# same pipe and the same start of /usr/bin/time and wc, one to three milliseconds a run.
# rg takes no pattern that is not UTF-8, so a query with bytes beyond ASCII reaches it as a
# byte-wise regex of hex escapes, which it still runs as a literal search. rg is run as a
# user would run it, so it maps the file into memory; its peak RSS therefore includes the
# pages of the word list it touched.
#
# Usage: bench/compare.sh
# Settings (environment):
#   WB_BENCH_MB=300          size of the word list to search, in MiB (whole copies of the list)
#   WB_BENCH_RUNS=5          timed runs per command
#   WB_BENCH_STAT=best       best or median of the runs
#   WB_BENCH_QUERIES="Haus Quarzuhr"   queries, UTF-8, separated by spaces
#   WB_BENCH_DIR=build/bench work folder (relative to the repository root or absolute);
#                            base.txt and woerter.txt there are reused between runs
#   WB_BENCH_BUILD=1         0 skips building and uses the programs already in build/bin
#   WB_BENCH_MODES="none -w -i -iw -a -aw -ai -aiw"
#   WB_BENCH_WORST_MB=16     size of the worst-case list (lines of "abab...", a query
#                            "abab...abb" of 4097 bytes) in MiB; 0 leaves the case out
#   WB_BENCH_WORST_MODES="none -i"   modes timed on it
#   WB_BENCH_LOOKUP=PATH     time this woerterbuch-lookup instead of build/bin's (to compare
#                            versions); the importer is still built from this tree
#   WB_BENCH_MISSES="-w:haus none:Strasse -w:Fussball none:Schmetterlnig"
#                            mode:query pairs that find nothing, timed with stderr (and
#                            stdout) a terminal, where the lookup names the words meant: both
#                            tools run under script(1), which gives them a pseudo-terminal;
#                            empty leaves them out
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
megabytes="${WB_BENCH_MB:-300}"
runs="${WB_BENCH_RUNS:-5}"
stat="${WB_BENCH_STAT:-best}"
queries="${WB_BENCH_QUERIES:-Haus Quarzuhr}"
build="${WB_BENCH_BUILD:-1}"
modes="${WB_BENCH_MODES:-none -w -i -iw -a -aw -ai -aiw}"
worst_mb="${WB_BENCH_WORST_MB:-16}"
worst_modes="${WB_BENCH_WORST_MODES:-none -i}"
misses="${WB_BENCH_MISSES--w:haus none:Strasse -w:Fussball none:Schmetterlnig}"
work="${WB_BENCH_DIR:-build/bench}"
[[ "$work" = /* ]] || work="$root/$work"
source_list=/usr/share/trans/de-en
bin="$root/build/bin"

die() { echo "compare.sh: $*" >&2; exit 2; }
[[ "$megabytes" =~ ^[1-9][0-9]*$ ]] || die "WB_BENCH_MB must be a positive whole number"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || die "WB_BENCH_RUNS must be a positive whole number"
[[ "$worst_mb" =~ ^[0-9]+$ ]] || die "WB_BENCH_WORST_MB must be a whole number"
[[ "$stat" = best || "$stat" = median ]] || die "WB_BENCH_STAT must be best or median"

# --- What the run needs -------------------------------------------------------------------

install_packages() {
    local missing=() pkg sudo=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$pkg")
    done
    [ "${#missing[@]}" -eq 0 ] && return 0
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}" >&2
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}

if [ "$build" != 0 ] && [ -f "$root/scripts/install-deps.sh" ]; then
    # shellcheck disable=SC1091
    source "$root/scripts/install-deps.sh"
    install_deps build >&2
fi
install_packages ripgrep time grep coreutils trans-de-en bsdutils

build_targets() {
    [ "$build" != 0 ] || return 0
    (
        cd "$root"
        [ -f build/CMakeCache.txt ] || cmake --preset release >/dev/null
        cmake --build --preset release --target "$@" >/dev/null
    ) || die "the release build of $* failed"
}

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

timed="${WB_BENCH_LOOKUP:-}"
if [ -z "$timed" ]; then
    build_targets woerterbuch-lookup
    timed="$bin/woerterbuch-lookup"
    version=$(git -C "$root" describe --always --dirty 2>/dev/null || echo unknown)
else
    version="given by WB_BENCH_LOOKUP"
fi
[ -x "$timed" ] || die "$timed is missing"
# A copy, so that a rebuild while the run goes on cannot mix two versions in one table.
lookup="$scratch/woerterbuch-lookup"
cp "$timed" "$lookup"
built=$(date -r "$timed" '+%Y-%m-%d %H:%M:%S')

# --- The word list ------------------------------------------------------------------------

mkdir -p "$work"
cd "$work"

file_size() { stat -c %s "$1"; }

# Imported afresh when missing or older than the importer, whose output it stands for.
if [ ! -s base.txt ] ||
    { [ -x "$bin/woerterbuch-import" ] && [ "$bin/woerterbuch-import" -nt base.txt ]; }; then
    build_targets woerterbuch-import
    [ -x "$bin/woerterbuch-import" ] || die "$bin/woerterbuch-import is missing"
    echo "Importing $source_list into $work/base.txt" >&2
    # The importer writes through a temporary file, so a failed import leaves no base.txt.
    "$bin/woerterbuch-import" --force "$source_list" base.txt >&2
fi

base_size=$(file_size base.txt)
target_size=$((megabytes * 1024 * 1024))
# Whole copies, as many as come closest to the size asked for.
copies=$(((target_size + base_size / 2) / base_size))
[ "$copies" -ge 1 ] || copies=1
wanted_size=$((copies * base_size))
if [ ! -f woerter.txt ] || [ "$(file_size woerter.txt)" -ne "$wanted_size" ] ||
    [ base.txt -nt woerter.txt ]; then
    echo "Writing $copies copies of base.txt to $work/woerter.txt" >&2
    rm -f woerter.txt.part
    for ((i = 0; i < copies; i++)); do cat base.txt; done >woerter.txt.part
    mv -f woerter.txt.part woerter.txt
fi
size=$(file_size woerter.txt)

# --- Timing -------------------------------------------------------------------------------

# Clock readings in microseconds are taken as ${EPOCHREALTIME//[!0-9]/}, without a subshell,
# so that they cost nothing against the times measured.

# Runs the command once with its output counted by wc -l. Sets run_us (wall time of the
# whole pipe), run_kb (peak RSS of the command) and run_lines; run_status is the command's
# exit status (0 found, 1 nothing found, more: an error).
run_once() {
    local start end
    start=${EPOCHREALTIME//[!0-9]/}
    set +e
    /usr/bin/time -f '%M' -o "$scratch/rss" "$@" 2>"$scratch/err" | wc -l >"$scratch/lines"
    run_status=${PIPESTATUS[0]}
    set -e
    end=${EPOCHREALTIME//[!0-9]/}
    run_us=$((end - start))
    run_kb=$(tail -n 1 "$scratch/rss")
    run_lines=$(<"$scratch/lines")
}

# Runs the command $runs times after one untimed warm-up run. Sets best_ms (or the median,
# after WB_BENCH_STAT), peak_mb and lines; all three are "err" when the command failed.
measure() {
    local times=() peak=0 i
    run_once "$@"
    for ((i = 0; i < runs; i++)); do
        run_once "$@"
        if [ "$run_status" -gt 1 ]; then
            echo "compare.sh: failed ($run_status): $*" >&2
            sed 's/^/  /' "$scratch/err" >&2
            best_ms=err peak_mb=err lines=err
            return 0
        fi
        times+=("$run_us")
        [ "$run_kb" -gt "$peak" ] && peak=$run_kb
    done
    local sorted
    sorted=$(printf '%s\n' "${times[@]}" | sort -n)
    local pick=1
    [ "$stat" = median ] && pick=$(((runs + 1) / 2))
    best_ms=$(sed -n "${pick}p" <<<"$sorted" | awk '{ printf "%.1f", $1 / 1000 }')
    peak_mb=$(awk -v kb="$peak" 'BEGIN { printf "%.1f", kb / 1024 }')
    lines=$run_lines
}

ratio() {
    if [ "$1" = err ] || [ "$2" = err ]; then echo "-"; return; fi
    awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'
}
# throughput MS [BYTES]: GB/s for the word list (or BYTES) in MS milliseconds.
throughput() {
    [ "$1" = err ] && { echo "-"; return; }
    awk -v bytes="${2:-$size}" -v ms="$1" \
        'BEGIN { if (ms > 0) printf "%.2f", bytes / (ms * 1e6); else print "-" }'
}

# Warm the page cache so that every tool reads the list from memory.
cat woerter.txt >/dev/null
cat woerter.txt >/dev/null

start_all=${EPOCHREALTIME//[!0-9]/}
cat_times=()
for ((i = 0; i < runs; i++)); do
    s=${EPOCHREALTIME//[!0-9]/}
    cat woerter.txt >/dev/null
    e=${EPOCHREALTIME//[!0-9]/}
    cat_times+=($((e - s)))
done
cat_pick=1
[ "$stat" = median ] && cat_pick=$(((runs + 1) / 2))
cat_ms=$(printf '%s\n' "${cat_times[@]}" | sort -n | sed -n "${cat_pick}p" |
    awk '{ printf "%.1f", $1 / 1000 }')

rows=()

# Times one query in the given modes on the woerter.txt of the current folder and adds a row
# per mode. Arguments: label, query (Windows-1252 bytes), modes.
add_rows() {
    local label=$1 raw_query=$2 mode list_size
    read -r -a row_modes <<<"$3"
    list_size=$(file_size woerter.txt)
    # rg refuses a pattern that is not UTF-8; a byte-wise regex (Unicode off, each byte as a
    # hex escape) finds the same bytes and still runs as a literal search.
    rg_pattern=("-F" "-e" "$raw_query")
    if [ "$(printf '%s' "$raw_query" | LC_ALL=C tr -d '\000-\177' | wc -c)" -gt 0 ]; then
        rg_pattern=("-e" "(?-u)$(printf '%s' "$raw_query" | od -An -v -tx1 | tr -d ' \n' |
            sed 's/../\\x&/g')")
    fi
    for mode in "${row_modes[@]}"; do
        ours_options=()
        ref_flags=""
        if [ "$mode" != none ]; then
            ours_options=("$mode")
            [[ "$mode" == *i* ]] && ref_flags+=i
            [[ "$mode" == *w* ]] && ref_flags+=w
        fi
        ref_options=()
        ref_label="-"
        if [ -n "$ref_flags" ]; then
            ref_options=("-$ref_flags")
            ref_label="-$ref_flags"
        fi

        measure "$lookup" --raw "${ours_options[@]}" -- "$raw_query"
        ours_ms=$best_ms ours_mb=$peak_mb ours_lines=$lines
        measure env LC_ALL=C grep -F "${ref_options[@]}" -e "$raw_query" woerter.txt
        grep_ms=$best_ms grep_mb=$peak_mb grep_lines=$lines
        measure rg "${ref_options[@]}" "${rg_pattern[@]}" woerter.txt
        rg_ms=$best_ms rg_mb=$peak_mb rg_lines=$lines

        rows+=("$mode $label $ours_ms $(throughput "$ours_ms" "$list_size") $grep_ms $rg_ms \
$(ratio "$ours_ms" "$grep_ms") $(ratio "$ours_ms" "$rg_ms") $ours_mb $grep_mb $rg_mb \
$ours_lines $grep_lines $rg_lines $ref_label")
    done
}

# Rows for queries that find nothing, timed at a terminal: ours and rg alike run under
# script(1), whose start both pay. Arguments: mode:query pairs.
add_terminal_rows() {
    local pair mode query raw_query ours_options ref_options command
    for pair in "$@"; do
        mode=${pair%%:*} query=${pair#*:}
        raw_query=$(printf '%s' "$query" | iconv -f UTF-8 -t WINDOWS-1252) ||
            die "the query $query cannot be written in Windows-1252"
        ours_options=() ref_options=()
        if [ "$mode" != none ]; then
            ours_options=("$mode")
            ref_options=("-${mode#-}")
        fi
        command=$(printf '%q ' "$lookup" --raw "${ours_options[@]}" -- "$raw_query")
        measure script -qefc "$command" /dev/null
        ours_ms=$best_ms ours_mb=$peak_mb
        command=$(printf '%q ' rg "${ref_options[@]}" -F -e "$query" woerter.txt)
        measure script -qefc "$command" /dev/null
        rg_ms=$best_ms rg_mb=$peak_mb
        terminal_rows+=("$mode $query $ours_ms $rg_ms $(ratio "$ours_ms" "$rg_ms")")
    done
}
terminal_rows=()

read -r -a query_list <<<"$queries"
for query in "${query_list[@]}"; do
    # The word list is Windows-1252; every tool gets the query's bytes in that encoding.
    raw_query=$(printf '%s' "$query" | iconv -f UTF-8 -t WINDOWS-1252) ||
        die "the query $query cannot be written in Windows-1252"
    add_rows "$query" "$raw_query" "$modes"
done

read -r -a miss_list <<<"$misses"
[ "${#miss_list[@]}" -eq 0 ] || add_terminal_rows "${miss_list[@]}"

# The worst case of a filter that tests two of the query's bytes: both occur at every other
# place of the list and the mismatch comes at the query's last byte.
if [ "$worst_mb" -gt 0 ]; then
    mkdir -p worst
    cd worst
    worst_line=$(awk 'BEGIN { for (i = 0; i < 4096; i++) printf "ab" }')
    worst_lines=$((worst_mb * 1024 * 1024 / (${#worst_line} + 2)))
    if [ ! -f woerter.txt ] ||
        [ "$(file_size woerter.txt)" -ne $((worst_lines * (${#worst_line} + 2))) ]; then
        awk -v line="$worst_line" -v n="$worst_lines" \
            'BEGIN { for (i = 0; i < n; i++) printf "%s\r\n", line }' >woerter.txt
    fi
    cat woerter.txt >/dev/null
    worst_query=$(awk 'BEGIN { for (i = 0; i < 2048; i++) printf "ab"; printf "b" }')
    add_rows "worst:(ab)x2048+b" "$worst_query" "$worst_modes"
    cd ..
fi
end_all=${EPOCHREALTIME//[!0-9]/}

# --- Report -------------------------------------------------------------------------------

cpu=$(awk -F': *' '/^model name/ { print $2; exit }' /proc/cpuinfo)
echo "woerterbuch-lookup beside grep -F and rg -F"
echo "  lookup:     $timed of $built, tree $version"
mebibytes=$(awk -v s="$size" 'BEGIN { printf "%.1f", s / 1048576 }')
echo "  word list:  $work/woerter.txt, $size bytes ($mebibytes MiB," \
    "$copies x base.txt of $base_size bytes, $(wc -l <woerter.txt) lines)"
if [ "$worst_mb" -gt 0 ]; then
    echo "  worst case: $work/worst/woerter.txt, $(file_size worst/woerter.txt) bytes, lines of" \
        "\"ab\" x 4096; query \"ab\" x 2048 + \"b\""
fi
echo "  cat floor:  $cat_ms ms ($(throughput "$cat_ms") GB/s) for cat woerter.txt > /dev/null"
echo "  timing:     $stat of $runs runs after one warm-up, wall time, output piped into wc -l;" \
    "page cache warm"
echo "  tools:      $(grep --version | head -n 1); $(rg --version | head -n 1); CPU $cpu"
echo
{
    echo "mode query ours_ms GB/s grep_ms rg_ms ours/grep ours/rg ours_MB grep_MB rg_MB" \
        "lines_ours lines_grep lines_rg ref"
    printf '%s\n' "${rows[@]}"
} | column -t -R 3,4,5,6,7,8,9,10,11,12,13,14
echo
echo "ms: wall time; GB/s: file size / our time; ours/x > 1: we are slower; MB: peak RSS;" \
    "ref: grep/rg options"
if [ "${#terminal_rows[@]}" -gt 0 ]; then
    echo
    echo "Nothing found, at a terminal (suggestions included), both under script(1):"
    {
        echo "mode query ours_ms rg_ms ours/rg"
        printf '%s\n' "${terminal_rows[@]}"
    } | column -t -R 3,4,5
fi
echo "whole run: $(awk -v us=$((end_all - start_all)) 'BEGIN { printf "%.0f", us / 1e6 }') s"
