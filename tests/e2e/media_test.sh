#!/usr/bin/env bash
# The media of the modern site (-M DIR): a portrait written with a Windows
# path and an upper-case extension is found in a subfolder of DIR by its
# base name in another case, and the <img> of the page leads to a picture
# file of the site (the thumbnail where the build makes them, at most 400
# px) while the link leads to the original, byte for byte; a record OBJE
# gives its title; a URL picture is linked as written; a missing file is
# named on exactly one line; a living person's picture in DIR is neither
# copied nor named anywhere; a second run rewrites no media file; files
# outside DIR (through a link in it, or by ..) are never read. Also from a
# GEDZIP archive, and with no -M (only the URL). Pictures are made here.
#   media_test.sh PROGRAM   (run from the repository root)
set -u
export LC_ALL=C
prog=$(realpath "$1")
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
status=0
fail() {
  echo "$*"
  status=1
}

# A 1x1 PNG, written from its bytes; larger pictures with ImageMagick when
# it is there.
png() { base64 -d >"$1" <<<'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg=='; }
mkdir -p "$tmp/dir/Scans/1920" "$tmp/dir/other" "$tmp/outside"
if command -v convert >/dev/null; then
  convert -size 900x600 xc:skyblue "$tmp/dir/Scans/1920/Anna.JPG"
else
  png "$tmp/dir/Scans/1920/Anna.JPG"
fi
png "$tmp/dir/other/wedding.png"
png "$tmp/dir/Quentinsecret.png"
png "$tmp/outside/Stolen.png"
# Links into outside/ (not for the Windows build under wine, which follows
# the host's links as Windows never would).
if [ "${TREEWEFT_TEST_SYSTEM:-}" != windows ]; then
  ln -s ../outside/Stolen.png "$tmp/dir/linked.png"
  ln -s ../outside "$tmp/dir/linkedfolder"
fi
printf '%%PDF-1.4 letter\n' >"$tmp/dir/Letter.PDF"

cat >"$tmp/tree.ged" <<'EOF'
0 HEAD
1 GEDC
2 VERS 5.5.1
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Anna /Berg/
1 SEX F
1 BIRT
2 DATE 1 JAN 1900
1 DEAT
2 DATE 1980
1 OBJE
2 FILE C:\Users\Me\Pictures\Media\anna.jpg
3 FORM JPG
3 TITL Anna in 1920
1 OBJE @M1@
1 OBJE
2 FILE https://example.org/pics/anna%20at%20sea.jpg
3 FORM jpg
3 TITL Anna at sea
1 OBJE
2 FILE D:\lost\Missingpicture.jpg
1 OBJE
2 FILE E:\also\lost\Missingletter.pdf
1 OBJE
2 FILE ..\outside\Stolen.png
1 OBJE
2 FILE /etc/passwd
1 OBJE
2 FILE linked.png
1 OBJE
2 FILE linkedfolder/Stolen.png
1 RESI
2 DATE 1930
2 OBJE
3 FILE letter.pdf
4 TITL A letter home
1 FAMS @F1@
0 @I2@ INDI
1 NAME Quentin /Berg/
1 SEX M
1 BIRT
2 DATE 1990
1 OBJE
2 FILE C:\pics\Quentinsecret.png
1 FAMS @F1@
0 @F1@ FAM
1 HUSB @I2@
1 WIFE @I1@
0 @M1@ OBJE
1 FILE photos/wedding.png
2 FORM png
2 TITL The wedding day
0 TRLR
EOF

# run NAME ARGS...: converts into $tmp/NAME, standard error in NAME.err.
run() {
  local name=$1
  shift
  mkdir -p "$tmp/$name"
  (cd "$tmp/$name" && timeout 60 "$prog" -q -m -y 2030 "$@" >/dev/null 2>"$tmp/$name.err")
  local rc=$?
  [ $rc = 0 ] || fail "$name: status $rc"
}

run site -r -M "$tmp/dir" "$tmp/tree.ged"
site=$tmp/site
page=$(grep -l 'Anna in 1920' "$site"/p/*/*.htm | head -1)
[ -n "$page" ] || fail "no page shows the portrait's title"
portrait=$(grep -o '<figure class="portrait">.*</figure>' "$page")
src=$(sed -n 's/.*<img loading="lazy" alt="Anna in 1920" src="\([^"]*\)".*/\1/p' <<<"$portrait")
href=$(sed -n 's/.*<a href="\([^"]*\)">.*/\1/p' <<<"$portrait")
dir=$(dirname "$page")
[ -n "$src" ] && [ -f "$dir/$src" ] || fail "the portrait's <img> '$src' is no file of the site"
case $src in ../../media/??/*.jpg) ;; *) fail "portrait's picture at '$src'" ;; esac
[ -n "$href" ] && cmp -s "$dir/$href" "$tmp/dir/Scans/1920/Anna.JPG" ||
  fail "the portrait does not link the original byte for byte ('$href')"
if command -v identify >/dev/null && [ "$src" != "$href" ]; then
  size=$(identify -format '%w %h' "$dir/$src")
  read -r w h <<<"$size"
  [ "$w" -le 400 ] && [ "$h" -le 400 ] || fail "the thumbnail is $size"
fi
grep -q '<img loading="lazy" alt="The wedding day" src="' "$page" ||
  fail "the record OBJE's title is not the gallery picture's"
grep -q 'href="https://example.org/pics/anna%20at%20sea.jpg"' "$page" ||
  fail "the URL picture is not linked as written"
grep -q '<a href="[^"]*media/[^"]*\.pdf">A letter home</a>' "$page" ||
  fail "the event's PDF is not linked by its title"
grep -q 'Anna in 1920' "$site/media.htm" && grep -q 'The wedding day' "$site/media.htm" ||
  fail "media.htm does not list the pictures"
grep -q "href=\"${page#"$site"/}\">Anna BERG</a>" "$site/media.htm" ||
  fail "media.htm does not say whom the portrait shows"

# Missing: the two lost files and the four that lead out of DIR, on one line.
expected="6 media files not found in $tmp/dir (first: D:\\lost\\Missingpicture.jpg)"
[ "$(grep -c 'media files not found' "$tmp/site.err")" = 1 ] &&
  grep -qxF -- "$expected" "$tmp/site.err" || {
  fail "the line for the missing files is not '$expected':"
  cat "$tmp/site.err"
}
grep -rqi 'Missingletter' "$site" && fail "a missing file is named in the site"

# Quentin is living: his picture is not copied and not named; nothing of
# outside/ is read.
grep -rliF -e Quentinsecret -e Stolen "$site" && fail "the files above name private or outside files"
[ "$(find "$site/media" -type f ! -name '*.thumb.jpg' | wc -l)" = 3 ] || {
  fail "the site's media are not the portrait, the wedding and the letter:"
  find "$site/media" -type f
}

# A second run rewrites no media file.
touch -d '2001-01-01 00:00' "$site"/media/*/*
before=$(find "$site/media" -type f -printf '%p %T@\n' | sort)
run site -r -M "$tmp/dir" "$tmp/tree.ged"
after=$(find "$site/media" -type f -printf '%p %T@\n' | sort)
[ "$before" = "$after" ] || fail "a second run rewrote media files: $before / $after"

# A thumbnail older than its picture (a run stopped between the two) is made
# again, and so is that of a picture replaced in DIR.
if [ "$src" != "$href" ]; then
  touch -d '2000-01-01 00:00' "$dir/$src"
  run site -r -M "$tmp/dir" "$tmp/tree.ged"
  [ "$(find "$dir/$src" -newermt '2000-06-01' | wc -l)" = 1 ] || fail "an old thumbnail was kept"
  if command -v convert >/dev/null; then
    rm "$tmp/dir/Scans/1920/Anna.JPG"
    convert -size 300x900 xc:orange "$tmp/dir/Scans/1920/Anna.JPG"
    run site -r -M "$tmp/dir" "$tmp/tree.ged"
    cmp -s "$dir/$href" "$tmp/dir/Scans/1920/Anna.JPG" || fail "the new picture is not in the site"
    [ "$(identify -format '%w %h' "$dir/$src")" = "133 400" ] ||
      fail "the thumbnail of the replaced picture is $(identify -format '%w %h' "$dir/$src")"
  fi
fi

# -r: a picture no longer shown goes.
grep -v '^1 OBJE @M1@$' "$tmp/tree.ged" >"$tmp/fewer.ged"
run site -r -M "$tmp/dir" "$tmp/fewer.ged"
find "$site/media" -name '*wedding*' | grep -q . && fail "-r left the wedding picture"

# A site inside DIR does not find its own copies there on the next run.
mkdir "$tmp/dir/inside"
for round in 1 2; do
  (cd "$tmp/dir/inside" && timeout 60 "$prog" -q -m -y 2030 -M "$tmp/dir" "$tmp/tree.ged" \
    >/dev/null 2>&1)
  find "$tmp/dir/inside/media" -type f | sort >"$tmp/inside$round"
done
cmp -s "$tmp/inside1" "$tmp/inside2" || fail "a site inside DIR took its own files: $(cat "$tmp/inside2")"
rm -rf "$tmp/dir/inside"

# No -M: nothing copied, the URL still linked, nothing reported.
run bare "$tmp/tree.ged"
[ -d "$tmp/bare/media" ] && fail "media copied without -M"
grep -rq 'href="https://example.org/pics/anna%20at%20sea.jpg"' "$tmp/bare/p" ||
  fail "without -M the URL picture is not linked"
grep -q 'not found' "$tmp/bare.err" && fail "without -M missing files are reported"

# A GEDZIP archive: the media are its files.
if command -v python3 >/dev/null; then
  mkdir -p "$tmp/zip/photos"
  cp "$tmp/tree.ged" "$tmp/zip/gedcom.ged"
  cp "$tmp/dir/other/wedding.png" "$tmp/zip/photos/wedding.png"
  (cd "$tmp/zip" && python3 -c 'import zipfile,sys
z = zipfile.ZipFile("../tree.gdz", "w", zipfile.ZIP_DEFLATED)
for n in sys.argv[1:]: z.write(n)' gedcom.ged photos/wedding.png)
  run zipped "$tmp/tree.gdz"
  found=$(find "$tmp/zipped/media" -name '*wedding*.png' 2>/dev/null | head -1)
  [ -n "$found" ] && cmp -s "$found" "$tmp/dir/other/wedding.png" ||
    fail "the archive's picture is not in the site"
fi
exit $status
