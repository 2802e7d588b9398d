#!/usr/bin/env bash
# Ctrl+C in Pagelamp, and SIGINT or SIGTERM sent to it, in a terminal (tmux): the
# terminal is given back, then the viewer dies of the signal itself (not an exit
# with status 130, which a shell cannot tell from one), so that a loop typed at the
# shell around it stops.
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
pagelamp=$build/viewer/pagelamp
make_work pagelamp-interrupt
cp "$build"/data/SAMPLE.* "$work/"
mkdir "$work/novolume"
cp "$build"/data/SAMPLE.CON "$build"/data/SAMPLE.LUT "$work/novolume/"

# How the program ended, as its parent sees it: "signal N" or "exit N". The
# watcher shares the program's process group and stays out of the way of an
# interrupt sent to the whole group, as a shell waiting for its job does.
cat > "$work/ended.py" <<'PY'
import signal, subprocess, sys
signal.signal(signal.SIGINT, signal.SIG_IGN)
child = subprocess.Popen(sys.argv[2:], preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
open(sys.argv[1] + ".pid", "w").write(str(child.pid))
code = child.wait()
open(sys.argv[1], "w").write("signal %d" % -code if code < 0 else "exit %d" % code)
PY

start() {  # DOCUMENT: pagelamp on it under the watcher
  rm -f "$work"/before "$work"/after "$work"/ended "$work"/ended.pid
  new_session 80 "cd $(printf %q "$work"); stty -g > before; python3 ended.py ended $(printf %q "$pagelamp") $1; \
stty -g > after; $(linger)"
}

ended_by() {  # SIGNAL-NUMBER WHAT
  wait_file "$work/after"
  [ "$(cat "$work/ended")" = "signal $1" ] || fail "$2: ended by '$(cat "$work/ended")', not signal $1"
  cmp -s "$work/before" "$work/after" || fail "$2: terminal settings not given back"
  wait_until "$2: the alternate screen left" left_alternate
}

# document | what its first screen shows | a key and the text it brings up, or nothing
# (the topic list reads Ctrl+C as an ordinary key; the text view and the prompt for
# a missing volume take it as the break key)
ctrl_c=(
  "SAMPLE|F1-Help|Enter:Esc-Topics"
  "SAMPLE|F1-Help|Enter:Esc-Topics:PgDn"
  "novolume/SAMPLE|DCA not found.  Press any key when corrected.|"
)
for entry in "${ctrl_c[@]}"; do
  IFS='|' read -r doc ready then <<<"$entry"
  start "$doc"
  wait_for "$ready"
  if [ -n "$then" ]; then
    IFS=':' read -r key shows more <<<"$then"
    keys "$key"
    wait_for "$shows"
    [ -z "$more" ] || keys "$more"
  fi
  keys C-c
  ended_by 2 "Ctrl+C in $doc after '$then'"
done

for sig in INT TERM; do
  start SAMPLE
  wait_for F1-Help
  wait_file "$work/ended.pid"  # the watcher writes it once the viewer runs: perhaps after its first screen
  kill -s "$sig" "$(cat "$work/ended.pid")"
  ended_by "$(kill -l "$sig")" "SIG$sig"
done

# A loop in a script (one process group with the viewer) stops at the first
# Ctrl+C: the script's shell is interrupted too, as by the terminal's own Ctrl+C.
rm -f "$work"/after "$work"/ended
new_session 80 "cd $(printf %q "$work"); stty -g > before; python3 ended.py ended bash -c \
'for d in 1 2; do $(printf %q "$pagelamp") SAMPLE; done; echo went-on > loop-went-on'; stty -g > after; $(linger)"
wait_for F1-Help
keys Enter
wait_for Esc-Topics
keys C-c
ended_by 2 "Ctrl+C in a script's loop"
[ -e "$work/loop-went-on" ] && fail "the script's loop went on after Ctrl+C"

# A loop typed at an interactive shell stops at the first Ctrl+C.
new_session 80 "cd $(printf %q "$work"); PS1='ready> ' bash --norc --noprofile -i"
wait_for "ready>"
type_text "for d in 1 2; do $(printf %q "$pagelamp") SAMPLE; done; echo loop-\$((1 + 1))-went-on"
keys Enter
wait_for F1-Help
keys Enter
wait_for Esc-Topics
keys C-c
# Counted at each look, not once when the wait begins.
prompts() { [ "$(pane | grep -c 'ready>')" = "$1" ]; }
wait_until "the shell's prompt after the loop" prompts 2
type_text "echo mark-\$((6 * 7))"
keys Enter
wait_for "mark-42"
on_screen "loop-2-went-on" && fail "the loop went on after Ctrl+C"
echo "pagelamp interrupt e2e: ok"
