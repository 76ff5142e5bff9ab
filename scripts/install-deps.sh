# Sourced by test.sh and run.sh: installs the Debian packages a task needs when they are missing.
# shellcheck shell=bash
# Usage: install_deps GROUP...   (groups: build, test, run)

_wb_packages_build="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-private-dev libjpeg62-turbo-dev zlib1g-dev libxcb1-dev libhunspell-dev libxxhash-dev qt6-tools-dev qt6-l10n-tools"
_wb_packages_test="libgtest-dev libgmock-dev clang clang-format strace dict-freedict-deu-eng dict-freedict-deu-ita dict-freedict-deu-fra dict-freedict-deu-spa trans-de-en xvfb xauth xdotool xclip imagemagick fonts-dejavu-core desktop-file-utils appstream dpkg-dev man-db dbus at-spi2-core python3-pyatspi openbox lintian libglib2.0-bin hunspell-de-de hunspell-en-us gnome-settings-daemon-common"
# The test portal of woerterbuch-quick's global shortcut (tests/quick/fake_portal.py).
_wb_packages_test+=" python3-dbus python3-gi"
_wb_packages_run="trans-de-en fonts-dejavu-core hunspell-de-de hunspell-en-us"

_wb_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# Root's apt-get, through sudo when needed. The package lists are brought up to date once,
# before the first install.
_wb_sudo() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
# Another install (an unattended upgrade, a second terminal) may hold the package manager's
# lock: wait for it up to ten minutes rather than fail at once.
_wb_apt_lock_wait=(-o DPkg::Lock::Timeout=600)
_wb_apt_updated=""
_wb_apt_update() {
    [ -z "$_wb_apt_updated" ] || return 0
    _wb_sudo apt-get "${_wb_apt_lock_wait[@]}" update -qq || return
    _wb_apt_updated=yes
}
_wb_apt_install() {
    _wb_apt_update || return
    _wb_sudo env DEBIAN_FRONTEND=noninteractive apt-get "${_wb_apt_lock_wait[@]}" install -y -qq "$@"
}

# clang's libFuzzer and sanitizer run-time libraries come in a package named after clang's
# major version: libclang-rt-14-dev with Debian 12's clang 14, libclang-rt-19-dev with Debian
# 13's clang 19; releases before clang 14 have them inside libclang-common-N-dev, which clang
# needs anyway. So no version is written down here: once clang is installed, the package that
# goes with the clang++ the fuzz preset runs is derived from its version, and installed when
# the release's archive has it.
_wb_clang_runtime() {
    local major package
    major=$(clang++ -dumpversion 2>/dev/null) || return 0
    major=${major%%.*}
    [ -n "$major" ] || return 0
    package="libclang-rt-$major-dev"
    _wb_installed "$package" && return 0
    # The archive is asked once its lists are up to date, or a fresh machine would know nothing.
    _wb_apt_update || return
    if apt-cache show --no-all-versions "$package" >/dev/null 2>&1; then
        echo "Installing: $package (the run-time libraries of clang $major)"
        _wb_apt_install "$package"
    fi
}

install_deps() {
    local wanted="" missing="" group var pkg
    for group in "$@"; do
        var="_wb_packages_$group"
        wanted+=" ${!var}"
    done
    for pkg in $wanted; do
        _wb_installed "$pkg" || missing+=" $pkg"
    done
    if [ -n "$missing" ]; then
        echo "Installing:$missing"
        # One word a package.
        # shellcheck disable=SC2086
        _wb_apt_install $missing || return
    fi
    case " $wanted " in
        *" clang "*) _wb_clang_runtime ;;
    esac
}
