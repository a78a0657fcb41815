# Helpers of the hostile-input tests, sourced by them after `prog` is set.
# Each case runs the program in a folder of its own, NAME/work, beside its
# inputs in NAME/in, bounded in time, and checks its exit status, a line of
# its standard error and that nothing outside NAME/work changed.
. "$(dirname "${BASH_SOURCE[0]}")/platform_lib.sh"
tmp=$(mktemp -d) || exit 1
trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
failed=0
run_as=()

# new_case NAME: makes the case's folders; its inputs go into $in.
new_case() {
  case_name=$1
  case_dir=$tmp/$1
  in=$case_dir/in
  work=$case_dir/work
  log=$tmp/$1.log
  mkdir -p "$in" "$work"
}

# Everything beside the working folder, with the contents of every file.
outside_state() {
  (cd "$case_dir" && find . -path ./work -prune -o -print | LC_ALL=C sort &&
    find . -path ./work -prune -o -type f -print0 | LC_ALL=C sort -z | xargs -0r md5sum)
}

fail() {
  echo "$case_name: $*"
  failed=1
}

# run_case STATUS SECONDS ARGS...: runs the program in $work on ARGS with
# standard input from $stdin (default /dev/null). Its standard error is in
# $log. A status of 124 means the time ran out. $file_limit, when set,
# bounds the size of each file written (in KiB), so that a run that grows
# a file without end fails before it fills the disk. The array run_as, when
# set, is the command that runs the program as another user.
run_case() {
  local expected=$1 seconds=$2
  shift 2
  local before
  before=$(outside_state)
  (ulimit -f "${file_limit:-unlimited}" && cd "$work" && timeout "$seconds" "${run_as[@]}" "$prog" "$@" <"${stdin:-/dev/null}" >/dev/null 2>"$log")
  local status=$?
  if [ "$status" -eq 124 ]; then
    fail "did not end within $seconds s"
  elif [ "$status" -ne "$expected" ]; then
    fail "status $status, expected $expected"
    tail -n 5 "$log"
  fi
  if grep -qE 'Sanitizer|runtime error:' "$log"; then
    fail "sanitizer report"
    grep -m 5 -E 'Sanitizer|runtime error:' "$log"
  fi
  [ "$(outside_state)" = "$before" ] || fail "wrote outside its working folder"
}

# expect_message TEXT: TEXT is a whole line of the case's standard error.
expect_message() {
  grep -qxF -- "$1" "$log" || fail "no line '$1' on standard error"
}
