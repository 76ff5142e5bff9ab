#!/usr/bin/env bash
# Installs what the build and the tests need, builds every preset the tests use and runs them.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/install-deps.sh
install_deps build test

# Every C++ file laid out as .clang-format says.
scripts/check-format.sh

jobs=$(nproc)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

# The search core and the command-line programs once more under the sanitizers.
cmake --preset asan -DWB_WITH_UI=OFF >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

# The search against its plain reference model on random word lists, for a bounded time
# (WB_FUZZ_SECONDS, one minute unless set).
cmake --preset fuzz -DWB_FUZZ_SECONDS="${WB_FUZZ_SECONDS:-60}" >/dev/null
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz
