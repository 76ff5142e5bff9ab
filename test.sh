#!/usr/bin/env bash
# Installs what the build and the tests need, builds every preset the tests use and runs them.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/install-deps.sh
install_deps build test

# Every C++ file laid out as .clang-format says.
scripts/check-format.sh

# Each stage's results go to a JUnit file; the summary at the end reads them, also when a
# stage fails and the script stops there.
results=$(mktemp -d)
stages=()
summary() {
    echo
    echo "== Summary"
    if [ "${#stages[@]}" -gt 0 ]; then python3 scripts/test-summary.py "${stages[@]}" || true; fi
    rm -rf "$results"
}
trap summary EXIT
run_stage() { # NAME PRESET [ctest arguments...]
    local name=$1 preset=$2
    shift 2
    stages+=("$name" "$results/$name.xml")
    ctest --preset "$preset" --output-junit "$results/$name.xml" "$@"
}

jobs=$(nproc)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
run_stage release release -j "$jobs"

# The search core and the command-line programs once more under the sanitizers.
cmake --preset asan -DWB_WITH_UI=OFF >/dev/null
cmake --build --preset asan -j "$jobs"
run_stage asan asan -j "$jobs"

# The search against its plain reference model on random word lists, for a bounded time
# (WB_FUZZ_SECONDS, one minute unless set).
cmake --preset fuzz -DWB_FUZZ_SECONDS="${WB_FUZZ_SECONDS:-60}" >/dev/null
cmake --build --preset fuzz -j "$jobs"
run_stage fuzz fuzz
