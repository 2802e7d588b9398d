#!/bin/bash
# The game reaches the machine only through the console, and the build holds it
# so: with the game library's own include directories, the console's and the
# game's headers compile and no header of platform/ (or of the programs beside
# the game) can be found. The game library links no machine library itself.
#   game_include_root.sh CXX SOURCE_DIR "INCLUDE_DIRS" "LINK_LIBRARIES" (lists with ;)
set -u
cxx=$1 src=$2
IFS=';' read -ra dirs <<<"$3"
IFS=';' read -ra links <<<"$4"
flags=()
for d in "${dirs[@]}"; do flags+=("-I$d"); done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A source with these lines, compiled alone where nothing of the tree lies beside it.
compiles() {
    printf '%s\n' "$@" >"$work/probe.cpp"
    "$cxx" -std=c++20 -fsyntax-only "${flags[@]}" "$work/probe.cpp" 2>"$work/errors"
}

fail=0
if ! compiles '#include "console/console.h"' '#include "game/files/puzzle_format.h"'; then
    echo "the game's own headers do not compile with its include directories:"
    cat "$work/errors"
    fail=1
fi
for header in platform/screen.h platform/host.h platform/dos_file.h viewer/keyboard.h puzzletool/file_image.h; do
    if compiles "#include \"$header\""; then
        echo "a game file can include $header"
        fail=1
    elif ! grep -q "$header" "$work/errors"; then
        echo "$header: refused for another reason than not being found:"
        cat "$work/errors"
        fail=1
    fi
done
for lib in "${links[@]}"; do
    case $lib in
        platform | viewer_lib | builder_lib | puzzletool_lib | document_commit)
            echo "the game library links $lib itself"
            fail=1 ;;
    esac
done
# A path from a game file's own folder would pass the include directories by:
# no game source but the program's wiring names platform/.
if grep -rnE '#[[:space:]]*include[[:space:]]*[<"][^">]*platform/' "$src/game" --include='*.cpp' --include='*.h' |
    grep -v "^$src/game/main.cpp:"; then
    echo "the lines above include platform/ from the game"
    fail=1
fi
exit $fail
