#!/usr/bin/env bash
# Converts a file with every event, attribute and name form into the modern
# site and reads the person's page as text: each fact with its label, value,
# date, place, age, cause, address and note, the other names, associations
# and the sources with their citations must be there; other names must be
# in the search data; every link must resolve; the lines no page shows are
# listed after the statistics, and nothing is listed for a file without any.
#   modern_facts_test.sh PROGRAM   (run from the repository root)
set -u
export LC_ALL=C.UTF-8
prog=$(realpath "$1")
fixture=$(realpath tests/e2e/cases/every-fact-classic/input/facts.ged)
plain=$(realpath tests/e2e/cases/privacy-mode-name/input/family.ged)
check=$(realpath tests/e2e/link_check)
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

mkdir "$tmp/site"
if ! (cd "$tmp/site" && "$prog" -m "$fixture" >/dev/null 2>"$tmp/stderr"); then
  cat "$tmp/stderr"
  exit 1
fi
page=$(grep -l 'id="I1"' "$tmp"/site/p/*/*.htm)
# The page as a reader sees it: tags gone, blanks and lines run together.
text=$(sed -e 's/<[^>]*>/ /g' "$page" | tr '\n' ' ' | tr -s ' ')

expected=(
  # The life line and the other names.
  "(1790–1869) died aged 78"
  "Also known as: Tom (nickname) [2b]"
  "Also known as: Thomas WHYAT (birth name) “Tommy”"
  "Also known as: Father WYATT Events"
  # Individual events, in the order of the file.
  "Birth 3 March 1790 Quenborough [1a]"
  "Christening 7 March 1790 St Mary's chapel"
  "Baptism 8 March 1790 aged 5 days"
  "Blessing Blessing hall"
  "Bar mitzvah Bar hall"
  "Bas mitzvah Bas hall"
  "Adult christening Adult font"
  "Confirmation 1804 Leicester minster"
  "First communion Communion rail"
  "Adoption 1795"
  "Graduation Trinity college"
  "Ordination 1812 Lincoln cathedral"
  "Induction 1815 Quenborough church"
  "Naturalization Naturalised in Dover"
  "Emigration Emigrated from Hull"
  "Immigration Immigrated to Calais"
  "Census 1851 Census street"
  "Retirement 1860"
  "Will 1865 Left the glebe to the parish"
  "Probate 1870"
  "Death 12 January 1869 The Rectory, Quenborough aged 78; Pneumonia"
  "Burial 15 January 1869 Quenborough churchyard"
  "Cremation Cremation ground"
  "Baptism (LDS) 1900"
  "Confirmation (LDS) 1901"
  "Endowment (LDS) 1902"
  "Sealing to parents (LDS) 1903"
  # Attributes.
  "Education 1808 Cambridge Theology [1b]"
  "Occupation from 1815 to 1860 Vicar of Quenborough [2a]"
  "Residence 1841 The Rectory, Church Lane, Quenborough"
  "Religion Anglican"
  "Nationality English"
  "Caste Clergy"
  "Description Tall, grey eyes"
  "Clergy list number 4471"
  "Social security number 000-11-2222"
  "Property Glebe farm"
  "Number of children 2"
  "Number of marriages 1"
  "Title Reverend"
  "Hobby Beekeeper"
  # Associations.
  "Godparent: Anna BERG"
  "Alias: Tom WYATT"
  # Family events.
  "Engagement 1816 Engaged in Leicester"
  "Marriage banns 1817 Banns at Quenborough"
  "Marriage contract Contract at Melton"
  "Marriage licence Licence at Lincoln"
  "Marriage 4 June 1817 Quenborough church aged 27"
  "Marriage settlement Settlement at Oakham"
  "Divorce filed Filed at York"
  "Divorce Divorced at York"
  "Annulment Annulled at Rome"
  "Census Family census street"
  "Residence Glebe House"
  "Separation Parted at Derby"
  "Sealing to spouse (LDS) 1904"
  # Sources grouped, the whole title, each citation under its source.
  "Parish register of Quenborough, baptisms and burials 1780-1870 Quenborough vestry Leicestershire record office"
  "folio 12 5 March 1790 Thomas son of John Wyatt baptised direct and primary evidence"
  "folio 40 questionable evidence"
  "Clergy list Crockford p. 88 Wyatt, Thomas, vicar secondary evidence name entry 4"
)
for want in "${expected[@]}"; do
  [[ $text == *"$want"* ]] || fail "the page does not show \"$want\""
done
for mark in source-1a source-1b source-2a source-2b; do
  grep -q "id=\"$mark\"" "$page" || fail "no citation $mark on the page"
done
# Extension tags and the GEDCOM words themselves are never shown.
for word in _SKYPEID wyatt.t ABCD-123 OCCU ASSO; do
  [[ $text == *"$word"* ]] && fail "the page shows \"$word\""
done

# Other names and nicknames find the person.
for word in whyat tommy tom; do
  grep -q "\"$word\"" "$tmp"/site/search/w-*.js || fail "the search data lacks \"$word\""
done

if ! result=$("$check" "$tmp/site"); then
  fail "link_check: $result"
fi

grep -qx 'Not shown: 2 FAMC, 2 _SKYPEID, 1 TEMP, 1 _FSFTID' "$tmp/stderr" ||
  fail "the line of what is not shown is missing or wrong: $(cat "$tmp/stderr")"
[ "$(sed -n 2p "$tmp/stderr")" = "Not shown: 2 FAMC, 2 _SKYPEID, 1 TEMP, 1 _FSFTID" ] ||
  fail "the line of what is not shown does not follow the statistics"
mkdir "$tmp/plain"
(cd "$tmp/plain" && "$prog" -m "$plain" >/dev/null 2>"$tmp/stderr")
grep -q '^Not shown' "$tmp/stderr" && fail "a file whose lines are all shown gets: $(grep '^Not shown' "$tmp/stderr")"
exit $status
