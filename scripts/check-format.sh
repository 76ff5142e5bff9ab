#!/usr/bin/env bash
# Fails, naming the places, when a C++ file of the repository is not laid out as .clang-format
# says. Usage: scripts/check-format.sh
set -euo pipefail

# Paths the check leaves out: each entry is a file, or the start of the paths of a folder or a
# group of files ("search-provider/"), relative to the top of the repository.
skip=(
)

cd "$(dirname "$0")/.."
files=()
while IFS= read -r file; do
    for prefix in "${skip[@]}"; do
        [[ $file == "$prefix"* ]] && continue 2
    done
    files+=("$file")
done < <(git ls-files '*.cpp' '*.h')

clang-format --dry-run -Werror "${files[@]}"
echo "clang-format: ${#files[@]} files as .clang-format says"
