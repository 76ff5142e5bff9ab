# Sourced by the install and package tests after tests/e2e/lib.sh: the checks that an installed
# tree holds what it should and that what it holds works, whether `cmake --install` or the
# Debian package put it there.
# shellcheck shell=bash
# shellcheck disable=SC2059  # expected bytes are given as printf formats on purpose

APP_ID=example.offline_woerterbuch.woerterbuch
SEARCH_BUS_NAME=example.offline_woerterbuch.woerterbuch.SearchProvider
SEARCH_OBJECT_PATH=/example/offline_woerterbuch/woerterbuch/SearchProvider
# appstreamcli reports these two on every run, for reasons the project cannot change: the
# domain of its home page is a reserved example domain, whose top-level name the validator
# does not know, and that home page is given with http. Every other finding fails the check.
APPSTREAM_OVERRIDES=--override=cid-maybe-not-rdns=pedantic,url-not-secure=pedantic

# The word list de-en-sample.txt turns into (tests/e2e/import_test.sh explains each line).
SAMPLE_LIST='Haus|house\r\nPreis|cost\r\nApfel|apple\r\nPfeil|arrow\r\nPreis|price\r\n\xC4pfel|apples\r\n'
SAMPLE_LIST+='H\xE4user|houses\r\nStra\xDFe|street\r\nPfeile|arrows\r\nStra\xDFen|streets\r\n'
SAMPLE_LIST+='\xC9cole|French school\r\nAbbauweg|degradative pathway\r\nAbbauwege|degradative pathways\r\n'
SAMPLE_LIST+='paralleles Faltblatt|parallel sheet\r\nantiparalleles Faltblatt|antiparallel sheet\r\n'
SAMPLE_LIST+='etw. ins L\xE4cherliche ziehen|to make a joke of sth.\r\n'
SAMPLE_SUMMARY='16 lines written, 1 left out'

# check STATUS MESSAGE: counts a check, which failed with MESSAGE unless STATUS is 0.
check() {
    checks=$((checks + 1))
    [ "$1" -eq 0 ] || fail "$2"
}

# expected_files PREFIX WITH_WINDOW: the files an install under PREFIX holds, one a line.
expected_files() {
    local prefix=$1 with_window=$2
    printf '%s\n' "$prefix/bin/woerterbuch-lookup" "$prefix/bin/woerterbuch-import" \
        "$prefix/share/man/man1/woerterbuch-lookup.1.gz" \
        "$prefix/share/man/man1/woerterbuch-import.1.gz" \
        "$prefix/share/doc/woerterbuch/copyright" "$prefix/share/doc/woerterbuch/changelog.gz" \
        "$prefix/share/lintian/overrides/woerterbuch"
    [ "$with_window" = yes ] || return 0
    printf '%s\n' "$prefix/bin/woerterbuch" "$prefix/bin/woerterbuch-start" \
        "$prefix/share/applications/woerterbuch.desktop" \
        "$prefix/share/metainfo/$APP_ID.metainfo.xml" \
        "$prefix/share/icons/hicolor/32x32/apps/woerterbuch.png" \
        "$prefix/share/icons/hicolor/128x128/apps/woerterbuch.png" \
        "$prefix/share/man/man1/woerterbuch.1.gz" \
        "$prefix/share/man/man1/woerterbuch-start.1.gz" \
        "$prefix/bin/woerterbuch-search-provider" \
        "$prefix/share/man/man1/woerterbuch-search-provider.1.gz" \
        "$prefix/bin/woerterbuch-quick" "$prefix/share/man/man1/woerterbuch-quick.1.gz" \
        "$prefix/share/dbus-1/services/$SEARCH_BUS_NAME.service" \
        "$prefix/share/gnome-shell/search-providers/$APP_ID.search-provider.ini" \
        "$prefix/share/krunner/dbusplugins/$APP_ID.desktop"
}

# ini_value FILE GROUP KEY: the value of KEY in the group [GROUP].
ini_value() {
    awk -v want="[$2]" -v key="$3" '
        /^\[/ { group = $0; next }
        group == want && index($0, key "=") == 1 { print substr($0, length(key) + 2) }
    ' "$1"
}

# png_size FILE: "WIDTHxHEIGHT" from the PNG header, or nothing when FILE is no PNG.
png_size() {
    [ "$(head -c 8 -- "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || return 0
    local w h
    w=$(od -An -j16 -N4 -tu1 -- "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
    h=$(od -An -j20 -N4 -tu1 -- "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
    echo "${w}x$h"
}

# desktop_value FILE KEY: the value of KEY in the [Desktop Entry] group.
desktop_value() {
    awk -v key="$2" '
        /^\[/ { group = $0; next }
        group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2) }
    ' "$1"
}

# check_tree ROOT PREFIX WITH_WINDOW FIXTURES: everything about the tree installed in ROOT
# under PREFIX (as the programs will see it, e.g. /usr), with the window (yes) or without (no).
check_tree() {
    local root=$1 prefix=$2 with_window=$3 fixtures=$4
    local bin="$root$prefix/bin" share="$root$prefix/share" file page want

    begin "the installed files, and nothing else"
    expected_files "$prefix" "$with_window" | sort >"$IO/files.expected"
    (cd "$root" && find . ! -type d | sed 's/^\.//' | sort) >"$IO/files.got"
    checks=$((checks + 1))
    cmp -s "$IO/files.expected" "$IO/files.got" ||
        fail "installed files differ: $(diff "$IO/files.expected" "$IO/files.got" | grep '^[<>]' | tr '\n' ' ')"

    begin "programs are executable, the other files are not, and all are readable by all"
    while IFS= read -r file; do
        case $file in
            */bin/*) want=755 ;;
            *) want=644 ;;
        esac
        [ "$(stat -c %a -- "$root$file")" = "$want" ]
        check $? "$file has mode $(stat -c %a -- "$root$file"), expected $want"
    done <"$IO/files.expected"

    begin "the programs look for no libraries in the build tree"
    for file in "$bin"/woerterbuch*; do
        if [ ! -f "$file" ] || ! head -c 4 -- "$file" | grep -q ELF; then continue; fi
        ! objdump -p -- "$file" | grep -qE '^ *(RPATH|RUNPATH) '
        check $? "$file carries $(objdump -p -- "$file" | grep -E '^ *(RPATH|RUNPATH) ')"
        ! ldd -- "$file" | grep -q 'not found'
        check $? "$file misses libraries: $(ldd -- "$file" | grep 'not found' | tr '\n' ' ')"
    done

    begin "the installed woerterbuch-import makes the word list from a list in Debian's format"
    run "$bin/woerterbuch-import" "$fixtures/de-en-sample.txt"
    expect_status 0
    expect_stdout "$SAMPLE_SUMMARY\n"
    expect_bytes woerter.txt "$SAMPLE_LIST"
    begin "the installed woerterbuch-lookup searches the word list of its current directory"
    printf 'Haus {n}|house\r\n\xC4pfel {pl}|apples\r\nStra\xDFe {f}|street\r\n' >woerter.txt
    run "$bin/woerterbuch-lookup" -w 'Äpfel {pl}'
    expect_status 0
    expect_stdout 'apples : Äpfel {pl}\n'
    expect_no_stderr
    run "$bin/woerterbuch-lookup" -i STRASSE
    expect_status 1
    expect_no_stdout
    run "$bin/woerterbuch-lookup" -i STRAßE
    expect_status 0
    expect_stdout 'street : Straße {f}\n'

    for page in woerterbuch-lookup woerterbuch-import woerterbuch woerterbuch-start \
        woerterbuch-search-provider woerterbuch-quick; do
        file="$share/man/man1/$page.1.gz"
        [ -f "$file" ] || continue
        begin "the man page $page.1 renders without a warning"
        gzip -t -- "$file" 2>"$ERR"
        check $? "$file is no intact gzip file: $(cat "$ERR")"
        zcat -- "$file" >"$IO/page.1"
        groff -man -Tutf8 -ww -z "$IO/page.1" 2>"$ERR"
        check $? "groff failed on $page.1"
        expect_no_stderr
        LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$file" >"$OUT" 2>"$ERR"
        check $? "man -l failed on $page.1"
        expect_no_stderr
        grep -q "^ *$page - " "$OUT"
        check $? "the rendered $page.1 has no NAME line for $page"
        grep -q '^SYNOPSIS' "$OUT" && grep -q '^DESCRIPTION' "$OUT"
        check $? "the rendered $page.1 lacks SYNOPSIS or DESCRIPTION"
        # Every option the program's own usage names is explained in the page too.
        if [ "$page" = woerterbuch-lookup ] || [ "$page" = woerterbuch-import ] ||
            [ "$page" = woerterbuch-quick ]; then
            "$bin/$page" --help >"$IO/usage"
            check $? "$page --help failed"
            sed 's/\\-/-/g' "$IO/page.1" >"$IO/page.plain"
            grep -oE '(^|[^[:alnum:]-])--?[a-z][a-z-]*' "$IO/usage" | sed 's/^[^-]//' | sort -u |
                while IFS= read -r option; do
                    grep -qF -- "$option" "$IO/page.plain" || echo "$option"
                done >"$IO/missing"
            [ -s "$IO/usage" ] && [ ! -s "$IO/missing" ]
            check $? "$page.1 lacks the options: $(tr '\n' ' ' <"$IO/missing")"
        fi
    done

    [ "$with_window" = yes ] || return 0

    local desktop="$share/applications/woerterbuch.desktop"
    local metainfo="$share/metainfo/$APP_ID.metainfo.xml"
    begin "desktop-file-validate finds nothing to complain about in the desktop entry"
    run desktop-file-validate "$desktop"
    expect_status 0
    expect_no_stdout
    expect_no_stderr
    begin "the desktop entry names the program, the launcher, the icon and the categories"
    [ "$(desktop_value "$desktop" Name)" = Offline-Wörterbuch ]
    check $? "Name is '$(desktop_value "$desktop" Name)'"
    [ -n "$(desktop_value "$desktop" Comment)" ] && [ -n "$(desktop_value "$desktop" 'Comment[en]')" ] &&
        [ "$(desktop_value "$desktop" Comment)" != "$(desktop_value "$desktop" 'Comment[en]')" ]
    check $? "the German and the English comment are not both there and different"
    [ "$(desktop_value "$desktop" Categories)" = 'Office;Dictionary;' ]
    check $? "Categories is '$(desktop_value "$desktop" Categories)'"
    [ "$(desktop_value "$desktop" Icon)" = woerterbuch ]
    check $? "Icon is '$(desktop_value "$desktop" Icon)'"
    # Both name the launcher under the prefix: GNOME Shell looks TryExec up on its own PATH,
    # which need not hold the prefix's bin, and then drops the search provider too.
    [ "$(desktop_value "$desktop" Exec)" = "$prefix/bin/woerterbuch-start" ] && [ -x "$bin/woerterbuch-start" ]
    check $? "Exec is '$(desktop_value "$desktop" Exec)', not the installed launcher"
    [ "$(desktop_value "$desktop" TryExec)" = "$prefix/bin/woerterbuch-start" ]
    check $? "TryExec is '$(desktop_value "$desktop" TryExec)', not the installed launcher"

    begin "the desktop entry's action \"Wort nachschlagen\" starts woerterbuch-quick, on a KDE shortcut"
    [ "$(desktop_value "$desktop" Actions)" = 'lookup;' ] &&
        [ "$(ini_value "$desktop" 'Desktop Action lookup' Name)" = 'Wort nachschlagen' ] &&
        [ "$(ini_value "$desktop" 'Desktop Action lookup' 'Name[en]')" = 'Look up a word' ] &&
        [ "$(ini_value "$desktop" 'Desktop Action lookup' Exec)" = "$prefix/bin/woerterbuch-quick" ] &&
        [ -n "$(ini_value "$desktop" 'Desktop Action lookup' X-KDE-Shortcuts)" ] &&
        [ -x "$bin/woerterbuch-quick" ]
    check $? "the action is '$(ini_value "$desktop" 'Desktop Action lookup' Exec)'"

    begin "appstreamcli validates the metainfo, alone and with the desktop entry it launches"
    run appstreamcli validate --no-net --strict "$APPSTREAM_OVERRIDES" "$metainfo"
    expect_status 0
    run appstreamcli validate-tree --no-net --strict "$APPSTREAM_OVERRIDES" "$root$prefix"
    expect_status 0
    [ "$STATUS" -eq 0 ] || sed 's/^/      /' "$OUT" >&2
    grep -qF "<id>$APP_ID</id>" "$metainfo" &&
        grep -qF '<launchable type="desktop-id">woerterbuch.desktop</launchable>' "$metainfo" &&
        grep -qE '<summary xml:lang="en">.+</summary>' "$metainfo" &&
        grep -qE '<summary>.+</summary>' "$metainfo" &&
        grep -qF '<content_rating type="oars-1.1"' "$metainfo"
    check $? "the metainfo lacks its id, launchable, summaries or content rating"
    sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo" >"$IO/binaries"
    [ -s "$IO/binaries" ]
    check $? "the metainfo provides no binaries"
    while IFS= read -r file; do
        [ -x "$bin/$file" ]
        check $? "the metainfo provides $file, which is not installed"
    done <"$IO/binaries"

    begin "the desktop search: D-Bus service, GNOME Shell search provider, KRunner runner"
    local service="$share/dbus-1/services/$SEARCH_BUS_NAME.service"
    local provider="$share/gnome-shell/search-providers/$APP_ID.search-provider.ini"
    local runner="$share/krunner/dbusplugins/$APP_ID.desktop"
    [ "$(ini_value "$service" 'D-BUS Service' Name)" = "$SEARCH_BUS_NAME" ]
    check $? "the service's Name is '$(ini_value "$service" 'D-BUS Service' Name)'"
    # The program under the prefix the tree is installed for, not the configured one.
    [ "$(ini_value "$service" 'D-BUS Service' Exec)" = "$prefix/bin/woerterbuch-search-provider" ]
    check $? "the service's Exec is '$(ini_value "$service" 'D-BUS Service' Exec)'"
    [ "$(ini_value "$provider" 'Shell Search Provider' DesktopId)" = woerterbuch.desktop ] &&
        [ "$(ini_value "$provider" 'Shell Search Provider' BusName)" = "$SEARCH_BUS_NAME" ] &&
        [ "$(ini_value "$provider" 'Shell Search Provider' ObjectPath)" = "$SEARCH_OBJECT_PATH" ] &&
        [ "$(ini_value "$provider" 'Shell Search Provider' Version)" = 2 ]
    check $? "the search provider file is wrong: $(tr '\n' ' ' <"$provider")"
    [ -f "$share/applications/$(ini_value "$provider" 'Shell Search Provider' DesktopId)" ]
    check $? "the search provider names a desktop entry that is not installed"
    [ "$(desktop_value "$runner" X-Plasma-API)" = DBus ] &&
        [ "$(desktop_value "$runner" X-Plasma-DBusRunner-Service)" = "$SEARCH_BUS_NAME" ] &&
        [ "$(desktop_value "$runner" X-Plasma-DBusRunner-Path)" = "$SEARCH_OBJECT_PATH" ] &&
        [ "$(desktop_value "$runner" Type)" = Service ]
    check $? "the KRunner runner file is wrong: $(tr '\n' ' ' <"$runner")"
    # KRunner asks from the first letter typed unless told otherwise; one letter matches half
    # the list.
    [ "$(desktop_value "$runner" X-Plasma-Runner-Min-Letter-Count)" = 2 ]
    check $? "the KRunner runner asks from $(desktop_value "$runner" X-Plasma-Runner-Min-Letter-Count) letters, not 2"

    begin "the icon in 32 x 32 and 128 x 128"
    [ "$(png_size "$share/icons/hicolor/32x32/apps/woerterbuch.png")" = 32x32 ]
    check $? "the 32x32 icon is no 32 x 32 PNG"
    [ "$(png_size "$share/icons/hicolor/128x128/apps/woerterbuch.png")" = 128x128 ]
    check $? "the 128x128 icon is no 128 x 128 PNG"

    begin "the installed launcher imports the list and starts the installed window in its folder"
    mkdir home
    HOME="$CASE/home" XDG_DATA_HOME='' WOERTERBUCH_IMPORT_SOURCE="$fixtures/de-en-sample.txt" \
        QT_QPA_PLATFORM=offscreen "$bin/woerterbuch-start" </dev/null >"$OUT" 2>"$ERR" &
    local pid=$! waited=0 window folder
    window=$(realpath -- "$bin/woerterbuch")
    folder="$(realpath -- "$CASE/home")/.local/share/woerterbuch"
    # The launcher becomes the window: the same process, once it runs the window program.
    while [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" != "$window" ] &&
        kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 100 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$window" ]
    check $? "the launcher did not become $window; stderr: $(cat "$ERR")"
    [ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" = "$folder" ]
    check $? "the window runs in $(readlink "/proc/$pid/cwd" 2>/dev/null), not in $folder"
    # Still running a second later: it came up and waits for the user.
    sleep 1
    kill -0 "$pid" 2>/dev/null
    check $? "the window ended by itself; stderr: $(cat "$ERR")"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    expect_bytes "$folder/woerter.txt" "$SAMPLE_LIST"
}
