#!/usr/bin/env bash
# Starts the program; without a display it runs under Xvfb when present,
# else on Qt's offscreen platform, and says which.
set -euo pipefail
app="$1"; shift || true
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$app" "$@"
fi
if command -v xvfb-run >/dev/null 2>&1; then
  echo "No display: running under Xvfb (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$app" "$@"
fi
echo "No display: running on the offscreen platform (nothing is shown)."
QT_QPA_PLATFORM=offscreen exec "$app" "$@"
