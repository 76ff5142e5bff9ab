#!/usr/bin/env bash
# Tests of scripts/install-deps.sh on make-believe Debian machines: dpkg-query, apt-get,
# apt-cache, id and clang++ are stand-ins that keep the machine's installed packages in a file
# and know which clang run-time package its archive offers, so nothing is installed for real.
# Usage: install_deps_test.sh INSTALL-DEPS.SH
# shellcheck disable=SC2016  # literal dollars on purpose
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
SCRIPT=$(realpath -- "${1:?usage: install_deps_test.sh INSTALL-DEPS.SH}") || exit 1

# The stand-ins, one program under every name. The machine lives in $MACHINE: `installed`
# (a package a line), `archive` (the clang run-time packages the archive has; every other
# package it has too), `clang` (the version clang++ reports once installed), `apt.log`.
mkdir "$WORK/bin"
cat >"$WORK/bin/stand-in" <<'STAND_IN'
#!/usr/bin/env bash
m=$MACHINE
case ${0##*/} in
    id) echo 0 ;;
    dpkg-query)
        package=${!#}
        grep -qxF -- "$package" "$m/installed" || exit 1
        printf 'install ok installed' ;;
    apt-cache)
        echo "apt-cache $*" >>"$m/apt.log"
        package=${!#}
        [ -e "$m/updated" ] || exit 100
        case $package in
            libclang-rt-*) grep -qxF -- "$package" "$m/archive" || exit 100 ;;
        esac
        echo "Package: $package" ;;
    apt-get)
        echo "apt-get $*" >>"$m/apt.log"
        case $* in
            *update*) touch "$m/updated"; exit 0 ;;
        esac
        [ -e "$m/updated" ] || { echo "E: no package lists" >&2; exit 100; }
        packages=()
        option_value=""
        for word in "$@"; do
            if [ -n "$option_value" ]; then option_value=""; continue; fi
            case $word in
                -o) option_value=yes ;;
                -*|install) ;;
                libclang-rt-*)
                    grep -qxF -- "$word" "$m/archive" ||
                        { echo "E: Unable to locate package $word" >&2; exit 100; }
                    packages+=("$word") ;;
                *) packages+=("$word") ;;
            esac
        done
        printf '%s\n' "${packages[@]}" >>"$m/installed" ;;
    clang++)
        grep -qxF clang "$m/installed" || { echo "clang++: command not found" >&2; exit 127; }
        [ "$*" = -dumpversion ] && cat "$m/clang" ;;
    *) echo "unexpected stand-in ${0##*/}" >&2; exit 2 ;;
esac
STAND_IN
chmod +x "$WORK/bin/stand-in"
for name in id dpkg-query apt-cache apt-get clang++; do ln -s stand-in "$WORK/bin/$name"; done

# machine CLANG-VERSION RUNTIME-PACKAGE...: a fresh machine in the current check's folder
# whose clang has that version and whose archive offers these run-time packages.
machine() {
    MACHINE="$CASE/machine"
    mkdir "$MACHINE" && : >"$MACHINE/installed" && : >"$MACHINE/apt.log"
    echo "$1" >"$MACHINE/clang"
    shift
    printf '%s\n' "$@" >"$MACHINE/archive"
}

# install GROUP...: install_deps from the script under test on the machine.
install() {
    run env MACHINE="$MACHINE" PATH="$WORK/bin:$PATH" \
        bash -c 'set -euo pipefail; source "$1"; shift; install_deps "$@"' _ "$SCRIPT" "$@"
}

expect_installed() {
    checks=$((checks + 1))
    grep -qxF -- "$1" "$MACHINE/installed" || fail "$1 was not installed: $(tr '\n' ' ' <"$MACHINE/installed")"
}

expect_not_installed() {
    checks=$((checks + 1))
    ! grep -qxF -- "$1" "$MACHINE/installed" || fail "$1 was installed"
}

# Each row: a release, its clang's version, and the run-time packages its archive offers.
while IFS='|' read -r release version archive want; do
    begin "fresh $release with clang $version: the run-time package goes with that clang"
    # shellcheck disable=SC2086  # one word a package
    machine "$version" $archive
    install build test
    expect_status 0
    expect_installed clang
    expect_installed qt6-base-dev
    expect_installed openbox
    for package in $archive; do
        if [ "$package" = "$want" ]; then
            expect_installed "$package"
        else
            expect_not_installed "$package"
        fi
    done
    checks=$((checks + 1))
    updates=$(grep -c '^apt-get .*\bupdate\b' "$MACHINE/apt.log")
    [ "$updates" -eq 1 ] || fail "the package lists were updated $updates times"
    # Another install holding the package manager's lock is waited for, not a failure.
    checks=$((checks + 1))
    ! grep '^apt-get ' "$MACHINE/apt.log" | grep -v -q -- '-o DPkg::Lock::Timeout=' ||
        fail "apt-get was called without waiting for the lock: $(cat "$MACHINE/apt.log")"
done <<'ROWS'
Debian 12|14.0.6|libclang-rt-14-dev libclang-rt-19-dev|libclang-rt-14-dev
Debian 13|19.1.7|libclang-rt-19-dev|libclang-rt-19-dev
a newer release|21.1.2|libclang-rt-21-dev libclang-rt-20-dev|libclang-rt-21-dev
a release that ships them with clang|13.0.1||
ROWS

begin "all there already: apt is not asked at all"
machine 14.0.6 libclang-rt-14-dev
# shellcheck disable=SC1090,SC1091,SC2046,SC2086,SC2154  # the lists come from the script under test
printf '%s\n' $(. "$SCRIPT"; echo $_wb_packages_build $_wb_packages_test) libclang-rt-14-dev \
    >"$MACHINE/installed"
install build test
expect_status 0
expect_no_stdout
expect_bytes "$MACHINE/apt.log" '' "the apt log"

begin "clang already there, its run-time package not: the lists are updated before asking"
machine 19.1.7 libclang-rt-19-dev
install build
printf 'clang\n' >>"$MACHINE/installed"
: >"$MACHINE/apt.log"
rm -f "$MACHINE/updated"
install test
expect_status 0
expect_installed libclang-rt-19-dev

begin "without clang wanted, no run-time package is looked for"
machine 19.1.7 libclang-rt-19-dev
install build run
expect_status 0
expect_not_installed libclang-rt-19-dev
expect_not_installed clang
checks=$((checks + 1))
! grep -q 'apt-cache' "$MACHINE/apt.log" || fail "apt-cache was asked: $(cat "$MACHINE/apt.log")"

finish
