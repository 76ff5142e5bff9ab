#!/bin/sh
# Runs a test program on a virtual X server through Qt's X11 platform. Without xvfb-run the
# test is reported as skipped (77), never as passed.
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v xauth >/dev/null 2>&1; then
    echo "xvfb-run or xauth missing: install the Debian packages xvfb and xauth" >&2
    exit 77
fi
QT_QPA_PLATFORM=xcb
export QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
