# Checks of an installed tree, shared by the install and package tests.
# Source it, then: check_installed PREFIX GAMES-DIR VERSION "GAMES" "TOOLS" [MAN-PREFIX]
# (GAMES-DIR is bin or games, below PREFIX; GAMES and TOOLS are program names;
# the manual pages are looked for below MAN-PREFIX, by default PREFIX, since a
# system may keep dpkg from installing manual pages at all).

fail() { echo "FAIL: $*" >&2; exit 1; }

# The roff source of a manual page must render without warnings and name every
# option that the program's --help lists.
check_manual() {  # PROGRAM PAGE
    local program=$1 page=$2 warnings option
    [ -f "$page" ] || fail "no manual page $page"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) ||
        fail "man cannot show $page"
    [ -z "$warnings" ] || fail "$page: $warnings"
    for option in $("$program" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u); do
        zcat "$page" | grep -qF -- "${option//-/\\-}" || fail "$page does not describe $option"
    done
}

check_program() {  # PREFIX DIR NAME SECTION VERSION MAN-PREFIX
    local program=$1/$2/$3 version
    [ -x "$program" ] || fail "$3 is not installed in $1/$2"
    version=$("$program" --version) || fail "$3 --version failed"
    [ "$version" = "$3 $5" ] || fail "$3 --version says '$version', expected '$3 $5'"
    check_manual "$program" "$6/share/man/man$4/$3.$4.gz"
}

# Scratch space of the checks; the sourcing script removes it when it ends.
checks_tmp=$(mktemp -d "${TMPDIR:-/tmp}/qr-installed-XXXXXX")

# The programs run from the installed tree, in a directory of their own, with
# a home of their own: only the installed data can be found.
check_runs() {  # PREFIX GAMES-DIR
    local prefix=$1 games=$1/$2 work out status
    work=$(mktemp -d "$checks_tmp/run-XXXXXX")
    cd "$work"
    export HOME=$work/home XDG_DATA_HOME=
    mkdir "$HOME"
    for game in quillriddle quillriddle40; do
        out=$(printf 'type INSTALLED\n' | "$games/$game" --headless -) || fail "$game headless run failed"
        grep -q "INSTALLED" <<<"$out" || fail "$game did not show the typed text"
        printf 'type X\n' | "$games/$game" --play-dir --headless - >/dev/null || fail "$game --play-dir failed"
        [ -d "$HOME/.local/share/quillriddle" ] || fail "$game --play-dir made no play directory"
    done
    status=0
    out=$(printf 'key Esc\n' | "$prefix/bin/pagelamp" --headless - 2>&1) || status=$?
    [ "$status" = 1 ] && grep -q ".CON file not found or not specified." <<<"$out" ||
        fail "pagelamp without a document: status $status, output: $out"
    cd - >/dev/null
}

check_installed() {  # PREFIX GAMES-DIR VERSION "GAMES" "TOOLS" [MAN-PREFIX]
    local prefix=$1 gamesdir=$2 version=$3 man=${6:-$1} name
    for name in $4; do check_program "$prefix" "$gamesdir" "$name" 6 "$version" "$man"; done
    for name in $5; do check_program "$prefix" bin "$name" 1 "$version" "$man"; done
    check_runs "$prefix" "$gamesdir"
}
