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
# The splash screen is the first window, and under load it can stay up
# for seconds after the marker and the main window appear: a key typed on
# it, or on a window that goes, reaches no shortcut. The key goes to the
# main window, the program's visible window of at least its minimum size
# (860x600; the splash is smaller), once that window has the focus.
main_window() {
	for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
		size=$(xdotool getwindowgeometry "$id" 2>/dev/null \
			| sed -n 's/^ *Geometry: //p')
		width=${size%x*}
		height=${size#*x}
		if [ "${width:-0}" -ge 860 ] 2>/dev/null \
			&& [ "${height:-0}" -ge 600 ] 2>/dev/null; then
			echo "$id"
			return
		fi
	done
}
tries=0
while [ ! -e "$work/tdata/working" ]; do
	tries=$((tries + 1))
	[ "$tries" -le 300 ] || fail "the program wrote no tdata/working"
	kill -0 "$pid" 2>/dev/null || fail "the program ended before its window"
	sleep 0.1
done
window=
tries=0
while [ -z "$window" ]; do
	tries=$((tries + 1))
	[ "$tries" -le 600 ] || fail "no main window appeared"
	kill -0 "$pid" 2>/dev/null || fail "the program ended before its window"
	window=$(main_window)
	[ -n "$window" ] || sleep 0.1
done
tries=0
until xdotool windowfocus --sync "$window" 2>/dev/null \
		&& [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; do
	tries=$((tries + 1))
	[ "$tries" -le 50 ] || fail "the main window took no focus"
	kill -0 "$pid" 2>/dev/null || fail "the program ended before the key"
	sleep 0.1
done
# A slow build (the sanitizers) may show the window before it takes keys:
# a key not taken is typed again every 5 s on the main window shown then.
xdotool key --clearmodifiers ctrl+q
tries=0
while kill -0 "$pid" 2>/dev/null; do
	if [ $((tries % 50)) -eq 0 ] && [ "$tries" -gt 0 ]; then
		window=$(main_window)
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
