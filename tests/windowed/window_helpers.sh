# Shared by the window tests under Xvfb; sourced.

# xdotool matches a title's bytes read as Latin-1, so "$dash" stands for the
# en dash of the window's titles in a regular expression.
dash='[^ ]+'

# wait_for_title REGEX [TENTHS]: the window whose title matches, or "" after
# TENTHS tenths of a second (default 100).
wait_for_title() {
  local i wid=
  for i in $(seq "${2:-100}"); do
    wid=$(xdotool search --name "$1" 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  echo "$wid"
}

# close_window WINDOW PID: Ctrl+W, then waits for the process (killing it
# when Ctrl+W did not close it); returns its exit status.
close_window() {
  local i
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key ctrl+w
  for i in $(seq 100); do
    kill -0 "$2" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$2" 2>/dev/null
  wait "$2"
}

# recording_browser FILE: makes FILE a browser that records the page it is
# given in FILE.got.
recording_browser() {
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"$0.got"\n' >"$1"
  chmod +x "$1"
}
