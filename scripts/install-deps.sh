# Sourced by test.sh and run.sh: installs the Debian packages a task needs when they are missing.
# Usage: install_deps GROUP...   (groups: build, test, run)

_wb_packages_build="cmake ninja-build g++ pkg-config qt6-base-dev libjpeg62-turbo-dev"
_wb_packages_test="libgtest-dev libgmock-dev clang libclang-rt-14-dev trans-de-en xvfb xauth xdotool xclip imagemagick fonts-dejavu-core libxcb1-dev desktop-file-utils appstream dpkg-dev man-db dbus libglib2.0-bin"
_wb_packages_run="trans-de-en fonts-dejavu-core"

install_deps() {
    local wanted="" missing="" group var pkg
    for group in "$@"; do
        var="_wb_packages_$group"
        wanted+=" ${!var}"
    done
    for pkg in $wanted; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=" $pkg"
    done
    [ -z "$missing" ] && return 0
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing:$missing"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
}
