#!/usr/bin/env bash
# A long paste in the real game in a terminal (tmux): a message that fills the
# message area and 400 characters more, each of which beeps, then F3. The game
# keeps up with the keyboard: the encoded puzzle shows long before 400 queued
# beeps (88 s) could have sounded, and the bell rang.
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
make_work paste-e2e

for edition in quillriddle:80 quillriddle40:40; do
  bin="$build/game/${edition%%:*}"
  width=${edition##*:}
  start_watched "$width" "$bin"
  pass_title
  # Another window is the current one, so that tmux flags the game's bell.
  tm new-window -d -t qr:1 "$(linger)"
  tm select-window -t qr:1
  # Four message lines filled exactly (20 characters a group), then 400 characters more.
  text="$(printf 'the quick brown fox %.0s' $(seq 1 $((width / 5))))$(printf 'Z%.0s' $(seq 1 400))"
  tm set-buffer -- "$text"
  tm paste-buffer -t qr:0
  keys F3
  # Generous: the game needs well under a second here; queued beeps would need 88 s.
  WAIT_SECONDS=30 wait_for "SOLUTION OVER CRYPTOGRAM"
  [ "$(tm display -p -t qr:0 '#{window_bell_flag}')" = 1 ] || fail "$width columns: the beeps never rang"
  keys F2 F2
  check_end 0 "$width columns"
done
echo "paste burst e2e: ok"
