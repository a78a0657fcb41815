#!/usr/bin/env bash
# Converts a small tree with a living man and a dead man under RESN
# confidential to the modern site, and requires that neither contributes
# anything beyond his place among his relatives: every file of the site is
# searched for texts that only they have (other names, a nickname, facts,
# places, a residence, citation pages and texts, notes, an association, the
# marriage of the living one), and the whole site must be the same, byte for
# byte, as that of the same tree with everything they have but their
# relations taken out, so that no count, row or entry of a shared place,
# source or relative's page shows them either. The texts must be found when
# everyone is dead, so the search itself is known to work. Both as GEDCOM
# 5.5.1 and as 7.0 (shared notes and phrases).
#   privacy_modern_test.sh PROGRAM   (run from the repository root)
set -u
export LC_ALL=C
prog=$(realpath "$1")
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
status=0

# Quentin (I1) is living; Cornelius (I5) died but is confidential. Their
# relatives are dead: Bertram (father of both, who names Quentin as his
# godson, cites the source Quentin cites and has a confidential residence), Harriet (Quentin's wife) and
# Ottoline (their child). Quentin also shares the place Hull, which the
# others have too, and cites a source nobody else cites.
cat >"$tmp/tree.ged" <<'EOF'
0 HEAD
1 GEDC
2 VERS 7.0
0 @I1@ INDI
1 NAME Quentin /Zarkovian/
2 TRAN Kventinovsky /Zarkovichev/
3 LANG ru
1 NAME Qvortrup /Xelbrandt/
2 TYPE AKA
2 NICK Wobbleduck
1 SEX M
1 BIRT
2 DATE 12 MAR 1987
2 PLAC Brimblecombe Marsh, Zennorshire, England
3 MAP
4 LATI N53.7
4 LONG W0.3
2 SOUR @S1@
3 PAGE folio Marrowquill
3 DATA
4 TEXT Glimmertext of the entry
1 CHR
2 DATE 1 APR 1987
2 PLAC Hull
1 OCCU Spoonwhittler
2 SOUR @S2@
3 PAGE leaf Quibblestone
1 RESI
2 DATE 2016
2 ADDR 42 Snorkelwick Lane
3 CITY Fennimoor
1 EDUC Pumpernickel Academy
2 DATE 2004
3 PHRASE the Glorbnax summer
1 SNOTE @N1@
1 NOTE Inlinenotemarker
1 SOUR @S1@
2 PAGE sheet Toplevelcite
1 FACT Gnarlyfact
2 TYPE Hobby of Frobisher
1 EVEN Puddleleap
2 TYPE Contest
2 DATE 2021
1 OBJE
2 FILE photos/zoombaphoto.jpg
3 FORM jpg
2 TITL Zoomba portrait
1 _MILT Splendidmarker
1 ASSO @I3@
2 ROLE FRIEND
3 PHRASE Bramblefriend
1 FAMC @F0@
1 FAMS @F1@
0 @I2@ INDI
1 NAME Harriet /Oldfield/
1 SEX F
1 OBJE
2 FILE C:\Albums\harrietpicture.png
2 TITL Harriet at the seaside
1 BIRT
2 DATE 1941
2 PLAC Hull
1 DEAT
2 DATE 2019
2 PLAC Hull
1 FAMS @F1@
0 @I3@ INDI
1 NAME Bertram /Oldfield/
1 SEX M
1 BIRT
2 DATE 1950
2 PLAC Hull
2 SOUR @S1@
3 PAGE page 5
1 DEAT
2 DATE 2000
2 PLAC Hull
1 ASSO @I1@
2 ROLE GODP
1 RESI
2 RESN confidential
2 DATE 1980
2 PLAC Hiddenhollow
2 SOUR @S1@
3 PAGE sealed Gossamerleaf
1 FAMS @F0@
0 @I4@ INDI
1 NAME Ottoline /Oldfield/
1 SEX F
1 BIRT
2 DATE 2013
2 PLAC Hull
1 DEAT
2 DATE 2014
2 PLAC Hull
1 FAMC @F1@
0 @I5@ INDI
1 NAME Cornelius /Vantablack/
1 SEX M
1 RESN CONFIDENTIAL
1 BIRT
2 DATE 1975
2 PLAC Glimmerdeep
2 SOUR @S1@
3 PAGE leaf Obsidianquire
1 OCCU Lamplighterx
1 DEAT
2 DATE 1999
2 PLAC Hull
1 FAMC @F0@
0 @F0@ FAM
1 HUSB @I3@
1 CHIL @I1@
1 CHIL @I5@
0 @F1@ FAM
1 HUSB @I1@
1 WIFE @I2@
1 CHIL @I4@
1 CHIL @VOID@
2 PHRASE Snickerbaby born in 2023
1 MARR
2 DATE 2011
2 PLAC Quillonshire Chapel
1 RESI
2 PLAC Hull
1 NOTE Famnotemarker
1 SOUR @S1@
2 PAGE register Wuzzlepage
1 SOUR @S2@
0 @S1@ SOUR
1 TITL Parish of Oddly
0 @S2@ SOUR
1 TITL Guild roll of Yarrowby
1 REPO @R1@
0 @R1@ REPO
1 NAME Archive of Wendlemere
0 @N1@ SNOTE Sharednotemarker
0 TRLR
EOF
# The same tree as GEDCOM 5.5.1, where a shared note is a NOTE record, and
# phrases, transliterations and children with no record are not written.
sed -e 's/^2 VERS 7.0/2 VERS 5.5.1/' -e 's/SNOTE/NOTE/' \
  -e '/PHRASE/d' -e '/@VOID@/d' -e '/TRAN/,+1d' "$tmp/tree.ged" >"$tmp/tree5.ged"

# Texts only Quentin, Cornelius or Quentin's marriage have, or only Quentin's
# citation cites. The phrases only in 7.0.
markers=(Quentin Zarkovian Qvortrup Xelbrandt Wobbleduck 1987 Brimblecombe
  Marrowquill Glimmertext Spoonwhittler Quibblestone Snorkelwick Fennimoor
  2016 Pumpernickel 2004 Sharednotemarker Inlinenotemarker 2011 Quillonshire
  Zennorshire Toplevelcite Gnarlyfact Frobisher Puddleleap 2021 zoomba
  Splendidmarker Famnotemarker Wuzzlepage Hiddenhollow Gossamerleaf Cornelius Vantablack 1975 Glimmerdeep Obsidianquire Lamplighterx)
markers7=(Glorbnax Bramblefriend Snickerbaby 2023 Kventinovsky Zarkovichev)
# Where the site shows them when nobody is private (Cornelius stays
# confidential; a ROLE and the custom tag are not shown). Media are shown
# with -M, which the public run has.
shown=(Quentin Zarkovian Qvortrup Xelbrandt Wobbleduck 1987 Brimblecombe
  Marrowquill Glimmertext Spoonwhittler Quibblestone Snorkelwick Fennimoor
  2016 Pumpernickel 2004 Sharednotemarker Inlinenotemarker 2011 Quillonshire
  Zennorshire Toplevelcite Gnarlyfact Frobisher Puddleleap 2021 zoomba
  Famnotemarker Wuzzlepage)
shown7=(Glorbnax Snickerbaby 2023 Kventinovsky Zarkovichev)

# The tree with the private men's lines taken out but their relations (and
# the RESN that makes Cornelius private), and the family events of Quentin's
# family, which are his too.
strip() {
  awk '/^0 / { rec = $2; sub_ = 0 }
    rec == "@I1@" || rec == "@I5@" {
      if (/^1 /) sub_ = !/^1 (FAMC|FAMS|RESN|SEX) /
      if (sub_) next
    }
    rec == "@F1@" {
      if (/^1 /) sub_ = !/^1 (HUSB|WIFE|CHIL) /
      if (sub_) next
    }
    { print }' "$1"
}

# run NAME FIXTURE ARGS...: converts FIXTURE into $tmp/NAME.
run() {
  local dir=$tmp/$1 input=$2
  shift 2
  mkdir "$dir" && cd "$dir" || exit 1
  if ! "$prog" -q "$@" "$input" >/dev/null 2>"$tmp/stderr"; then
    echo "conversion of $(basename "$input") with $* failed:"
    cat "$tmp/stderr"
    exit 1
  fi
  cd - >/dev/null || exit 1
}

# The pictures of -M: Quentin's, and Harriet's, which media.htm lists.
mkdir -p "$tmp/media/photos"
printf 'not really a picture' >"$tmp/media/photos/zoombaphoto.jpg"
printf 'not really a picture either' >"$tmp/media/Harrietpicture.png"
variants=("-m" "-m -k" "-m -l omit" "-m -D 5 -p 6" "-m -I de" "-m -b https://example.org/"
  "-m -a I1" "-m -a I3 -l omit" "-m -M $tmp/media" "-m -l omit -M $tmp/media -r")
for version in 7 5; do
  input=$tmp/tree.ged
  [ "$version" = 5 ] && input=$tmp/tree5.ged
  strip "$input" >"$tmp/bare$version.ged"
  hidden=("${markers[@]}")
  [ "$version" = 7 ] && hidden+=("${markers7[@]}")

  run "public$version" "$input" -m -y 2030 -A 1 -M "$tmp/media"
  visible=("${shown[@]}")
  [ "$version" = 7 ] && visible+=("${shown7[@]}")
  for text in "${visible[@]}"; do
    if ! grep -rqiF -- "$text" "$tmp/public$version"; then
      echo "$version: '$text' is not in the site when nobody is private"
      status=1
    fi
  done

  for v in "${!variants[@]}"; do
    name=$version-$v
    # shellcheck disable=SC2086 # the variant is several arguments
    run "$name" "$input" -y 2030 ${variants[$v]}
    # shellcheck disable=SC2086
    run "bare$name" "$tmp/bare$version.ged" -y 2030 ${variants[$v]}
    # The home person's ancestors.htm is among the files searched.
    if [[ ${variants[$v]} == *"-a "* && ! -f $tmp/$name/ancestors.htm ]]; then
      echo "$version ${variants[$v]}: no ancestors.htm"
      status=1
    fi
    for text in "${hidden[@]}"; do
      if grep -rliF -- "$text" "$tmp/$name"; then
        echo "$version ${variants[$v]}: '$text' is published in the files above"
        status=1
      fi
    done
    if ! diff -r "$tmp/bare$name" "$tmp/$name"; then
      echo "$version ${variants[$v]}: the private men's data changes the site"
      status=1
    fi
  done
done
exit $status
