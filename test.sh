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

# Every program once more under AddressSanitizer and UndefinedBehaviorSanitizer: the core, the
# command-line programs, the desktop search (threads, mapped index, D-Bus input) and the window.
cmake --preset asan -DWB_WITH_UI=ON >/dev/null
cmake --build --preset asan -j "$jobs"
run_stage asan asan -j "$jobs"

# The code that runs on threads of its own (the index built and saved, the base forms loaded)
# under ThreadSanitizer.
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
run_stage tsan tsan -j "$jobs"

# The search against its plain reference model on random word lists, and the readers of what
# a desktop or a file can feed (result ids, the saved index, trans-de-en, FreeDict, the side
# file of notes), each for a bounded time (WB_FUZZ_SECONDS together, one minute unless set).
cmake --preset fuzz -DWB_FUZZ_SECONDS="${WB_FUZZ_SECONDS:-60}" >/dev/null
cmake --build --preset fuzz -j "$jobs"
run_stage fuzz fuzz
