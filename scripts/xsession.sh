#!/usr/bin/env bash
# Runs a command inside a private desktop: an X server of its own on a free
# display, a window manager, a notification area (tray) and a session bus,
# so that desktop tests and screenshots never touch the user's desktop.
#   scripts/xsession.sh command [arguments...]
# Ends with the command's exit status and stops everything it started.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 command [arguments...]" >&2
  exit 2
fi

for tool in Xvfb openbox trayer dbus-run-session xprop xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "xsession: $tool is missing; scripts/setup.sh installs it" >&2
    exit 2
  fi
done

# Polls a condition for up to ten seconds.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 100); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "xsession: $what did not start" >&2
  return 1
}

# Second stage, on the session bus: window manager and tray, then the command.
if [ "${XSESSION_STAGE-}" = inside ]; then
  unset XSESSION_STAGE
  pids=()
  stop_desktop() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  }
  trap stop_desktop EXIT
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  wait_for "the window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
  trayer --edge bottom --align right --widthtype pixel --width 160 --height 24 \
    --SetDockType true --transparent false >/dev/null 2>&1 &
  pids+=($!)
  wait_for "the tray" sh -c 'xwininfo -root -tree | grep -q "\"trayer\""'
  status=0
  "$@" || status=$?
  exit "$status"
fi

workdir=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$workdir"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it listens.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$workdir/display" \
  >"$workdir/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for "the X server" grep -q . "$workdir/display"
export DISPLAY=":$(head -n1 "$workdir/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# Desktop tests run only where this is set, never on the user's own desktop.
export TARVO_XSESSION=1

status=0
XSESSION_STAGE=inside dbus-run-session -- "$0" "$@" || status=$?
exit "$status"
