// The files of the modern site besides its pages: the stylesheet, the search
// page, its script and its data. All lie at the top of the site, so that
// pages at any depth reach them by a relative link.
#include <cstdio>
#include <string>
#include <vector>

#include "console.h"
#include "file_writer.h"
#include "interpret.h"
#include "labels.h"
#include "modern.h"
#include "output.h"
#include "page_worker.h"
#include "privacy.h"
#include "progress.h"
#include "search_data.h"
#include "settings.h"
#include "sitemap.h"
#include "work_shares.h"

namespace treeweft {

namespace {

// Colours are custom properties set on :root, and the dark and print blocks mostly just give them
// other values, so a new colour needs a value in each. The print block stands after the dark one
// because both match with equal weight and the later one wins; otherwise a reader with a dark
// screen would print dark colours. On narrow screens the rows and cells of an events table become
// blocks, so its head and its empty cells are hidden. The css delimiter of the literal is needed,
// as the text itself holds a bracket followed by a quote, which would end a plain raw string.
const char style_css[] = R"css(/* The modern site: readable from a phone to a wide screen. */
:root {
  color-scheme: light dark;
  --text: #1f2328; --page: #fbfaf7; --link: #155e8b; --bar: #27474e; --bar-text: #fff;
  --field-border: #b8c4c7; --accent: #f0c75e; --accent-text: #1f2328; --rule: #dedbd2;
  --muted: #59636e; --row-rule: #e6e3da; --target: #fff3c4; --chip-border: #c9d3d6;
  --surface: #fff; --line: #b7c2c4; --box-border: #98aaae; --self: #e8f2f2; --empty: #f1efe9;
  --map-sea: #eef4f6; --map-grid: #c5d3d8; --map-dot: #b0413e;
}
@media (prefers-color-scheme: dark) {
  :root {
    --text: #e4e6e8; --page: #15191c; --link: #8ccbf2; --bar: #1c3236; --bar-text: #f2f4f5;
    --field-border: #4d5c60; --accent: #d8b04a; --accent-text: #15191c; --rule: #3a4045;
    --muted: #a9b3bb; --row-rule: #2d3338; --target: #4a4322; --chip-border: #424f53;
    --surface: #1f2529; --line: #566468; --box-border: #5e6f74; --self: #233a3c; --empty: #23292c;
    --map-sea: #1b2a30; --map-grid: #3b4c52; --map-dot: #ef7a6f;
  }
}
*, *::before, *::after { box-sizing: border-box; }
html { -webkit-text-size-adjust: 100%; text-size-adjust: 100%; }
body {
  margin: 0;
  font: 16px/1.5 system-ui, -apple-system, "Segoe UI", Roboto, "Noto Sans", sans-serif;
  color: var(--text);
  background: var(--page);
  overflow-wrap: anywhere;
}
a { color: var(--link); }
header.site {
  display: flex; flex-wrap: wrap; align-items: center; justify-content: space-between;
  gap: .5rem 1.5rem; padding: .6rem 1rem; background: var(--bar); color: var(--bar-text);
}
header.site nav a { color: var(--bar-text); font-weight: 600; text-decoration: none; margin-right: 1rem; }
header.site nav a:hover, header.site nav a:focus { text-decoration: underline; }
form.search { display: flex; gap: .4rem; flex: 1 1 14rem; max-width: 26rem; }
form.search input {
  flex: 1 1 auto; min-width: 0; padding: .35rem .6rem; font: inherit;
  border: 1px solid var(--field-border); border-radius: 4px;
}
form.search button {
  font: inherit; padding: .35rem .9rem; border: 0; border-radius: 4px;
  background: var(--accent); color: var(--accent-text); cursor: pointer;
}
main { max-width: 62rem; margin: 0 auto; padding: 1rem; }
h1 { font-size: 1.9rem; line-height: 1.2; margin: .6rem 0 .2rem; }
h2 { font-size: 1.3rem; margin: 1.8rem 0 .6rem; padding-bottom: .2rem; border-bottom: 1px solid var(--rule); }
h3 { font-size: 1.05rem; margin: 1rem 0 .4rem; }
p.life, p.title { margin: 0 0 .3rem; color: var(--muted); font-size: 1.1rem; }
.life { color: var(--muted); }
table.events { width: 100%; border-collapse: collapse; }
table.events th, table.events td {
  text-align: left; vertical-align: top; padding: .4rem .6rem; border-bottom: 1px solid var(--row-rule);
}
table.events th { font-size: .85rem; text-transform: uppercase; letter-spacing: .04em; color: var(--muted); }
a.cite { text-decoration: none; font-size: .85rem; margin-right: .2rem; }
ul.people, ol.people, ul.index, ol.sources { padding-left: 1.5rem; }
ul.people li, ol.people li, ul.index li { margin: .15rem 0; }
ol.sources li:target { background: var(--target); }
.page::before { content: "("; }
.page::after { content: ")"; }
ol.citations { list-style-type: lower-alpha; padding-left: 1.5rem; }
ol.sources .author::before, ol.sources .publication::before { content: ", "; }
ol.sources q, ol.sources .quality, ol.sources .date { display: inline-block; margin-right: .4rem; }
section.family { margin-top: 1rem; }
p.note { white-space: normal; }
p.count { font-size: 1.15rem; color: var(--muted); }
nav.letters { display: flex; flex-wrap: wrap; gap: .3rem; margin: .5rem 0 1rem; }
nav.letters a {
  display: inline-block; min-width: 2.2rem; padding: .25rem .5rem; text-align: center;
  border: 1px solid var(--chip-border); border-radius: 4px; background: var(--surface); text-decoration: none;
}
nav.pager { display: flex; flex-wrap: wrap; gap: 1rem; margin: .5rem 0; }
p.surname { margin: .2rem 0; }
button.more {
  font: inherit; margin: .5rem 0 0 1.5rem; padding: .35rem .9rem; border: 1px solid var(--chip-border);
  border-radius: 4px; background: var(--surface); color: var(--link); cursor: pointer;
}
.count { color: var(--muted); }
span.count::before { content: "("; }
span.count::after { content: ")"; }
.chart { overflow-x: auto; padding: .4rem 0 .8rem; }
.anc { display: flex; align-items: center; }
.parents {
  display: flex; flex-direction: column; margin-left: .4rem; padding-left: .4rem;
  border-left: 2px solid var(--line);
}
.box {
  flex: 0 0 auto; width: min(12rem, 27vw); min-height: 2.8rem; margin: .2rem 0;
  padding: .3rem .5rem; border: 1px solid var(--box-border); border-radius: 6px; background: var(--surface);
  font-size: .9rem; line-height: 1.25;
}
.box .life { display: block; font-size: .8rem; }
.box.self { background: var(--self); font-weight: 600; }
.box.empty { background: var(--empty); border-style: dashed; }
#results li { margin: .3rem 0; }
p.trail { margin: .6rem 0 0; color: var(--muted); }
ul.places, ul.sources { padding-left: 1.5rem; }
ul.places li, ul.sources li { margin: .15rem 0; }
ul.places ul.places { margin: .1rem 0 .3rem; }
figure.map { margin: .8rem 0; max-width: 48rem; }
figure.map svg { display: block; width: 100%; height: auto; }
.map-frame { fill: var(--map-sea); stroke: var(--line); stroke-width: 1; }
.map-grid { fill: none; stroke: var(--map-grid); stroke-width: .6; }
.map-dot { fill: var(--map-dot); fill-opacity: .8; stroke: var(--page); stroke-width: 1; }
p.coordinates { color: var(--muted); }
nav.sections { display: flex; flex-wrap: wrap; gap: .4rem 1.2rem; margin: .4rem 0 1rem; font-weight: 600; }
dl.facts { display: grid; grid-template-columns: max-content 1fr; gap: .2rem 1rem; margin: .8rem 0; }
dl.facts dt { font-weight: 600; color: var(--muted); }
dl.facts dd { margin: 0; }
p.family-page { margin: .2rem 0 .6rem; }
figure.portrait { float: right; width: min(16rem, 40%); margin: .4rem 0 1rem 1.2rem; }
figure.portrait img, ul.gallery img { display: block; max-width: 100%; height: auto; border-radius: 4px; }
figure figcaption { font-size: .85rem; color: var(--muted); margin-top: .25rem; }
ul.gallery {
  display: grid; grid-template-columns: repeat(auto-fill, minmax(9rem, 1fr)); gap: .8rem;
  margin: .5rem 0; padding: 0; list-style: none;
}
ul.gallery figure { margin: 0; }
span.crop { display: block; position: relative; overflow: hidden; width: 100%; border-radius: 4px; }
span.crop img { position: absolute; max-width: none; height: auto; border-radius: 0; }
ul.media-files { padding-left: 1.5rem; }
@media (max-width: 600px) {
  figure.portrait { float: none; width: auto; max-width: 20rem; margin: .5rem 0 1rem; }
  main { padding: .75rem; }
  h1 { font-size: 1.5rem; }
  table.events thead { display: none; }
  table.events tr { display: block; padding: .4rem 0; border-bottom: 1px solid var(--row-rule); }
  table.events td { display: block; padding: 0 .2rem; border: 0; }
  table.events td:first-child { font-weight: 600; }
  table.events td:empty { display: none; }
  .box { font-size: .8rem; padding: .25rem .35rem; }
}
@media print {
  :root {
    --text: #000; --page: #fff; --link: #000; --muted: #333; --rule: #999; --row-rule: #bbb;
    --surface: #fff; --self: #fff; --empty: #fff; --line: #777; --box-border: #777;
    --target: #fff; --map-sea: #fff; --map-grid: #999; --map-dot: #000;
  }
  header.site, form.search, button, nav.pager, nav.letters, nav.sections { display: none; }
  body { color: #000; background: #fff; font-size: 11pt; }
  a { color: #000; text-decoration: none; }
  main { max-width: none; padding: 0; }
  .chart { overflow: visible; }
  details > * { display: block; }
  h2, h3 { break-after: avoid; }
  tr, .box { break-inside: avoid; }
  figure.portrait { width: 30%; }
  ul.gallery { grid-template-columns: repeat(4, 1fr); }
  figure { break-inside: avoid; }
}
)css";

// The order of the scripts matters: search.js defines treeweft_search, index.js loads the data's
// configuration into it, and only then does run start the search. The form sends its query back to
// this same page as q in the address, where run reads it, so a search can be linked to and
// repeated. The script finds the elements by the ids q, status and results, which must stay as
// they are. The links are relative to the top of the site, where write_site_assets puts the page.
const char search_htm[] = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Search</title>
<link rel="stylesheet" href="style.css">
</head>
<body>
<header class="site">
<nav class="links"><a href="index.htm">Home</a> <a href="surnames.htm">Surnames</a> <a href="search.htm">Search</a></nav>
<form class="search" action="search.htm" method="get"><input id="q" type="search" name="q" placeholder="Search names" aria-label="Search names"> <button type="submit">Search</button></form>
</header>
<main>
<h1>Search</h1>
<p id="status" role="status">Type any words of a name, such as a first name and a surname.</p>
<div id="results"></div>
</main>
<script src="search/search.js"></script>
<script src="search/index.js"></script>
<script>treeweft_search.run();</script>
</body>
</html>
)html";

// A query is folded into words, the files for each word are loaded, and the sorted ids found for
// the words are intersected, so a person must match them all. With shards w-a.js and w-ann.js,
// "anna" is sought in w-ann.js alone, while the prefix "an" needs both. Id lists hold base 36
// gaps: "5,3,a" decodes to 5, 8, 18. They must rise, as intersect walks both lists once. A file
// that fails to load counts as loaded, so the search goes on without its words. People are loaded
// by chunk, only for the 50 rows about to be shown.
const char search_js[] = R"js(// Finds people by the words of their names. The data are script files
// loaded with script elements, so the search works opened from disk too:
// index.js lists the word files, each word file maps words to the people
// who have them, and the people files hold name, life span and address.
var treeweft_search = (function () {
  "use strict";
  var shown = 50;
  var texts = {none: "No one found for", one: "1 person found.", many: "people found.", more: "Show more"};
  // No name has words this long: a longer query or word is cut, so that a
  // link with a huge query cannot hold the page (a word's shard is found
  // by trying each of its beginnings).
  var longestQuery = 1000, longestWord = 100;
  var config = null;
  var words = Object.create(null);
  var people = Object.create(null);
  var loaded = Object.create(null);

  function load(file, then) {
    if (loaded[file]) { then(); return; }
    var s = document.createElement("script");
    s.src = "search/" + file;
    s.onload = s.onerror = function () { loaded[file] = true; then(); };
    document.head.appendChild(s);
  }

  function loadAll(files, then) {
    var left = files.length;
    if (!left) { then(); return; }
    files.forEach(function (f) { load(f, function () { if (--left === 0) then(); }); });
  }

  // The same folding as the data: small letters, accents dropped.
  function fold(text) {
    var out = "";
    // Composed as the data are: "e" and a combining acute are "é".
    for (var ch of text.normalize("NFC")) {
      var c = ch.codePointAt(0);
      if (c < 0x80) {
        if ((c >= 97 && c <= 122) || (c >= 48 && c <= 57)) out += ch;
        else if (c >= 65 && c <= 90) out += ch.toLowerCase();
        else if (ch !== "'") out += " ";
      } else if (Object.prototype.hasOwnProperty.call(config.fold, ch)) {
        out += config.fold[ch];
      } else if (c >= 0x2000 && c <= 0x206f) {
        out += " ";
      } else {
        out += ch;
      }
    }
    var seen = Object.create(null);
    return out.split(" ").filter(function (w) {
      if (!w || seen[w]) return false;
      seen[w] = true;
      return true;
    });
  }

  // A word's file name as the data name it: small letters and digits as
  // they are, every other byte of its UTF-8 as "_" and two hex digits.
  function fileName(word) {
    var bytes = new TextEncoder().encode(word), name = "";
    for (var i = 0; i < bytes.length; ++i) {
      var b = bytes[i];
      if ((b >= 97 && b <= 122) || (b >= 48 && b <= 57)) name += String.fromCharCode(b);
      else name += "_" + (b < 16 ? "0" : "") + b.toString(16);
    }
    return name;
  }

  // The word files that hold the words beginning with `word`: the one whose
  // beginning is the longest start of the word, and, for a prefix, every
  // file of words that go on from it. Each byte's name is of its own, so a
  // name that begins with the word's name holds words that begin with it.
  function filesFor(word, prefix) {
    var name = fileName(word), out = [], longest = null;
    config.shards.forEach(function (s) {
      var start = s.slice(2, -3);
      if (name.slice(0, start.length) === start && (!longest || start.length > longest.length))
        longest = start;
      if (prefix && start.length > name.length && start.slice(0, name.length) === name)
        out.push(s);
    });
    if (longest !== null) out.push("w-" + longest + ".js");
    return out;
  }

  function decode(list) {
    var out = [], id = 0;
    list.split(",").forEach(function (gap) { id += parseInt(gap, 36); out.push(id); });
    return out;
  }

  // The people with `word`, or with any word that begins with it.
  function ids(word, prefix) {
    var out = [];
    filesFor(word, prefix).forEach(function (f) {
      var map = words[f];
      if (!map) return;
      if (!prefix) {
        if (Object.prototype.hasOwnProperty.call(map, word)) out = decode(map[word]);
        return;
      }
      for (var w in map) {
        if (w.slice(0, word.length) === word) out = out.concat(decode(map[w]));
      }
    });
    if (!prefix) return out;
    out.sort(function (a, b) { return a - b; });
    return out.filter(function (id, i) { return i === 0 || id !== out[i - 1]; });
  }

  function intersect(a, b) {
    var out = [], i = 0, j = 0;
    while (i < a.length && j < b.length) {
      if (a[i] === b[j]) { out.push(a[i]); ++i; ++j; }
      else if (a[i] < b[j]) ++i;
      else ++j;
    }
    return out;
  }

  function item(p) {
    var li = document.createElement("li");
    var link = document.createElement("a");
    link.href = p[2];
    link.textContent = p[0];
    li.appendChild(link);
    if (p[1]) {
      var life = document.createElement("span");
      life.className = "life";
      life.textContent = p[1];
      li.appendChild(document.createTextNode(" "));
      li.appendChild(life);
    }
    return li;
  }

  // Adds the next people of `found` from `from` on to the list, and a
  // button for the ones after them.
  function showFrom(found, from, list) {
    var next = found.slice(from, from + shown), chunks = [];
    next.forEach(function (id) {
      var file = "p-" + Math.floor(id / config.chunk) + ".js";
      if (chunks.indexOf(file) < 0) chunks.push(file);
    });
    loadAll(chunks, function () {
      next.forEach(function (id) {
        var group = people[Math.floor(id / config.chunk)];
        var p = group && group[id % config.chunk];
        if (p) list.appendChild(item(p));
      });
      if (from + shown >= found.length) return;
      var more = document.createElement("button");
      more.type = "button";
      more.className = "more";
      more.textContent = texts.more;
      more.addEventListener("click", function () {
        more.remove();
        showFrom(found, from + shown, list);
      });
      list.after(more);
    });
  }

  function show(query, found) {
    var status = document.getElementById("status");
    var results = document.getElementById("results");
    results.textContent = "";
    if (!found.length) {
      status.textContent = texts.none + " \u201c" + query + "\u201d.";
      return;
    }
    status.textContent = found.length === 1 ? texts.one : found.length + " " + texts.many;
    var list = document.createElement("ol");
    list.className = "people";
    results.appendChild(list);
    showFrom(found, 0, list);
  }

  function run() {
    var query = new URLSearchParams(window.location.search).get("q") || "";
    if (query.length > longestQuery) {
      // Cut after a whole word where there is one.
      query = query.slice(0, longestQuery);
      var end = query.search(/\s\S*$/);
      if (end > 0) query = query.slice(0, end);
    }
    document.getElementById("q").value = query;
    if (!config || !query.trim()) return;
    var wanted = fold(query).map(function (w) { return w.slice(0, longestWord); });
    if (!wanted.length) { show(query, []); return; }
    // A word of two letters or more also finds the words it begins.
    var prefix = function (w) { return Array.from(w).length >= 2; };
    var files = [];
    wanted.forEach(function (w) {
      filesFor(w, prefix(w)).forEach(function (f) { if (files.indexOf(f) < 0) files.push(f); });
    });
    loadAll(files, function () {
      var found = null;
      wanted.forEach(function (w) {
        var l = ids(w, prefix(w));
        found = found === null ? l : intersect(found, l);
      });
      show(query, found || []);
    });
  }

  return {
    start: function (c) { config = c; },
    add_words: function (file, map) { words[file] = map; },
    add_people: function (chunk, list) { people[chunk] = list; },
    run: run,
    fold: function (text) { return fold(text); }
  };
})();
)js";

}  // namespace

// The way out for each file of this part of the site: it announces the path, adds the canonical
// link where one applies, writes the text and reports a file that could not be created. The result
// is true when the file on disk holds the text, whether or not it had to be written.
bool write_site_file(const std::string& path, const std::string& text) {
  print_creating(path);
  output_file f;
  // Under -b a page names its canonical URL.
  const std::string canonical = with_canonical_link(path, text);
  // An empty canonical stands for "nothing to add", and the text is then written as it was given.
  // The other string is a full replacement for the text, not a piece to append to it.
  write_result result = write_output_file(f, path, canonical.empty() ? text : canonical);
  // Only a file that could not be created is reported here. Another failure gives no message at
  // this place, but still makes the result false, so callers must look at the result.
  if (result == write_result::not_created)
    print_not_created("file", f);
  // An unchanged file is a success as much as a written one; otherwise a second run over the same
  // site would look like a failure.
  return result == write_result::written || result == write_result::unchanged;
}

// The search page and its script in the site's language.
std::string search_page_text() {
  // The string_view makes this a comparison of characters, not of pointers. English takes the
  // template as it stands, and any other language sends the whole page through
  // translated_template.
  return std::string_view(labels_language()) == "en" ? std::string(search_htm)
                                                     : translated_template(search_htm);
}

// The script carries its few shown texts in one object near its top. This method puts a translated
// object in its place and leaves all other code of the script untouched.
std::string search_script_text() {
  std::string js = search_js;
  // This must match the texts object in search_js character for character, spaces included; the
  // two literals here join into the single line found there. Whoever changes a text in one place
  // must change it in the other, or the search below finds nothing and the script keeps its
  // English texts.
  const std::string english =
      "{none: \"No one found for\", one: \"1 person found.\", many: \"people found.\", more: "
      "\"Show more\"}";
  // Gives a label as a quoted JavaScript string. The captureless lambda returns the quotes as
  // well, so the pieces below only add the property names and commas between the labels.
  auto text = [](const char* key) {
    std::string t(translated(key));
    std::string out;
    for (char c : t) {
      // A quote or backslash inside a label would end or alter the string in the script, and a
      // syntax error there would stop the whole search. A label such as say "hi" becomes "say
      // \"hi\"".
      if (c == '"' || c == '\\')
        out += '\\';
      out += c;
    }
    return "\"" + out + "\"";
  };
  // The property names none, one, many and more are those the script reads, so they are never
  // translated. The script puts the query after the first text and the number before the third, so
  // a translation has to read well in those positions.
  const std::string own = "{none: " + text("No one found for") +
                          ", one: " + text("1 person found.") + ", many: " + text("people found.") +
                          ", more: " + text("Show more") + "}";
  size_t at = js.find(english);
  // Where the English object is not found, the script is returned unchanged: it still works, but
  // with English texts. In English the replacement puts back the same texts.
  if (at != std::string::npos)
    js.replace(at, english.size(), own);
  return js;
}

namespace {

// The person's other names and nicknames, for the search to find.
std::string other_names_of(const individual_record* r) {
  // Gathers everything into one string, each part led by a space. The value "Anna Berg" with the
  // nick "Annie" gives " Anna Berg Annie", so the last word of one name never runs into the first
  // word of the next.
  std::string names;
  // extras may be null for a person, and so may its list of other names; both cases give an empty
  // string.
  for (const event_structure* f = r->extras ? r->extras->other_names : nullptr; f;
       f = f->next_fact) {
    names += ' ';
    names += fact_value(f);
    names += ' ';
    // The nick is added without a test, so a name with an empty nick just leaves one more space
    // behind.
    names += fact_part(f, &fact_details::nick);
  }
  return names;
}

}  // namespace

bool write_site_assets() {
  // ok gathers the results of all three files. Each later call stands to the left of && ok, so it
  // is made even after a failure; the other way round, one bad file would keep the rest from being
  // written.
  bool ok = write_site_file("style.css", style_css);
  ok = write_site_file("search.htm", search_page_text()) && ok;
  // The directory has to be there before search.js is written into it. The data files of
  // write_search_data go to the same directory and nothing there creates it, so this method comes
  // first.
  create_output_directory("search");
  return write_site_file("search/search.js", search_script_text()) && ok;
}

namespace {
// Shared by the three methods below: prepare_search_data fills it, count_search_files tells how
// many files there are, and write_search_data writes them and empties their texts. They must be
// called in that order, and a new call to prepare_search_data replaces whatever was left.
search_files prepared_search;
}

// The people are worked in shares of threads, each with a page worker of
// its own for the selectors that give the texts.
void prepare_search_data() {
  // The people are picked in one plain pass before the threads start. That gives each of them a
  // fixed index, in the order of db.all_individuals, so the data come out in the same order
  // whatever the number of threads.
  std::vector<individual_record*> found;
  for (individual_record* r : db.all_individuals) {
    // Private people are dropped here, before any of their texts are made, so neither their names
    // nor their addresses reach the search data. Records whose serial is 0 are left out as well.
    if (r->serial && !is_private(r))
      found.push_back(r);
  }
  // Sized in full before the shares start: each thread then assigns only to the elements of its
  // own range, so no lock is needed and the vector never moves while they work.
  std::vector<search_person> people(found.size());
  run_in_shares(found.size(), share_count(found.size(), settings.threads),
                [&](int, size_t begin, size_t end) {
                  // Made inside the share, so that it belongs to the thread that runs it, and kept
                  // for all people of the share instead of being set up anew for each one.
                  own_page_worker own;
                  for (size_t i = begin; i < end; ++i) {
                    individual_record* r = found[i];
                    begin_page_work();  // the texts of one person at a time
                    // The order must follow the members of search_person, as the braces fill them
                    // by position: the shown name, the life span, the address and the further
                    // names. person i of found becomes element i of people.
                    people[i] = {shown_name(r), individual_text(r, "LIFESPAN"),
                                 individual_url(r, true), other_names_of(r)};
                  }
                });
  // Stands after the shares because it needs the finished list: the files are made from all people
  // together, not share by share.
  prepared_search = make_search_files(people);
}

// The count stays the same while the files are being written, as write_search_data empties the
// texts but keeps the entries. Before prepare_search_data has run it is 0.
long count_search_files() {
  return static_cast<long>(prepared_search.size());
}

// Writes the files from first up to but not including end, so the work can be split into ranges. A
// range that reaches past the last file is cut: with 10 files, first 8 and end 12 write files 8
// and 9. A range with nothing in it returns true.
bool write_search_data(size_t first, size_t end) {
  bool ok = true;
  for (size_t i = first; i < end && i < prepared_search.size(); ++i) {
    search_file& f = prepared_search[i];
    // The file is written before ok is looked at, so a failure does not stop the files after it;
    // it only makes the result false.
    ok = write_site_file("search/" + f.first, f.second) && ok;
    // Swapping with an empty string gives the memory back at once, where clear would usually keep
    // it, so the memory held shrinks as the files go out. It also means that each file can be
    // written only once: a second call for the same range would write empty texts.
    std::string().swap(f.second);
  }
  return ok;
}

}  // namespace treeweft
