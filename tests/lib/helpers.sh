# Shared helpers of the shell tests; source it first thing:
#   source "$(dirname "$0")/../lib/helpers.sh"
# It sets strict mode, gives one exit trap that runs every registered clean-up,
# a scratch directory, a CI-aware check for tools, and the tmux helpers.
set -euo pipefail
_helpers_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# ---- Clean-up at exit: every step registered runs, the last registered first
# (a server stops before its directory goes), whichever fails. ----
_at_exit_steps=()
at_exit() { _at_exit_steps+=("$1"); }  # a command line, evaluated when the script ends
_run_at_exit() {
  local i
  for ((i = ${#_at_exit_steps[@]} - 1; i >= 0; i--)); do eval "${_at_exit_steps[i]}" || true; done
}
trap _run_at_exit EXIT

# The games keep the puzzle in progress below XDG_STATE_HOME: each test script has
# a state directory of its own, so that no game finds a puzzle another test left.
XDG_STATE_HOME=$(mktemp -d "${TMPDIR:-/tmp}/qr-state-XXXXXX")
export XDG_STATE_HOME
at_exit 'rm -rf "$XDG_STATE_HOME"'

# Extra words a failing test prints after its message (e.g. a server's log).
fail_details() { :; }
fail() {
  echo "FAIL: $*" >&2
  if [ -n "${_tmux_sock:-}" ]; then echo "--- screen" >&2; pane >&2; fi
  fail_details >&2
  exit 1
}

# has_match GREP-ARGS...: grep -q at the end of a pipe. It reads its input to the end: -q
# stops at the first match, and a producer still writing then dies of SIGPIPE, which
# pipefail takes for a failure (or, under !, for a success).
has_match() { grep "$@" > /dev/null; }

# make_work NAME: a scratch directory in $work, removed when the script ends.
make_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/qr-$1-XXXXXX")
  at_exit 'rm -rf "$work"'
}

# Continuous integration runs everything: there a missing tool is a failure, never a skip.
in_ci() { case "${CI:-}" in ""|false|0) return 1 ;; *) return 0 ;; esac; }

# require_tool TOOL...: the test cannot run without these. Missing in CI: fail.
# Elsewhere: skipped with status 77, which CTest reports as a skipped test.
require_tool() {
  local tool missing=()
  for tool in "$@"; do command -v "$tool" >/dev/null || missing+=("$tool"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  in_ci && fail "missing in CI: ${missing[*]} (tools/test.sh installs them)"
  echo "SKIP: missing ${missing[*]}"
  exit 77
}

# The programs draw in the character set of the locale, and the tests read UTF-8
# pictures: whatever locale the machine has, the tests run under a UTF-8 one (a
# test of another names its own).
export LC_ALL=C.UTF-8

# ---- Deadlines. Every wait is for an event (a text on the screen, a file, a process's
# end), so a deadline costs nothing when things go right: it only bounds a hang, and a
# slow run must never meet it. Each is stretched by the build's slowness (QR_SLOWNESS,
# which CTest sets from the build: the sanitizers run several times slower) and by the
# machine's (its load per core, counted anew at each wait). ----
slowness() {
  local load cores machine
  read -r load _ </proc/loadavg
  cores=$(nproc)
  # Runnable work per core, rounded up; within 1 and 8, since a process pinned to a
  # few cores (taskset) sees the load of every core.
  machine=$(( (${load%.*} + cores) / cores ))
  ((machine <= 8)) || machine=8
  echo $(( ${QR_SLOWNESS:-1} * machine ))
}
# deadline SECONDS: that many seconds of a fast, idle machine, stretched.
deadline() { echo $(( $1 * $(slowness) )); }

# ---- tmux: one session "qr" of WIDTH x ROWS (25 unless $session_rows says otherwise), on
# a server of its own per run. ----
# A fresh server each run: a new session on a server still shutting down can fail.
_tmux_runs=0
_tmux_sock=
tm() { tmux -L "$_tmux_sock" -f /dev/null "$@"; }
_tmux_cleanup() {
  local i
  for ((i = 1; i <= _tmux_runs; i++)); do
    tmux -L "qr-$$-$i" -f /dev/null kill-server 2>/dev/null || true
  done
}

# new_session WIDTH COMMAND: a new server with the session qr running COMMAND (a shell line).
new_session() {
  require_tool tmux setsid python3
  if [ "$_tmux_runs" = 0 ]; then
    at_exit _tmux_cleanup
    # The exit trap never runs when CTest kills the test at its time limit: the
    # reaper, outside the test's processes, ends the servers then (tmux_reaper.py).
    setsid -f python3 "$_helpers_dir/tmux_reaper.py" "$$" "qr-$$-" </dev/null >/dev/null 2>&1
  fi
  [ -z "$_tmux_sock" ] || tm kill-server 2>/dev/null || true
  _tmux_runs=$((_tmux_runs + 1))
  _tmux_sock="qr-$$-$_tmux_runs"
  tm new-session -d -s qr -x "$1" -y "${session_rows:-25}" "$2"
  tm set -s escape-time 10
}

# start_watched WIDTH PROGRAM ARGS...: runs the program in $work in a new session,
# keeping its pid, its exit status and the terminal settings before and after. Each
# program gets a state directory of its own, so that a puzzle a game ended by the
# test kept does not come back in the next one; a test about that names the one
# directory its games share in WATCHED_STATE.
start_watched() {
  local width=$1 cmd state
  shift
  rm -f "$work/before" "$work/after" "$work/pid" "$work/status"
  state=${WATCHED_STATE:-$(mktemp -d "$work/state-XXXXXX")}
  printf -v cmd '%q ' env "XDG_STATE_HOME=$state" "$@"
  # The watching shell shares the program's process group: an interrupt sent to
  # the whole group (the viewer's Ctrl+C) must leave it to write what it saw.
  # A trap, not an ignore, so that the program itself starts with the default.
  new_session "$width" "trap : INT; cd $(printf %q "$work"); stty -g > before; \
sh -c 'echo \$\$ > pid; exec \"\$@\"' sh $cmd; echo \$? > status; stty -g > after; $(linger)"
}

# What a pane runs after its program, so that the test can still read the screen: it
# lasts longer than any wait of the test, whose clean-up ends the server anyway.
linger() { echo "sleep $(deadline 60)"; }

pane() { tm capture-pane -p -t qr:0 2>/dev/null || true; }
# Whether the pane shows the alternate screen. tmux reads a program's last bytes in its
# own time, after the program may have ended: a test waits for the main screen to come
# back (left_alternate), never looks once.
alternate() { tm display -p -t qr:0 '#{alternate_on}'; }
left_alternate() { [ "$(alternate)" = 0 ]; }
row() { pane | sed -n "${1}p"; }
on_screen() { [[ $(pane) == *"$1"* ]]; }
off_screen() { ! on_screen "$1"; }  # for a wait: what goes away may still show for a moment
keys() { tm send-keys -t qr:0 "$@"; }     # tmux key names
type_text() { tm send-keys -t qr:0 -l "$1"; }  # literal text

# wait_until WHAT COMMAND...: until the command succeeds, checked every 0.05 s, for
# at most WAIT_SECONDS (default 10) stretched by slowness: only a hang ever meets it.
wait_until() {
  local what=$1 limit end
  shift
  limit=$(deadline "${WAIT_SECONDS:-10}")
  end=$((SECONDS + limit))
  until "$@"; do
    # One last look after the deadline: the machine may have stalled us past it.
    ((SECONDS < end)) || { "$@" && return 0; fail "never, in $limit s: $what"; }
    sleep 0.05
  done
}
wait_for() { wait_until "saw '$1'" on_screen "$1"; }  # text on the screen
_row_starts() { [[ $(row "$1") == "$2"* ]]; }
wait_row() { wait_until "row $1 starting '$2'" _row_starts "$1" "$2"; }
wait_file() { wait_until "the file $1" test -s "$1"; }

# ---- The game's title screen: it takes the first key typed and goes on to compose
# mode (F1 there would start the demo). ----
# The first line of a headless script of the game: the key that leaves the title.
leave_title='key Enter'
# In tmux: waits for the title's prompt (its animation takes about 8 s), presses a
# key, and waits for compose mode.
pass_title() {
  local seconds=${WAIT_SECONDS:-10}
  WAIT_SECONDS=$((seconds > 30 ? seconds : 30)) wait_for "PRESS ANY KEY TO CONTINUE"
  keys Enter
  wait_for "ENTER MESSAGE OR CRYPTOGRAM"
}

# signal_to_end SIGNAL PID: sends the signal and prints the milliseconds until the
# process ends (waited for up to the deadline of 10 s), timed on a pidfd so that no
# polling adds to them.
signal_to_end() {
  python3 - "$1" "$2" "$(deadline 10)" <<'PY'
import os, select, signal, sys, time
pid = int(sys.argv[2])
fd = os.pidfd_open(pid)
start = time.monotonic()
os.kill(pid, getattr(signal, "SIG" + sys.argv[1]))
select.select([fd], [], [], int(sys.argv[3]))
print(int((time.monotonic() - start) * 1000))
PY
}

# check_end [STATUS] WHAT: the watched program ended, the terminal settings are those it
# found, and (when given) it ended with STATUS.
check_end() {
  local want=
  [ $# -ge 2 ] && { want=$1; shift; }
  wait_until "$1: the program ended" test -s "$work/after"
  cmp -s "$work/before" "$work/after" ||
    fail "$1: stty settings differ: $(cat "$work/before") vs $(cat "$work/after")"
  [ -z "$want" ] || [ "$(cat "$work/status")" = "$want" ] ||
    fail "$1: exit status $(cat "$work/status"), expected $want"
}
