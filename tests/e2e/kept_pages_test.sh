#!/usr/bin/env bash
# Re-runs with -r that keep unchanged pages without rendering them: after
# each change below, a run over a site whose pages were noted last time
# gives the same standard output, standard error, exit status and files as
# a run over a copy of the site that must render every page (its notes
# removed). Changes: none, a birth date, a template, an include, an output
# file edited in place with its time put back, one deleted, an option, the
# same under -k and -m, and an include of the built-in template made. The
# page edited in place keeps its file, its size and its modification time:
# only its change time tells.
#   kept_pages_test.sh PROGRAM
set -u
prog=$(realpath "$1")
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1
failed=0
fail() {
  echo "$*"
  failed=1
}

# people N [BIRTH]: N people in families of three; the first born in BIRTH.
people() {
  awk -v n="$1" -v first="${2:-1 JAN 1801}" 'BEGIN {
    print "0 HEAD\n1 CHAR ASCII"
    for (i = 1; i <= n; i++) {
      printf "0 @I%d@ INDI\n1 NAME Given%d /Sur%d/\n1 BIRT\n2 DATE %s\n", i, i, i % 7,
        i == 1 ? first : (1800 + i % 150)
      if (i % 3 == 1) printf "1 FAMS @F%d@\n", i
      else printf "1 FAMC @F%d@\n", i - (i % 3) + 1
    }
    for (i = 1; i <= n; i += 3) printf "0 @F%d@ FAM\n1 HUSB @I%d@\n", i, i
    print "0 TRLR"
  }'
}

# run SITE ARGS...: the program in SITE, its output kept beside the site.
run() {
  local site=$1
  shift
  (cd "$site" && timeout 120 "$prog" "$@" >"../$site.out" 2>"../$site.err"
    echo $? >"../$site.status")
}

# Every name under a site and every byte of its files, the notes' aside.
state_of() {
  (cd "$1" && find . | LC_ALL=C sort &&
    find . -type f ! -path ./.treeweft-pages -print0 | LC_ALL=C sort -z | xargs -0r md5sum)
}

# same NAME: the kept site and the rendered one agree in everything.
same() {
  local what
  # The last line under -m names the site's folder.
  sed -i '/^The site is in /s/.*/The site is in SITE/' kept.err rendered.err
  for what in out err status; do
    cmp -s "kept.$what" "rendered.$what" || fail "$1: standard $what differs:
$(diff "kept.$what" "rendered.$what" | head -5)"
  done
  [ "$(state_of kept)" = "$(state_of rendered)" ] || fail "$1: the sites differ"
}

# scenario NAME CHANGE OPTIONS...: a site made twice with -r OPTIONS (after
# the shell code $setup in it), the shell code CHANGE applied in it and in a
# copy without notes, then both made again, with $later added to OPTIONS.
scenario() {
  local name=$1 change=$2
  shift 2
  rm -rf kept rendered
  mkdir kept
  (cd kept && eval "${setup:-:}")
  cp people.ged kept.ged
  run kept -r "$@" ../kept.ged
  run kept -r "$@" ../kept.ged
  [ -f kept/.treeweft-pages ] || fail "$name: no notes of the pages"
  cp -a kept rendered
  rm rendered/.treeweft-pages
  cp kept.ged rendered.ged
  local site
  for site in kept rendered; do
    (cd "$site" && SITE=$site && eval "$change") || fail "$name: the change failed"
  done
  run kept -r "$@" ${later:-} ../kept.ged
  run rendered -r "$@" ${later:-} ../rendered.ged
  same "$name"
}

people 60 >people.ged
people 60 "2 FEB 1802" >changed.ged
first_page() { find . -name '*.htm' ! -name 'index.htm' | LC_ALL=C sort | head -1; }

for options in "" "-k" "-m" "-n 0 -d 5"; do
  # shellcheck disable=SC2086
  {
    scenario "unchanged $options" ":" $options
    scenario "birth date $options" 'cp ../changed.ged ../$SITE.ged' $options
    scenario "edited page $options" \
      'p=$(first_page); touch -r "$p" ../stamp
       printf X | dd of="$p" bs=1 seek=3 conv=notrunc status=none; touch -r ../stamp "$p"' \
      $options
    scenario "deleted page $options" 'rm "$(first_page)"' $options
    # The built-in template includes @.inc, of which no file was there.
    scenario "include made $options" 'echo "Added" >I1.inc' $options
    later=-c scenario "option $options" ':' $options
  }
done

# A template of our own with an include named by the person: the template
# changed, an include changed, made, or removed. The includes lie in the
# site, made before its first run.
cat >person.tpl <<'EOF2'
<HTML><BODY>${@.NAME}
!INCLUDE notes/@.txt
</BODY></HTML>
EOF2
setup='mkdir notes && echo "A note on I1" >notes/I1.txt && echo "On I2" >notes/I2.txt'
setup=$setup scenario "include unchanged" ":" -t ../person.tpl
setup=$setup scenario "include changed" 'echo "A note on I1, longer" >notes/I1.txt' -t ../person.tpl
setup=$setup scenario "include made" 'echo "On I3" >notes/I3.txt' -t ../person.tpl
setup=$setup scenario "include removed" 'rm notes/I2.txt' -t ../person.tpl
setup=$setup scenario "template changed" \
  '[ "$SITE" = rendered ] || echo "<P>more" >>../person.tpl' -t ../person.tpl
exit $failed
