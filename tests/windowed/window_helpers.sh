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
