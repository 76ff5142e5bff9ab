#!/usr/bin/env bash
# The desktop search line by line, as it searches a list too large to index, on Debian's
# imported list (29 MB) and on ten copies of it with the lines made distinct (290 MB): the time
# per query and the first rows, then whether the rows on the 29 MB list are the index's but for
# its typing errors.
# Usage: bench/line_by_line_bench.sh [WORD...]   (default: the forgiving queries, a frequent
#        word, two letters and a word in no line)
# Settings (environment): WB_BENCH_RUNS=5 timed searches per word;
#   WB_BENCH_DIR=build/bench folder for the two lists, kept between runs.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
cmake --preset release >/dev/null
cmake --build --preset release -j 4 --target woerterbuch-import woerterbuch-line-by-line-bench >/dev/null

dir="${WB_BENCH_DIR:-build/bench}"
mkdir -p "$dir"
list="$dir/line-by-line.txt"
large="$dir/line-by-line-10x.txt"
if [ ! -s "$list" ] || [ build/bin/woerterbuch-import -nt "$list" ]; then
    build/bin/woerterbuch-import --force /usr/share/trans/de-en "$list" >/dev/null 2>&1
    rm -f "$large"
fi
if [ ! -s "$large" ]; then
    # Copy n ends each line with " n": no line of one copy is a line of another.
    { cat "$list"; for n in 1 2 3 4 5 6 7 8 9; do sed "s/\r\$/ $n\r/" "$list"; done; } >"$large"
fi
[ "$#" -gt 0 ] || set -- Strasse went Hauses Maedchen Mädchen Haus go ha living-room \
    Schmetterlnig xqzj
for file in "$list" "$large"; do
    echo "$(stat -c %s "$file") bytes"
    build/bin/woerterbuch-line-by-line-bench "$file" "${WB_BENCH_RUNS:-5}" "$@"
done
build/bin/woerterbuch-line-by-line-bench "compare:$list" 1 "$@"
