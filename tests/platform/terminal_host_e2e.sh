#!/usr/bin/env bash
# The terminal host in a real terminal (tmux), through a small probe program:
# what it draws, the keys it decodes, and the terminal settings given back
# after every way out (normal end, exception, SIGTERM, SIGHUP, SIGQUIT, a crash,
# abort), across a suspend/resume and a resize below the needed size.
source "$(dirname "$0")/../lib/helpers.sh"
build=${1:?build directory}
probe="$build/tests/term_probe"
make_work term-e2e

start() {  # extra environment for the probe, e.g. NO_COLOR=1
  start_watched 80 env "$@" "$probe"
  wait_for "PROBE READY"
}

# Ends with the terminal settings as they were and the exit status expected.
end_and_gone() {  # expected status, what ended it
  check_end "$1" "$2"
  # The alternate screen was left: the probe's picture is gone.
  wait_until "$2: the probe's screen gone" off_screen "PROBE READY"
}

key_shows() {  # tmux key name, expected text on row 4
  keys "$1"
  wait_for "$2"
}

# Drawing, keys and a normal end.
start
on_screen "╔═╗" || fail "code page 437 glyphs not drawn"
on_screen "COLOUR" || fail "colour terminal taken for monochrome"
key_shows F3 "KEY 0 61 #1"
key_shows F10 "KEY 0 68 #2"
key_shows Escape "KEY 27 #3"
key_shows M-a "KEY 0 30 #4"
key_shows M-F3 "KEY 0 106 #5"
key_shows C-Left "KEY 0 115 #6"
key_shows BTab "KEY 0 15 #7"
key_shows Home "KEY 0 71 #8"
key_shows BSpace "KEY 8 #9"
key_shows C-c "KEY 3 #10"   # raw mode: Ctrl+C is a key, not a signal
key_shows C-z "KEY 26 #11"
keys Up Up Up
wait_for "KEY 0 72 #14"
# The bell: a beep rings it, a clock click and a silencing tone do not. tmux flags
# a bell in a window that is not the current one.
tm new-window -d -t qr:1 "$(linger)"
tm select-window -t qr:1
bell() { tm display -p -t qr:0 '#{window_bell_flag}'; }
key_shows c "KEY 99 #15"
key_shows t "KEY 116 #16"
[ "$(bell)" = 0 ] || fail "a click or a silencing tone rang the bell"
key_shows b "KEY 98 #17"
[ "$(bell)" = 1 ] || fail "a beep did not ring the bell"
tm select-window -t qr:0
keys q
end_and_gone 0 "normal end"

# NO_COLOR gives a monochrome display.
start NO_COLOR=1
on_screen "MONO" || fail "NO_COLOR ignored"
keys q
end_and_gone 0 "normal end (monochrome)"

# TERM=linux (also what a multiplexer may report): the alternate screen is left too.
start TERM=linux
[ "$(alternate)" = 1 ] || fail "TERM=linux: no alternate screen entered"
keys q
end_and_gone 0 "normal end (TERM=linux)"
wait_until "TERM=linux: the alternate screen left" left_alternate

# An exception reaches the top and the terminal is given back before the message.
start
keys x
end_and_gone 1 "exception"

# Signals that end the program: restore, then die of the signal.
for sig in TERM:143 HUP:129 QUIT:131 INT:130; do
  start
  kill -s "${sig%%:*}" "$(cat "$work/pid")"
  end_and_gone "${sig##*:}" "SIG${sig%%:*}"
done

# Crashes: the prepared restore bytes, then the signal again.
start
keys s
end_and_gone 139 "SIGSEGV"
start
keys a
end_and_gone 134 "abort"

# Suspend and resume, under a shell with job control (elsewhere the probe's process
# group is orphaned and SIGTSTP is discarded): the terminal is given back while
# stopped; `fg` resumes it and the picture is drawn again.
start_job() {
  rm -f "$work"/before "$work"/after "$work"/pid "$work"/status "$work"/stopped "$work"/go
  cat > "$work/job.sh" <<JOB
set -m
cd "$work"
stty -g > before
sh -c 'echo \$\$ > pid; exec "$probe"'
stty -g > stopped
while [ ! -e go ]; do sleep 0.05; done
fg %1
echo \$? > status
stty -g > after
$(linger)
JOB
  new_session 80 "bash --norc --noprofile '$work/job.sh'"
  wait_for "PROBE READY"
}
start_job
kill -s TSTP "$(cat "$work/pid")"
wait_file "$work/stopped"
cmp -s "$work/before" "$work/stopped" ||
  fail "settings not restored while stopped: $(cat "$work/before") vs $(cat "$work/stopped")"
wait_until "the probe's screen gone while it is stopped" off_screen "PROBE READY"
touch "$work/go"
wait_for "PROBE READY"
key_shows F5 "KEY 0 63 #1"
keys q
end_and_gone 0 "after suspend and resume"

# Too small: a notice, keys wait; grown again: the picture comes back with the keys.
start
tm resize-window -t qr:0 -x 60 -y 25
wait_for "Please enlarge the terminal to 80x25"
keys z
tm resize-window -t qr:0 -x 80 -y 25
wait_for "PROBE READY"
wait_for "KEY 122 #1"
keys q
end_and_gone 0 "after a resize"

# Not a terminal at all.
set +e
msg=$("$probe" < /dev/null 2>&1 >/dev/null)
status=$?
set -e
[ "$status" = 1 ] || fail "non-terminal input: status $status"
[[ "$msg" == *"standard input is not a terminal; use --headless"* ]] || fail "non-terminal message: $msg"

echo "terminal host end-to-end: ok"
