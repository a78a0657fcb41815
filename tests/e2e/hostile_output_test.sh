#!/usr/bin/env bash
# Output that cannot be written: a folder the user may not write to, a full
# disk, a file-size limit and a full standard output. Every failure is
# reported and the run ends with status 1, never 0; nothing is written
# outside the working folder.
#   hostile_output_test.sh PROGRAM
set -u
prog=$(realpath "$1")
. "$(dirname "$0")/hostile_lib.sh"
mounted=""
trap '[ -n "$mounted" ] && umount "$mounted"; chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT

people() {
  awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++)
    printf "0 @I%d@ INDI\n1 NAME Person%d /Family/\n1 BIRT\n2 DATE %d\n", i, i, 1800 + i }' \
    >"$in/people.ged"
}

# expect_failed_write: some file of the site was reported as not written.
expect_failed_write() {
  grep -qE "^Failed to write [^:]+: $1\$" "$log" || fail "no 'Failed to write ...: $1' report"
}

# A folder the user may not write to: every file is reported, the run goes
# on and ends with status 1. Root may write anywhere, so root runs the
# program as nobody; an unprivileged user runs it as itself.
new_case unwritable-folder
people 3
chmod 755 "$tmp" "$case_dir" "$in"
chmod 644 "$in/people.ged"
chmod 555 "$work"
skip=""
if [ "$(id -u)" -eq 0 ]; then
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  "${run_as[@]}" true 2>/dev/null || skip="cannot run as nobody"
  # The program may lie in a folder that nobody cannot enter.
  [ -n "$skip" ] || "${run_as[@]}" "$prog" -v >/dev/null 2>&1 ||
    skip="nobody cannot run $prog"
fi
if [ -n "$skip" ]; then
  echo "unwritable-folder: skipped, $skip"
else
  run_case 1 60 ../in/people.ged
  for file in "index file index.htm" "surnames file surnames.htm" "index file GENDEX.txt" \
    "individual file d0001/s0000001.htm"; do
    expect_message "Failed to create $file: Permission denied"
  done
  expect_message "4 files could not be written; the site in . is incomplete."
  [ -z "$(ls -A "$work")" ] || fail "files appeared in the unwritable folder"
fi
run_as=()
chmod 755 "$work"

# A full disk: a small memory file system as the working folder, where it
# can be mounted.
new_case full-disk
people 400
if mount -t tmpfs -o size=64k tmpfs "$work" 2>/dev/null; then
  mounted=$work
  run_case 1 60 ../in/people.ged
  expect_failed_write "No space left on device"
  umount "$work"
  mounted=""
else
  echo "full-disk: skipped, no file system can be mounted"
fi

# Writes that fail part way: a limit on the size of a file, with the
# signal it raises ignored, makes every write beyond 16 KiB fail.
new_case file-size-limit
people 400
(trap '' XFSZ && ulimit -f 16 && cd "$work" && timeout 60 "$prog" ../in/people.ged \
  >/dev/null 2>"$log")
status=$?
[ "$status" -eq 1 ] || fail "status $status, expected 1"
expect_failed_write "File too large"

# The same limit with the signal it raises left as it is: the run ignores
# it, reports the writes that fail and ends with status 1.
new_case file-size-limit-signal
people 400
(trap - XFSZ && ulimit -f 16 && cd "$work" && timeout 60 "$prog" ../in/people.ged \
  >/dev/null 2>"$log")
status=$?
[ "$status" -eq 1 ] || fail "status $status, expected 1"
expect_failed_write "File too large"

# A link planted as a page folder is never followed: the run says so, the
# pages that would go through it are not written, nothing lands outside the
# working folder, and the run ends with status 1.
for planted in "d0001 ../outside" "p ../outside -k" "p/* ../../outside -k" \
  "search ../outside -m"; do
  read -r folder target option <<<"$planted"
  new_case "link-${folder//[\/*]/_}"
  people 3
  mkdir -p "$case_dir/outside"
  if [ "$folder" = "p/*" ]; then
    mkdir "$work/p"
    for i in $(seq 0 255); do ln -s "$target" "$work/p/$(printf %02x "$i")"; done
  else
    ln -s "$target" "$work/$folder"
  fi
  run_case 1 60 $option ../in/people.ged
  grep -qE "^Can't write into ${folder//\*/..}: it is a symbolic link\$" "$log" ||
    fail "no report of the link: $(grep -v '^Creating' "$log" | head -3)"
  [ -z "$(ls -A "$case_dir/outside")" ] || fail "files went through the link"
  tail -n 1 "$log" | grep -qE '^[1-9][0-9]* files could not be written; the site in \. is incomplete\.$' ||
    fail "last line: $(tail -n 1 "$log")"
done

# A failed run does not end by inviting the user to open its site.
new_case failed-modern-site
people 3
mkdir -p "$work/site/style.css"
run_case 1 60 -m -o site ../in/people.ged
expect_message "Failed to create file style.css: Is a directory"
[ "$(tail -n 1 "$log")" = "1 files could not be written; the site in site is incomplete." ] ||
  fail "last line: $(tail -n 1 "$log")"
grep -q '^The site is in' "$log" && fail "the failed run still invites to open the site"

# Standard output on a full device: a printed template that is lost.
new_case full-standard-output
(cd "$work" && timeout 60 "$prog" -T - >/dev/full 2>"$log")
status=$?
[ "$status" -eq 1 ] || fail "status $status, expected 1"
expect_message "Failed to write stdout: No space left on device"

exit $failed
