// What the search page of a -m site loads for a query: the word files of
// its words and the people files of the first 50 people found, in bytes.
// Reports the largest single-word query, the largest query of two of the
// most frequent words, and the total size of the search data.
//   node bench/search_load.mjs SITE_DIR
import fs from "node:fs";
import path from "node:path";
import vm from "node:vm";

const dir = path.join(process.argv[2], "search");
const shown = 50;
let config = null;
const words = new Map(); // word -> { file, ids }
const sandbox = {
  treeweft_search: {
    start: (c) => (config = c),
    add_words: (file, map) => {
      for (const w of Object.keys(map)) {
        let id = 0;
        const ids = map[w].split(",").map((g) => (id += parseInt(g, 36)));
        words.set(w, { file, ids });
      }
    },
    add_people: () => {},
  },
};
vm.runInNewContext(fs.readFileSync(path.join(dir, "index.js"), "utf8"), sandbox);
for (const f of config.shards) vm.runInNewContext(fs.readFileSync(path.join(dir, f), "utf8"), sandbox);

const size = new Map();
const sizeOf = (f) => {
  if (!size.has(f)) size.set(f, fs.statSync(path.join(dir, f)).size);
  return size.get(f);
};
function load(query, found) {
  const files = new Set(query.map((w) => words.get(w).file));
  for (const id of found.slice(0, shown)) files.add(`p-${Math.floor(id / config.chunk)}.js`);
  let bytes = 0;
  for (const f of files) bytes += sizeOf(f);
  return bytes;
}
function intersect(a, b) {
  const out = [];
  for (let i = 0, j = 0; i < a.length && j < b.length; ) {
    if (a[i] === b[j]) (out.push(a[i]), ++i, ++j);
    else if (a[i] < b[j]) ++i;
    else ++j;
  }
  return out;
}

let worst = { bytes: 0 };
for (const [w, e] of words) {
  const bytes = load([w], e.ids);
  if (bytes > worst.bytes) worst = { query: w, bytes, found: e.ids.length };
}
const frequent = [...words.keys()].sort((a, b) => words.get(b).ids.length - words.get(a).ids.length).slice(0, 30);
let worstPair = { bytes: 0 };
for (const a of frequent) {
  for (const b of frequent) {
    if (a >= b) continue;
    const found = intersect(words.get(a).ids, words.get(b).ids);
    const bytes = load([a, b], found);
    if (bytes > worstPair.bytes) worstPair = { query: `${a} ${b}`, bytes, found: found.length };
  }
}
let total = 0;
for (const f of fs.readdirSync(dir)) total += fs.statSync(path.join(dir, f)).size;
const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
console.log(`people ${config.people}, word files ${config.shards.length}, search data ${kb(total)}`);
console.log(`largest one-word query: "${worst.query}" (${worst.found} found) loads ${kb(worst.bytes)}`);
console.log(`largest two-word query: "${worstPair.query}" (${worstPair.found} found) loads ${kb(worstPair.bytes)}`);
