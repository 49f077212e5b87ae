#!/bin/sh
# Ctrl+Q typed on the program's window ends it with status 0, and the
# marker of a running program is gone afterwards. Runs under xvfb-run:
#   quit_by_key.sh PROGRAM WORKDIR
set -u
program=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
"$program" -workdir "$work/" --no-printer > "$work/output.log" 2>&1 &
pid=$!
fail() {
	echo "$1" >&2
	tail -n 20 "$work/output.log" >&2
	kill "$pid" 2>/dev/null
	exit 1
}
window=
tries=0
while [ -z "$window" ]; do
	tries=$((tries + 1))
	[ "$tries" -le 300 ] || fail "no window appeared"
	kill -0 "$pid" 2>/dev/null || fail "the program ended before its window"
	window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null \
		| head -n 1)
	[ -n "$window" ] || sleep 0.1
done
# The start has finished once the marker is written.
tries=0
while [ ! -e "$work/tdata/working" ]; do
	tries=$((tries + 1))
	[ "$tries" -le 100 ] || fail "the program wrote no tdata/working"
	sleep 0.1
done
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the program ended before the key"
# Windows of the start may come and go: focus the one shown now.
tries=0
until xdotool windowfocus --sync "$window" 2>/dev/null; do
	tries=$((tries + 1))
	[ "$tries" -le 50 ] || fail "the window took no focus"
	sleep 0.1
	window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null \
		| tail -n 1)
done
# A slow build (the sanitizers) may show the window before it takes keys,
# or replace the window focused: a key not taken is typed again every 5 s
# on the window shown then.
xdotool key --clearmodifiers ctrl+q
tries=0
while kill -0 "$pid" 2>/dev/null; do
	if [ $((tries % 50)) -eq 0 ] && [ "$tries" -gt 0 ]; then
		window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null \
			| tail -n 1)
		[ -z "$window" ] || xdotool windowfocus --sync "$window" 2>/dev/null
		xdotool key --clearmodifiers ctrl+q
	fi
	tries=$((tries + 1))
	[ "$tries" -le 600 ] || fail "Ctrl+Q did not end the program"
	sleep 0.1
done
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ ! -e "$work/tdata/working" ] || fail "tdata/working is left behind"
echo "Ctrl+Q ended the program with status 0"
