#!/usr/bin/env bash
# Runs that follow runs: an unchanged input rewrites nothing, a changed
# birth date rewrites only the files that show it, -k keeps every page where
# it was when people are added or renumbered, and -r removes the page of a
# person who left and nothing else.
#   rerun_test.sh PROGRAM   (from the repository root)
set -u
prog=$(realpath "$1")
check=$(realpath tests/e2e/link_check)
. tests/e2e/platform_lib.sh
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1
failed=0
fail() {
  echo "$*"
  failed=1
}

# Four people; two carry a _UID, as some genealogy programs write.
family() {
  cat <<EOF
0 HEAD
1 CHAR ASCII
0 @I1@ INDI
1 NAME John /Smith/
1 _UID 5A1E0C
1 BIRT
2 DATE ${1:-1 JAN 1900}
1 FAMS @F1@
0 @I2@ INDI
1 NAME Mary /Jones/
1 UID 77B3
1 FAMS @F1@
0 @I3@ INDI
1 NAME Ann /Smith/
1 FAMC @F1@
0 @I4@ INDI
1 NAME Paul /Smith/
1 FAMC @F1@
0 @F1@ FAM
1 HUSB @I1@
1 WIFE @I2@
1 CHIL @I3@
1 CHIL @I4@
0 TRLR
EOF
}

# Every file of the site with its modification time, after setting them all
# to one time long past: a file that a run rewrites then shows a new time.
age_site() { find "$1" -type f -exec touch -d @1000000000 {} +; }
rewritten() { find "$1" -type f -newermt @1000000001 | sed "s|^$1/||" | sort; }
# "url name" of each GENDEX line: where each person's page is.
page_of_each() { cut -d'|' -f1,3 "$1/GENDEX.txt" | awk -F'|' '{ print $2 " " $1 }' | sort; }

run() { # run SITE ARGS...: the program in SITE, stderr into SITE.err
  local site=$1
  shift
  mkdir -p "$site"
  (cd "$site" && "$prog" "$@" >/dev/null 2>"../$(basename "$site").err") ||
    fail "$site: status $? ($*)"
}

# An unchanged input rewrites nothing, and "Creating" is still said of every
# file, with and without -k.
for opts in "" "-k"; do
  site=same${opts:+-k}
  family >same.ged
  run "$site" $opts ../same.ged
  cp "$site.err" first.err
  age_site "$site"
  run "$site" $opts ../same.ged
  [ -z "$(rewritten "$site")" ] || fail "$site: an unchanged run rewrote: $(rewritten "$site")"
  cmp -s first.err "$site.err" || fail "$site: the second run said something else"
done

# A new birth date shows on the person's page, in the index entry and in
# GENDEX.txt, and nowhere else.
family >born.ged
run born -k ../born.ged
age_site born
family "2 FEB 1902" >born.ged
run born -k ../born.ged
expected=$'GENDEX.txt\nindex.htm\np/28/5a1e0c.htm'
[ "$(rewritten born)" = "$expected" ] ||
  fail "birth date: rewrote $(rewritten born | tr '\n' ' '), expected $(echo $expected)"

# -k: each page is named by _UID, UID or identifier, in the folder of the
# key's hash; the index links climb out of it and every link resolves.
expected=$'Ann /SMITH/ p/f5/i3.htm\nJohn /SMITH/ p/28/5a1e0c.htm\nMary /JONES/ p/30/77b3.htm\nPaul /SMITH/ p/10/i4.htm'
[ "$(page_of_each born)" = "$expected" ] || fail "-k pages: $(page_of_each born)"
result=$("$check" born) || fail "-k links: $result"
grep -q 'HREF="../../index.htm"' born/p/f5/i3.htm || fail "-k: no link to ../../index.htm"

# -m implies -k: its stylesheet, search and index links climb out of p/3f
# too (the check reads lower-case href and src as HREF).
run modern -m ../born.ged
cp -R modern modern-links
find modern-links -name '*.htm' -exec sed -i 's/href="/HREF="/g; s/src="/HREF="/g' {} +
grep -q 'HREF="../../style.css"' modern-links/p/28/5a1e0c.htm || fail "-m: no ../../style.css"
result=$("$check" modern-links) || fail "-m links: $result"
grep -q '"p/28/5a1e0c.htm"' modern/search/*.js || fail "-m: the search data lacks p/28/5a1e0c.htm"

# Someone named to sort first, and identifiers renumbered: the pages of
# everyone else stay where they were; only those keyed by identifier and
# renumbered move, since their key is what changed.
page_of_each born >before.txt
{
  family | sed '/^0 TRLR/d'
  printf '0 @I0@ INDI\n1 NAME Aaron /AAA/\n0 TRLR\n'
} >aaron.ged
run aaron -k ../aaron.ged
page_of_each aaron | grep -v '^Aaron' >after.txt
cmp -s before.txt after.txt || fail "adding Aaron AAA moved pages: $(diff before.txt after.txt)"
family | sed 's/@I\([0-9]\)@/@I9\1@/' >renumbered.ged
run renumbered -k ../renumbered.ged
expected=$'John /SMITH/ p/28/5a1e0c.htm\nMary /JONES/ p/30/77b3.htm'
[ "$(page_of_each renumbered | grep -e John -e Mary)" = "$expected" ] ||
  fail "renumbered: $(page_of_each renumbered)"

# -r removes the page of a person who left the input, and with it the
# folder that held only that page; notes.txt and everything outside the
# folder stay, and so does whatever a doctored list points at through a
# link or out of the folder.
family >four.ged
mkdir -p outside/hidden
echo keep >outside/kept.htm
echo keep >outside/hidden/i3.htm
run site -r -k ../four.ged
grep -q '^p/f5/i3.htm$' site/.treeweft-files || fail "-r: the list lacks p/f5/i3.htm"
echo mine >site/notes.txt
printf '../outside/kept.htm\n%s/outside/kept.htm\n' "$tmp" >>site/.treeweft-files
kept=(site/notes.txt outside/kept.htm outside/hidden/i3.htm)
if ! skip_on_windows "-r and a link" "wine shows a Linux symbolic link as what it leads to"; then
  ln -s ../../outside/hidden site/p/linked
  echo p/linked/i3.htm >>site/.treeweft-files
  kept+=(site/p/linked)
fi
family | awk '/^0 @I3@/ { skip = 1; next } /^0 / { skip = 0 } !skip' | grep -v 'CHIL @I3@' >three.ged
run site -r -k ../three.ged
[ "$(grep -v '^Creating ' site.err | tail -n +2)" = "Removing p/f5/i3.htm" ] ||
  fail "-r said: $(grep -v '^Creating ' site.err | tail -n +2)"
[ ! -e site/p/f5 ] || fail "-r left p/f5"
for f in "${kept[@]}"; do
  [ -e "$f" ] || fail "-r removed $f"
done
grep -q 'i3' site/.treeweft-files && fail "-r: the new list still names i3"
# Without -r nothing is removed, and the list is left as it was.
cp site/.treeweft-files list.before
run site -k ../four.ged
run site -k ../three.ged
[ -e site/p/f5/i3.htm ] || fail "without -r a page was removed"
cmp -s list.before site/.treeweft-files || fail "without -r the list changed"

exit $failed
