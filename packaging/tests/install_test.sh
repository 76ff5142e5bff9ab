#!/usr/bin/env bash
# `cmake --install` of the build into a scratch folder: exactly the files that belong to an
# install land there, and they work from there.
# Usage: install_test.sh CMAKE BUILD-FOLDER FIXTURE-FOLDER WITH-WINDOW(yes|no)
# shellcheck source=../../tests/e2e/lib.sh
source "$(dirname "$0")/../../tests/e2e/lib.sh"
# shellcheck source=tree_checks.sh
source "$(dirname "$0")/tree_checks.sh"
CMAKE=${1:?usage: install_test.sh CMAKE BUILD FIXTURES WITH-WINDOW}
BUILD=$(realpath -- "${2:?}") || exit 1
FIXTURES=$(realpath -- "${3:?}") || exit 1
WITH_WINDOW=${4:?}

begin "cmake --install into a staging folder"
touch "$IO/before-install"
DESTDIR="$WORK/root" run "$CMAKE" --install "$BUILD" --prefix /usr/local
expect_status 0
[ "$STATUS" -eq 0 ] || sed 's/^/      /' "$ERR" >&2
# An install as root must leave nothing in the build folder that a later build or cpack as the
# user cannot write again; only the manifest is written there (ctest writes its own logs).
find "$BUILD" -newer "$IO/before-install" ! -type d ! -path "$BUILD/Testing/*" \
    ! -name install_manifest.txt >"$IO/written"
checks=$((checks + 1))
[ ! -s "$IO/written" ] || fail "the install wrote into the build folder: $(tr '\n' ' ' <"$IO/written")"

check_tree "$WORK/root" /usr/local "$WITH_WINDOW" "$FIXTURES"
finish
