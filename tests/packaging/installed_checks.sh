# Checks of an installed tree, shared by the install and package tests.
# Source it after tests/lib/helpers.sh, then:
#   check_installed PREFIX GAMES-DIR DATA-DIR VERSION "GAMES" "TOOLS" [MAN-PREFIX]
# (GAMES-DIR, bin or games, and DATA-DIR, where the shipped data is, are below
# PREFIX; GAMES and TOOLS are program names; the manual pages are looked for
# below MAN-PREFIX, by default PREFIX, since a system may keep dpkg from
# installing manual pages at all).

# A command that fails where no check expected it says so too.
set -E
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

# The sections every manual page has, for a newcomer and for a packager.
manual_sections=(NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS" "SEE ALSO" BUGS)

# The roff source of a manual page must render without warnings, pass mandoc's
# lint, have every section above and describe every command and option that the
# program's --help lists (and the --help of each of its commands).
check_manual() {  # PROGRAM PAGE
    local program=$1 page=$2 warnings source help command option section
    [ -f "$page" ] || fail "no manual page $page"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) ||
        fail "man cannot show $page"
    [ -z "$warnings" ] || fail "$page: $warnings"
    source=$(zcat "$page")
    warnings=$(mandoc -Tlint <<<"$source" 2>&1 || true)
    [ -z "$warnings" ] || fail "$page: mandoc -Tlint: $warnings"
    for section in "${manual_sections[@]}"; do
        grep -qxF ".SH $section" <<<"$source" || grep -qxF ".SH \"$section\"" <<<"$source" ||
            fail "$page has no section $section"
    done
    help=$("$program" --help)
    for command in $(awk '/^Commands:/ {on = 1; next} on && /^  [a-z]/ {print $1} /^$/ {on = 0}' <<<"$help"); do
        # An item of its own: a .TP paragraph headed by the command.
        awk -v c="$command" 'prev == ".TP" && $0 ~ "^\\.BI? \"?" c "( |\"|$)" {found = 1}
            {prev = $0} END {exit !found}' <<<"$source" || fail "$page does not describe the command $command"
        help+=$'\n'$("$program" "$command" --help)
    done
    # Every help fits a terminal of 80 columns.
    awk 'length > 80 {print; bad = 1} END {exit bad}' <<<"$help" >&2 || fail "$program --help is wider than 80 columns"
    for option in $(grep -oE -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u); do
        grep -qF -- "${option//-/\\-}" <<<"$source" || fail "$page does not describe $option"
    done
}

check_program() {  # PREFIX DIR NAME SECTION VERSION MAN-PREFIX
    local program=$1/$2/$3 version
    [ -x "$program" ] || fail "$3 is not installed in $1/$2"
    version=$("$program" --version) || fail "$3 --version failed"
    [ "$version" = "$3 $5"$'\n'"$licence_line" ] ||
        fail "$3 --version says '$version', expected '$3 $5' and the licence"
    check_manual "$program" "$6/share/man/man$4/$3.$4.gz"
}

# The licence line every program's --version ends with, from its one home.
licence_line=$(sed -n 's/^ *"\(.*\)";$/\1/p' "${source_dir:?the source directory}/platform/licence.h")
[ -n "$licence_line" ] || fail "no licence line in platform/licence.h"

# Scratch space of the checks, removed when the script ends.
checks_tmp=$(mktemp -d "${TMPDIR:-/tmp}/qr-installed-XXXXXX")
at_exit 'rm -rf "$checks_tmp"'
# What the manual shows first, from its source (set by the sourcing script).
manual_source=${manual_source:?the manual source}
manual_title=$(sed -n 's/^# //p' "$manual_source")
manual_title=${manual_title%%$'\n'*}
manual_first_topic=$(sed -n 's/^### //p' "$manual_source")
manual_first_topic=${manual_first_topic%%$'\n'*}

# Row R (1-25) of the last screen dump in FILE, without trailing blanks.
last_row() { awk -v r="$2" '/^screen / {n = 0; next} {n++} n == r {row = $0} END {sub(/ +$/, "", row); print row}' "$1"; }

# The programs run from the installed tree, in a directory of their own, with
# a home of their own: only the installed data can be found.
check_runs() {  # PREFIX GAMES-DIR DATA-DIR
    local prefix=$1 games=$1/$2 data=$1/$3 work out status title play
    work=$(mktemp -d "$checks_tmp/run-XXXXXX")
    cd "$work"
    export HOME=$work/home XDG_DATA_HOME=
    mkdir "$HOME"
    play=$HOME/.local/share/quillriddle
    "$games/quillriddle-puzzles" list "$data/QUOTES" >"$work/list" || fail "quillriddle-puzzles list failed"
    title=$(awk '$1 == 1 && !t {t = substr($0, 8, 30); sub(/ +$/, "", t); print t}' "$work/list")
    [ -n "$title" ] || fail "quillriddle-puzzles lists no puzzle 1 in the installed QUOTES"
    for game in quillriddle quillriddle40; do
        rm -rf "$play"
        # The first start in the play directory copies the starter collection.
        printf '%s\ntype X\n' "$leave_title" | "$games/$game" --play-dir --headless - >/dev/null || fail "$game --play-dir failed"
        cmp -s "$play/QUOTES" "$data/QUOTES" || fail "$game --play-dir: no copy of QUOTES in $play"
        # The newcomer's first minute: F4, QUOTES, initials, F8, and a puzzle to solve.
        printf '%s\nkey F4\ntype QUOTES\nkey Enter\ntype NEW\nkey Enter\nkey F8\n' "$leave_title" |
            "$games/$game" --play-dir --headless - --dump "$work/dump" >/dev/null || fail "$game: READ failed"
        [ "$(last_row "$work/dump" 1)" = "$title" ] || fail "$game: READ shows '$(last_row "$work/dump" 1)', not '$title'"
        [[ "$(last_row "$work/dump" 3)" == *"SOLUTION OVER CRYPTOGRAM"* ]] || fail "$game: READ did not start solving"
        # The player's copy, now holding NEW in its player table, is never replaced.
        cp "$play/QUOTES" "$work/played"
        printf '%s\ntype X\n' "$leave_title" | "$games/$game" --play-dir --headless - >/dev/null || fail "$game --play-dir failed again"
        cmp -s "$play/QUOTES" "$work/played" || fail "$game --play-dir replaced the player's QUOTES"
        cmp -s "$work/played" "$data/QUOTES" && fail "$game: playing QUOTES did not change the copy"
    done
    # The demo scripts are installed as recorded.
    for script in DEMO.DAT DEMO40.DAT; do
        cmp -s "$data/$script" "$(dirname "$manual_source")/$script" || fail "$script is not installed in $data"
    done
    # F1 on the title plays the installed demo: by itself it types, encodes and starts solving.
    for game in quillriddle quillriddle40; do
        printf 'key F1\nwait 12\n' | "$games/$game" --headless - --dump "$work/dump" >/dev/null || fail "$game: the demo failed"
        [[ "$(last_row "$work/dump" 3)" == *"SOLUTION OVER CRYPTOGRAM"* ]] ||
            fail "$game: the demo is not solving after 12 s: row 3 is '$(last_row "$work/dump" 3)'"
    done
    # The manual opens on its topic list, and its first topic opens, in both layouts.
    for layout in "80 QUILL" "40 QUILL40"; do
        set -- $layout
        printf 'dump\nkey Enter\n' | "$prefix/bin/pagelamp" --columns "$1" --headless - "$2" >"$work/dump" ||
            fail "pagelamp $2 failed"
        [[ "$(awk '/^screen / {d++; n = 0; next} d == 1 {n++} d == 1 && n == 1' "$work/dump")" == *"$manual_title"* ]] ||
            fail "pagelamp $2 does not show the title '$manual_title'"
        [[ "$(last_row "$work/dump" 1)" == *"$manual_first_topic" ]] ||
            fail "pagelamp $2: the first topic shows '$(last_row "$work/dump" 1)'"
    done
    status=0
    out=$(printf 'key Esc\n' | "$prefix/bin/pagelamp" --headless - NOPE 2>&1) || status=$?
    [ "$status" = 1 ] && grep -q ".CON file not found or not specified." <<<"$out" ||
        fail "pagelamp with a missing document: status $status, output: $out"
    cd - >/dev/null
}

# The source example in pagelamp-build(1) builds, and the viewer shows its topics.
check_manual_example() {  # PREFIX MAN-PREFIX
    local work topics
    work=$(mktemp -d "$checks_tmp/example-XXXXXX")
    zcat "$2/share/man/man1/pagelamp-build.1.gz" |
        awk '/^For example:/ {on = 1; next} on && /^\.nf/ {p = 1; next} p && /^\.fi/ {exit} p' |
        sed 's/\\-/-/g' >"$work/source.txt"
    [ -s "$work/source.txt" ] || fail "pagelamp-build(1) shows no source example"
    "$1/bin/pagelamp-build" "$work/source.txt" "$work/EXAMPLE" || fail "the example of pagelamp-build(1) does not build"
    topics=$(printf 'dump\n' | "$1/bin/pagelamp" --headless - "$work/EXAMPLE" | sed -n 2,25p | tr -s ' ')
    for topic in Spring Sowing Pests; do
        grep -q "$topic" <<<"$topics" || fail "the example document does not list $topic: $topics"
    done
}

# Each of the games' menu entries names an icon that is installed, drawn at the
# size its directory names.
check_icons() {  # PREFIX
    local entry icon png size width height found entries=0
    for entry in "$1"/share/applications/quillriddle*.desktop; do
        [ -f "$entry" ] || fail "no menu entry in $1/share/applications"
        entries=$((entries + 1))
        icon=$(sed -n 's/^Icon=//p' "$entry")
        [ -n "$icon" ] || fail "$entry names no icon"
        [ -f "$1/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"
        found=0
        for png in "$1"/share/icons/hicolor/*x*/apps/"$icon".png; do
            [ -f "$png" ] || continue
            size=${png#"$1/share/icons/hicolor/"}; size=${size%%/*}
            # The PNG header's width and height, big-endian at bytes 16 and 20.
            width=$(od -An -tu1 -j16 -N4 "$png" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}')
            height=$(od -An -tu1 -j20 -N4 "$png" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}')
            [ "${width}x$height" = "$size" ] || fail "$png is ${width}x$height"
            # Drawn with an alpha channel (colour type 6), its corner transparent.
            python3 - "$png" <<'PY' || fail "$png is not transparent around the picture"
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
colour_type = data[25]
idat, at = b'', 8
while at < len(data):  # the chunks: length, kind, data, CRC
    length, kind = struct.unpack('>I4s', data[at:at + 8])
    if kind == b'IDAT':
        idat += data[at + 8:at + 8 + length]
    at += 12 + length
first_row = zlib.decompress(idat)  # its filter byte, then the first pixel's RGBA
sys.exit(0 if colour_type == 6 and first_row[0] == 0 and first_row[4] == 0 else 1)
PY
            found=$((found + 1))
        done
        [ "$found" -gt 0 ] || fail "no PNG icon $icon"
    done
    [ "$entries" = 2 ] || fail "$entries menu entries, expected one for each Edition"
}

check_installed() {  # PREFIX GAMES-DIR DATA-DIR VERSION "GAMES" "TOOLS" [MAN-PREFIX]
    local prefix=$1 gamesdir=$2 datadir=$3 version=$4 man=${7:-$1} name
    for name in $5; do check_program "$prefix" "$gamesdir" "$name" 6 "$version" "$man"; done
    for name in $6; do check_program "$prefix" bin "$name" 1 "$version" "$man"; done
    check_manual_example "$prefix" "$man"
    check_icons "$prefix"
    check_runs "$prefix" "$gamesdir" "$datadir"
}
