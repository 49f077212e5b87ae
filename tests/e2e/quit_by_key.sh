#!/bin/sh
# Ctrl+Q typed on the program's window ends it with status 0, and the
# marker of a running program is gone afterwards. Runs under xvfb-run:
#   quit_by_key.sh PROGRAM WORKDIR
set -u
program=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
"$program" -workdir "$work/" --no-printer &
pid=$!
fail() {
	echo "$1" >&2
	kill "$pid" 2>/dev/null
	exit 1
}
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" \
	| head -n 1)
[ -n "$window" ] || fail "no window appeared"
# The start has finished once the marker is written.
tries=0
while [ ! -e "$work/tdata/working" ]; do
	tries=$((tries + 1))
	[ "$tries" -le 100 ] || fail "the program wrote no tdata/working"
	sleep 0.1
done
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the program ended before the key"
xdotool windowfocus --sync "$window" || fail "the window took no focus"
xdotool key --clearmodifiers ctrl+q
tries=0
while kill -0 "$pid" 2>/dev/null; do
	tries=$((tries + 1))
	[ "$tries" -le 300 ] || fail "Ctrl+Q did not end the program"
	sleep 0.1
done
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ ! -e "$work/tdata/working" ] || fail "tdata/working is left behind"
echo "Ctrl+Q ended the program with status 0"
