#!/usr/bin/env bash
# A shell test that CTest kills at its time limit leaves no tmux server running: a
# small CTest project of its own, whose one test starts a session and then hangs.
# Usage: killed_test_servers.sh CMAKE CTEST
source "$(dirname "$0")/../lib/helpers.sh"
cmake=${1:?cmake} ctest=${2:?ctest}
require_tool tmux
make_work killed-servers
cd "$work"
mkdir project
cat > project/hang.sh <<SH
source $(printf %q "$_helpers_dir/helpers.sh")
new_session 40 "sleep 600"
echo "qr-\$\$-1" > $(printf %q "$work/socket")
sleep 600
SH
# Its limit need only let bash start a tmux server, which no sanitizer slows.
cat > project/CMakeLists.txt <<CM
cmake_minimum_required(VERSION 3.16)
project(hang NONE)
enable_testing()
add_test(NAME hang COMMAND bash hang.sh WORKING_DIRECTORY \${CMAKE_SOURCE_DIR})
set_tests_properties(hang PROPERTIES TIMEOUT $(QR_SLOWNESS=1 deadline 3))
CM
"$cmake" -S project -B project/build > cmake.log || fail "configure: $(cat cmake.log)"
# What the hung test leaves in its temporary directory goes with this test's.
status=0
(cd project/build && TMPDIR=$work "$ctest" > "$work/ctest.log" 2>&1) || status=$?
[ -s socket ] || fail "the hung test started no session: $(cat ctest.log)"
socket=$(cat socket)
at_exit 'tmux -L "$socket" -f /dev/null kill-server 2>/dev/null || true'
[ "$status" != 0 ] && grep -q 'Timeout' ctest.log || fail "the hung test was not ended at its limit: $(cat ctest.log)"
server_gone() { ! tmux -L "$socket" -f /dev/null has-session 2>/dev/null; }
wait_until "the killed test's tmux server gone" server_gone
echo "killed test's servers: gone"
