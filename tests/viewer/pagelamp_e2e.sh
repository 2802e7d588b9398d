#!/usr/bin/env bash
# The real pagelamp in a real terminal (tmux) on the shipped sample document: the topic
# list, the text view, help pages, finding text, a volume change, the end of the text,
# printing the whole document to a file, leaving, the break key, a missing contents file
# and the 40-column layout; the terminal settings come back each time.
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
bin="$build/viewer/pagelamp"
make_work viewer-e2e
cd "$work"

# Waits for the whole screen to be what a command prints from the current one. (Colours
# are checked in libvterm: tmux's capture also tells a blank's foreground, which no one sees.)
_picture_is() { [ "$("$1" "$(pane)")" = "$(pane)" ]; }
wait_picture() { wait_until "$1: the picture expected" _picture_is "$2"; }  # what, command

# The viewer drops keys typed ahead of its waits, so each key waits for the screen to answer.
key() { keys "$1"; }

start() { start_watched "$1" "$bin" "${@:2}"; }  # width, then the arguments
finished() { check_end "$1" "pagelamp"; }  # expected exit status

# The document in another directory, named in lower case with its extension.
mkdir "$work/doc"
cp "$build"/data/SAMPLE.* "$work/doc/"

start 80 doc/sample.con
wait_row 5 "                    >About this sample"
wait_for "F1-Help     F6-Print All      Esc-Menu"
key Down
wait_row 6 "                    >Starting the viewer"
key Enter
wait_row 1 "                    Starting the viewer"
wait_for "F1-Help    Use ↓,↑,◄-,-►    Esc-Topics"
# A line down moves rows 2-23 up by one (a scroll region); a line up and a page down
# and up give back the screen exactly.
shown=$(pane)
moved_up() { sed -n '2,23p' <<<"$shown"; sed -n 23p <<<"$1"; sed -n '24,25p' <<<"$shown"; }
same() { echo "$shown"; }
key Down
wait_picture "a line down" moved_up
key Up
wait_picture "a line up" same
key PgDn
wait_for "Reading a topic"
key PgUp
wait_picture "a page down and up" same
key Right
wait_row 1 "                    Moving through the list"
key Up
wait_row 2 "                    Moving through the list"
key F1
wait_for "Displaying Topics"
wait_for "More Help                 Esc-Text"
key Enter
wait_for "Locating Topics"
key Escape
wait_row 2 "                    Moving through the list"
# Finding text: "/" opens the field; the hit on volume B asks for its diskette.
key /
wait_for "Find:"
type_text "ORDINARY english"
wait_for "Find: ORDINARY english"
key Enter
wait_for "Insert Diskette B"
key Enter
# The hit with its topic's heading above it on the page.
wait_row 4 "                    ordinary English text, in per cent."
wait_row 1 "                    Letter frequencies"
key n
wait_for "Not found: ORDINARY english"
key Escape
wait_row 6 "                    >Starting the viewer"
# The search left volume B in the drive: the topic on A asks for it back.
key Enter
wait_for "Insert Diskette A"
key Enter
wait_row 1 "                    Starting the viewer"
key Escape
wait_row 6 "                    >Starting the viewer"
key F1
wait_for "Selecting Topics"
key Enter
wait_for "Printing Topics"
key Escape
wait_row 6 "                    >Starting the viewer"
key PgDn
wait_for ">Closing words"
key Enter
wait_for "Insert Diskette B"
wait_for "Press Enter when ready."
key Enter
wait_row 1 "                    Closing words"
key PgDn
wait_for "End of text reached"
key Escape
wait_for ">Closing words"
key Escape
finished 0

# F6 prints the whole document as one job: both volumes with their margin and a form feed.
start 80 --printer "$work/printed" doc/SAMPLE
wait_for ">About this sample"
key F6
wait_for "Align paper in printer."
key Enter
wait_for "Insert Diskette B"
key Enter
wait_row 5 "                    >About this sample"
key Escape
finished 0
python3 - "$work/doc/SAMPLE" "$work/printed" <<'PY' || fail "the printout differs"
import sys
name, printed = sys.argv[1], sys.argv[2]
text = b"".join(open(name + ext, "rb").read()[:-1] for ext in (".DCA", ".DCB"))
margin = b" " * 20
want = margin + b"".join(b"\n" + margin if c == 10 else b"" if c == 126 else bytes([c]) for c in text) + b"\f"
sys.exit(0 if open(printed, "rb").read() == want else 1)
PY

# The break key in the text view ends the program.
start 80 doc/SAMPLE
wait_for ">About this sample"
key Enter
wait_row 1 "                    About this sample"
key C-c
finished 130

# No contents file: the message stays on the terminal after it is given back.
start 80 doc/NOTHERE
finished 1
wait_for ".CON file not found or not specified."

# A 40-column terminal gets the 40-column layout.
start 40 doc/SAMPLE
wait_row 5 " >About this sample"
key Down
wait_row 6 " >Starting the viewer"
key Escape
finished 0

echo "pagelamp end-to-end: ok"
