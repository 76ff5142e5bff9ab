#!/usr/bin/env bash
# The Debian package: CPack makes it from the build, its control fields are right, its
# dependencies can be met, and unpacked into a scratch root it holds exactly the installed
# files, which work from there.
# Usage: package_test.sh CPACK BUILD-FOLDER FIXTURE-FOLDER [KEEP-FOLDER]
# The package is copied to KEEP-FOLDER when one is given.
# shellcheck source=../../tests/e2e/lib.sh
source "$(dirname "$0")/../../tests/e2e/lib.sh"
# shellcheck source=tree_checks.sh
source "$(dirname "$0")/tree_checks.sh"
CPACK=${1:?usage: package_test.sh CPACK BUILD FIXTURES [KEEP]}
BUILD=$(realpath -- "${2:?}") || exit 1
FIXTURES=$(realpath -- "${3:?}") || exit 1
KEEP=${4:-}

# field NAME: the control field NAME of the package.
field() { dpkg-deb --field "$DEB" "$1"; }

# depends_names: the package names in Depends, one a line.
depends_names() {
    field Depends | tr ',' '\n' | sed -e 's/([^)]*)//g' -e 's/^ *//' -e 's/ *$//' | tr '|' '\n' |
        sed -e 's/^ *//' -e 's/ *$//' -e 's/:.*//'
}

begin "cpack makes one Debian package"
run "$CPACK" --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/out"
expect_status 0
[ "$STATUS" -eq 0 ] || sed 's/^/      /' "$OUT" "$ERR" >&2
shopt -s nullglob
debs=("$WORK"/out/*.deb)
shopt -u nullglob
checks=$((checks + 1))
if [ "${#debs[@]}" -ne 1 ]; then
    fail "cpack made ${#debs[@]} packages: ${debs[*]}"
    finish
fi
DEB=${debs[0]}
if [ -n "$KEEP" ]; then
    mkdir -p -- "$KEEP" && rm -f -- "$KEEP"/*.deb && cp -- "$DEB" "$KEEP/"
fi

begin "the control fields"
arch=$(dpkg --print-architecture)
version=$(field Version)
checks=$((checks + 1))
[ "$(basename -- "$DEB")" = "woerterbuch_${version}_$arch.deb" ] ||
    fail "the package is called $(basename -- "$DEB")"
checks=$((checks + 1))
[ "$(field Package)" = woerterbuch ] || fail "Package is '$(field Package)'"
checks=$((checks + 1))
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
checks=$((checks + 1))
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "Version is '$version'"
checks=$((checks + 1))
[ "$(field Recommends)" = "trans-de-en, hunspell-de-de, hunspell-en-us, qt6-wayland" ] ||
    fail "Recommends is '$(field Recommends)'"
checks=$((checks + 1))
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\>$ ]] || fail "Maintainer is '$(field Maintainer)'"
checks=$((checks + 1))
# A summary line and a longer description below it.
if [ "$(field Description | wc -l)" -lt 2 ] || [ -z "$(field Description | head -n 1)" ]; then
    fail "Description is '$(field Description)'"
fi
run dpkg-deb --info "$DEB"
expect_status 0

begin "Depends names the package of every library a program links against"
dpkg-deb -x "$DEB" "$WORK/root"
depends_names >"$IO/depends"
for name in libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libjpeg62-turbo libstdc++6 libc6; do
    checks=$((checks + 1))
    grep -qxF "$name" "$IO/depends" || fail "Depends lacks $name: $(field Depends)"
done
for program in "$WORK"/root/usr/bin/*; do
    head -c 4 -- "$program" | grep -q ELF || continue
    objdump -p -- "$program" | awk '$1 == "NEEDED" { print $2 }' >"$IO/needed"
    while IFS= read -r library; do
        path=$(ldd -- "$program" | awk -v lib="$library" '$1 == lib { print $3 }')
        owner=""
        for candidate in "$path" "$(realpath -- "$path" 2>/dev/null)"; do
            [ -n "$owner" ] || owner=$(dpkg -S -- "$candidate" 2>/dev/null | head -n 1 | sed 's/[:,].*//')
        done
        checks=$((checks + 1))
        if [ -z "$owner" ]; then
            fail "$program needs $library, which no installed package holds ($path)"
        elif ! grep -qxF "$owner" "$IO/depends"; then
            fail "$program needs $library of $owner, which Depends lacks: $(field Depends)"
        fi
    done <"$IO/needed"
done

begin "the dependencies can be met from Debian's archive"
# A dry run: apt works out what it would install, and changes nothing.
run apt-get install --simulate --no-install-recommends -o Debug::NoLocking=1 "$DEB"
expect_status 0
[ "$STATUS" -eq 0 ] || sed 's/^/      /' "$OUT" "$ERR" >&2
checks=$((checks + 1))
grep -qE '^(Inst woerterbuch |woerterbuch is already the newest version)' "$OUT" || fail "apt would not install woerterbuch: $(cat "$OUT")"

begin "every file in the package belongs to root"
run dpkg-deb --contents "$DEB"
expect_status 0
checks=$((checks + 1))
! awk '$2 != "root/root"' "$OUT" | grep -q . || fail "not root's: $(awk '$2 != "root/root"' "$OUT")"

begin "the copyright file and the changelog, for this version"
doc="$WORK/root/usr/share/doc/woerterbuch"
checks=$((checks + 1))
grep -q '^Copyright: ' "$doc/copyright" && grep -q '^License: ' "$doc/copyright" ||
    fail "the copyright file names no copyright or licence: $(cat "$doc/copyright")"
# Compressed without a name or time stamp, so that the same changelog gives the same bytes.
# The gzip header's flags (no file name) and time stamp are all zero.
checks=$((checks + 1))
[ "$(od -An -j3 -N5 -tx1 "$doc/changelog.gz" | tr -d ' \n')" = 0000000000 ] ||
    fail "changelog.gz carries a file name or a time stamp"
zcat "$doc/changelog.gz" >"$IO/changelog"
run dpkg-parsechangelog -l "$IO/changelog" -S Version
expect_status 0
expect_stdout "$version\n"

begin "lintian finds nothing, beyond the overrides the package gives with their reasons"
if ! command -v lintian >/dev/null 2>&1; then
    checks=$((checks + 1))
    fail "lintian is missing: install the Debian package lintian"
else
    # Informational and pedantic findings count too; an override that matches nothing is
    # reported as well.
    run lintian --display-info --pedantic --fail-on error,warning,info,pedantic "$DEB"
    expect_status 0
    [ "$STATUS" -eq 0 ] || sed 's/^/      /' "$OUT" >&2
    checks=$((checks + 1))
    ! grep -qE '^[EWIPX]: ' "$OUT" || fail "lintian reports: $(grep -E '^[EWIPX]: ' "$OUT")"
    # Every override has its reason in a comment just above it, or above the ones it
    # follows directly.
    checks=$((checks + 1))
    awk '/^#/ { reason = 1; next } /^$/ { reason = 0; next } !reason { print }' \
        "$WORK/root/usr/share/lintian/overrides/woerterbuch" >"$IO/unexplained"
    [ ! -s "$IO/unexplained" ] || fail "overrides without a reason: $(cat "$IO/unexplained")"
fi

check_tree "$WORK/root" /usr yes "$FIXTURES"
finish
