#!/usr/bin/env bash
# The Debian package installed for real with dpkg -i, used, and removed again with dpkg -r.
# It changes the system, so it runs only in CI (CI=true) or when WB_TEST_DPKG_INSTALL=1 asks
# for it, as root, and only when no woerterbuch package is installed already; otherwise it
# reports itself skipped (status 77).
# Usage: dpkg_install_test.sh CPACK BUILD-FOLDER
# shellcheck disable=SC2059  # expected bytes are printf formats on purpose
# shellcheck source=../../tests/e2e/lib.sh
source "$(dirname "$0")/../../tests/e2e/lib.sh"
CPACK=${1:?usage: dpkg_install_test.sh CPACK BUILD}
BUILD=$(realpath -- "${2:?}") || exit 1

if [ "${CI:-}" != true ] && [ "${WB_TEST_DPKG_INSTALL:-}" != 1 ]; then
    echo "skipped: installs into the system; only with CI=true or WB_TEST_DPKG_INSTALL=1"
    exit 77
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: dpkg -i needs root"
    exit 77
fi
# installed, not-installed, config-files, or one of the states in between.
state() { dpkg-query -W -f='${db:Status-Status}' woerterbuch 2>/dev/null || echo not-installed; }
if [ "$(state)" != not-installed ] && [ "$(state)" != config-files ]; then
    echo "skipped: a woerterbuch package is installed already, and this test would remove it"
    exit 77
fi

"$CPACK" --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/out" >"$IO/cpack" 2>&1 ||
    { cat "$IO/cpack" >&2; exit 1; }
DEB=$(echo "$WORK"/out/*.deb)

# Whatever happens from here on, the package does not stay installed.
# shellcheck disable=SC2317  # called from the trap
remove() { dpkg -r woerterbuch >/dev/null 2>&1; }
trap 'remove; cd / && rm -rf "$WORK"' EXIT

begin "dpkg -i installs the package"
run dpkg -i "$DEB"
expect_status 0
[ "$STATUS" -eq 0 ] || sed 's/^/      /' "$OUT" "$ERR" >&2
checks=$((checks + 1))
[ "$(state)" = installed ] || fail "the package is $(state)"
dpkg -L woerterbuch >"$IO/listed"

begin "the installed woerterbuch-lookup and woerterbuch-import work"
printf 'Haus {n} :: house\n\xc3\x84pfel {pl} :: apples\n' >de-en
run /usr/bin/woerterbuch-import de-en
expect_status 0
expect_stdout '2 lines written, 0 left out\n'
expect_bytes woerter.txt 'Haus|house\r\n\xC4pfel|apples\r\n'
run /usr/bin/woerterbuch-lookup -w apples
expect_status 0
expect_stdout 'apples : Äpfel\n'

begin "man finds the installed pages, and the desktop entry is valid where it lies"
for page in woerterbuch woerterbuch-start woerterbuch-lookup woerterbuch-import; do
    run man -aw "$page"
    expect_status 0
    checks=$((checks + 1))
    grep -qxF "/usr/share/man/man1/$page.1.gz" "$OUT" || fail "man -aw $page finds: $(cat "$OUT")"
done
run desktop-file-validate /usr/share/applications/woerterbuch.desktop
expect_status 0
expect_no_stdout

begin "dpkg -r removes every file again"
run dpkg -r woerterbuch
expect_status 0
checks=$((checks + 1))
[ "$(state)" = not-installed ] || [ "$(state)" = config-files ] || fail "the package is still $(state)"
while IFS= read -r file; do
    [ -d "$file" ] && continue
    checks=$((checks + 1))
    [ ! -e "$file" ] || fail "$file is still there"
done <"$IO/listed"
finish
