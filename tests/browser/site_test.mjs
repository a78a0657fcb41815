// Opens the -m site of each fixture from disk in Debian's chromium and
// checks it as a reader sees it: search results, no sideways scrolling at
// phone width, links that resolve, valid HTML; leaves screenshots behind.
//   node site_test.mjs TREEWEFT OUTPUT_DIR
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath, pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const [treeweft, outDir] = process.argv.slice(2);
const here = path.dirname(fileURLToPath(import.meta.url));
const widths = [390, 1280];
const failures = [];
const fail = (what) => failures.push(what);

function makeSite(name, args) {
  const dir = path.join(outDir, "sites", name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  const run = spawnSync(treeweft, args, { cwd: dir, encoding: "utf8" });
  if (run.status !== 0) fail(`${name}: treeweft ${args.join(" ")} ended with ${run.status}: ${run.stderr}`);
  const last = run.stderr.trim().split("\n").pop();
  if (!/^The site is in .*: open .*index\.htm in a browser\.$/.test(last))
    fail(`${name}: the last line on standard error names no site: ${last}`);
  return dir;
}

function pagesOf(dir) {
  const found = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true, recursive: true })) {
    const full = path.join(entry.parentPath ?? entry.path, entry.name);
    if (entry.isFile() && full.endsWith(".htm")) found.push(full);
  }
  return found.sort();
}

function checkTidy(file) {
  const run = spawnSync("tidy", ["-e", "-q", file], { encoding: "utf8" });
  if (run.error) return false;
  if (run.status >= 2) fail(`tidy reports errors in ${file}:\n${run.stderr}`);
  return true;
}

// Every link, stylesheet, script and form target of the page open in `page`.
async function checkLinks(page, file) {
  const targets = await page.evaluate(() => {
    const out = [];
    // The attribute, not the property: a link inside an SVG map has an
    // animated-string href, not a URL.
    for (const a of document.querySelectorAll("a"))
      out.push({
        kind: "a",
        raw: a.getAttribute("href"),
        url: new URL(a.getAttribute("href") ?? "", document.baseURI).href,
        // A picture that is all of a link names it by its alt text.
        text: a.textContent.trim() || (a.querySelector("img[alt]")?.alt.trim() ?? ""),
      });
    for (const l of document.querySelectorAll("link[href]"))
      out.push({ kind: "link", raw: l.getAttribute("href"), url: l.href, text: "-" });
    for (const s of document.querySelectorAll("script[src]"))
      out.push({ kind: "script", raw: s.getAttribute("src"), url: s.src, text: "-" });
    for (const f of document.querySelectorAll("form"))
      out.push({ kind: "form", raw: f.getAttribute("action"), url: f.action, text: "-" });
    return out;
  });
  for (const t of targets) {
    if (!t.raw || !t.text) {
      fail(`${file}: empty ${t.kind} (${t.raw === null ? "no target" : `"${t.raw}"`}, text "${t.text}")`);
      continue;
    }
    const url = new URL(t.url);
    if (url.protocol !== "file:") continue;
    const hash = decodeURIComponent(url.hash.slice(1));
    url.hash = "";
    url.search = "";
    const target = fileURLToPath(url);
    if (!fs.existsSync(target)) {
      fail(`${file}: ${t.kind} "${t.raw}" leads to a missing file`);
    } else if (hash && !fs.readFileSync(target, "utf8").includes(`id="${hash}"`)) {
      fail(`${file}: ${t.kind} "${t.raw}" names no element of its page`);
    }
  }
}

async function checkWidths(page, file) {
  for (const width of widths) {
    await page.setViewport({ width, height: 800 });
    await page.goto(pathToFileURL(file).href, { waitUntil: "load" });
    const sideways = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    if (sideways > 0) fail(`${file}: scrolls sideways by ${sideways} px at ${width} px`);
  }
}

async function search(page, dir, query) {
  const url = pathToFileURL(path.join(dir, "search.htm")).href + "?q=" + encodeURIComponent(query);
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => /found/.test(document.getElementById("status").textContent), {
    timeout: 5000,
  });
  await page.waitForFunction(
    () => /^No one/.test(document.getElementById("status").textContent) || document.querySelector("#results li"),
    { timeout: 5000 },
  );
  return page.evaluate(() =>
    Array.from(document.querySelectorAll("#results li a")).map((a) => a.textContent + " " + a.parentNode.querySelector(".life")?.textContent),
  );
}

async function checkSearch(page, dir) {
  const cases = [
    { query: "beatrice", found: ["Béatrice DE DREUX (1315–)"] },            // no accent asked
    { query: "BÉATRICE", found: ["Béatrice DE DREUX (1315–)"] },            // capitals and accent
    { query: "ostergard zoe", found: ["Zoë ØSTERGÅRD (1890–)"] },           // two words, letters folded
    { query: "jean  Dreux", found: ["Jean DE DREUX (about 1313 – 1345)"] }, // both words, not Jeanne
    { query: "Be\u0301atrice", found: ["Béatrice DE DREUX (1315–)"] },     // decomposed accent
    { query: "beat", found: ["Béatrice DE DREUX (1315–)"] },                // a word's beginning
    { query: "dre jea", found: ["Jean DE DREUX (about 1313 – 1345)"] },     // beginnings of two
    { query: "d", found: [] },                                               // one letter: whole words only
    { query: "dreux", count: 5 },
    { query: "rheinhausen", count: 1 },                                      // a part of a hyphened name
    { query: "zzzz", found: [] },
    { query: "clementine", found: [] },                                      // private: not in the data
    { query: "living", found: [] },
    { query: "jose pereira", count: 1 },                                    // written decomposed
    { query: "José", count: 1 },
    { query: "a".repeat(100000), found: [] },                               // answers at once
    { query: "dreux ".repeat(20000), count: 5 },                             // a long query is cut
  ];
  for (const c of cases) {
    const label = c.query.length > 40 ? `${c.query.slice(0, 12)}... (${c.query.length} letters)` : c.query;
    let got;
    try {
      got = await search(page, dir, c.query);
    } catch (e) {
      fail(`search "${label}": no result shown (${e.message})`);
      continue;
    }
    const want = c.found ?? null;
    if (want && JSON.stringify(got) !== JSON.stringify(want))
      fail(`search "${label}": got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
    if (c.count !== undefined && got.length !== c.count)
      fail(`search "${label}": ${got.length} results, want ${c.count}`);
  }
  // The box in the header of a person's page leads to the same results.
  const home = pathToFileURL(path.join(dir, "index.htm")).href;
  await page.goto(home, { waitUntil: "load" });
  await page.type("form.search input", "Émile");
  await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.click("form.search button")]);
  await page.waitForSelector("#results li a", { timeout: 5000 }).catch(() => {});
  const fromBox = await page.$$eval("#results li a", (as) => as.map((a) => a.textContent));
  if (JSON.stringify(fromBox) !== JSON.stringify(["Émile ZOLA"]))
    fail(`the search box of the home page found ${JSON.stringify(fromBox)}`);
}

// Every result of a query, "Show more" pressed until none is left: the
// number the status gives and the names shown.
async function searchAll(page, dir, query) {
  await search(page, dir, query);
  for (;;) {
    const more = await page.$("button.more");
    if (!more) break;
    const before = await page.$$eval("#results li", (li) => li.length);
    await more.click();
    await page.waitForFunction((n) => document.querySelectorAll("#results li").length > n, { timeout: 5000 }, before);
  }
  return page.evaluate(() => ({
    status: document.getElementById("status").textContent,
    names: Array.from(document.querySelectorAll("#results li a")).map((a) => a.textContent),
    box: document.getElementById("q").value,
  }));
}

// On a real file: beginnings of words find every name that has one, and
// every match is reachable past the first 50.
async function checkCorpusSearch(page, dir) {
  const cases = [
    { query: "vict", word: "vict", least: 10 },
    { query: "charles", word: "charles", least: 94 },  // every public Charles
    { query: "CHARL", word: "charl", least: 51 },
  ];
  for (const c of cases) {
    const got = await searchAll(page, dir, c.query);
    const total = Number((got.status.match(/^(\d+) people found/) ?? [])[1]);
    if (!(total >= c.least)) fail(`royal92 "${c.query}": ${got.status}`);
    if (got.names.length !== total) fail(`royal92 "${c.query}": ${got.names.length} of ${total} reachable`);
    const folded = (n) => n.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase();
    const stray = got.names.filter((n) => !folded(n).split(/[^a-z0-9]+/).some((w) => w.startsWith(c.word)));
    if (stray.length) fail(`royal92 "${c.query}": ${stray.slice(0, 3).join(", ")} have no word "${c.word}..."`);
    if (got.box !== c.query) fail(`royal92 "${c.query}": the box holds "${got.box}"`);
  }
  const started = Date.now();
  const long = await searchAll(page, dir, "vict".repeat(25000));
  if (Date.now() - started > 3000) fail(`a 100,000-letter query took ${Date.now() - started} ms`);
  if (!/^No one found/.test(long.status)) fail(`a 100,000-letter query: ${long.status}`);
}

// The person page of Jean de Dreux in another language, as the reader
// sees it: its lang, its headings and its dates in the language's form.
async function checkLanguage(page, dir, lang, want) {
  await page.goto(pathToFileURL(path.join(dir, "p", "8f", "i1.htm")).href, { waitUntil: "load" });
  const got = await page.evaluate(() => ({
    lang: document.documentElement.lang,
    headings: Array.from(document.querySelectorAll("h2")).map((h) => h.textContent),
    cells: Array.from(document.querySelectorAll("table.events td")).map((td) => td.textContent.trim()),
  }));
  if (got.lang !== lang) fail(`${lang}: the page's lang is "${got.lang}"`);
  for (const h of want.headings)
    if (!got.headings.includes(h)) fail(`${lang}: no heading "${h}" in ${JSON.stringify(got.headings)}`);
  for (const c of want.cells)
    if (!got.cells.includes(c)) fail(`${lang}: no cell "${c}" in ${JSON.stringify(got.cells)}`);
}

async function screenshots(page, dir, shots) {
  // Two clicks from home: the initial, then the surname with its people.
  const read = (file) => fs.readFileSync(path.join(dir, file), "utf8");
  const initial = read("index.htm").match(/<a href="([^"]+)">D<\/a>/);
  const surname = initial && read(initial[1]).match(/<a href="\.\.\/([^"]+)">DE DREUX<\/a>/);
  const person = surname && read(surname[1]).match(/<a href="\.\.\/([^"]+)">Jean DE DREUX<\/a>/);
  if (!person) {
    fail("Jean de Dreux is not two clicks from the home page");
    return;
  }
  const targets = {
    home: path.join(dir, "index.htm"),
    surname: path.join(dir, surname[1]),
    person: path.join(dir, person[1]),
    search: path.join(dir, "search.htm"),
  };
  fs.mkdirSync(shots, { recursive: true });
  for (const [name, file] of Object.entries(targets)) {
    for (const width of widths) {
      await page.setViewport({ width, height: 900 });
      const query = name === "search" ? "?q=de+dreux" : "";
      await page.goto(pathToFileURL(file).href + query, { waitUntil: "networkidle0" });
      await page.screenshot({ path: path.join(shots, `${name}-${width}.png`), fullPage: true });
    }
  }
}

// One page of each kind of the site pages, at both widths, on screen, in
// the dark scheme and in print: screenshots, and the computed colours and
// header change as the media ask.
async function pageKinds(page, dir, shots) {
  const first = (folder) => {
    const all = pagesOf(path.join(dir, folder));
    return all.length ? all[0] : null;
  };
  const targets = {
    places: path.join(dir, "places.htm"),
    place: first("places"),
    family: first("families"),
    source: first("sources"),
    sources: path.join(dir, "sources.htm"),
    repository: first("repositories"),
    statistics: path.join(dir, "statistics.htm"),
  };
  fs.mkdirSync(shots, { recursive: true });
  const look = () =>
    page.evaluate(() => {
      const body = getComputedStyle(document.body);
      const header = document.querySelector("header.site");
      return {
        color: body.color,
        background: body.backgroundColor,
        header: header ? getComputedStyle(header).display : "none",
      };
    });
  for (const [name, file] of Object.entries(targets)) {
    if (!file || !fs.existsSync(file)) {
      fail(`no ${name} page in ${dir}`);
      continue;
    }
    for (const width of widths) {
      await page.setViewport({ width, height: 900 });
      await page.goto(pathToFileURL(file).href, { waitUntil: "load" });
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "light" }]);
      const light = await look();
      await page.screenshot({ path: path.join(shots, `${name}-${width}.png`), fullPage: true });
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
      const dark = await look();
      await page.screenshot({ path: path.join(shots, `${name}-${width}-dark.png`), fullPage: true });
      if (dark.background === light.background || dark.color === light.color)
        fail(`${name} at ${width} px: the dark scheme changes no colour (${JSON.stringify(dark)})`);
      await page.emulateMediaType("print");
      const print = await look();
      await page.screenshot({ path: path.join(shots, `${name}-${width}-print.png`), fullPage: true });
      if (print.header !== "none" || print.background !== "rgb(255, 255, 255)" || print.color !== "rgb(0, 0, 0)")
        fail(`${name} at ${width} px: print is not black on white without the header (${JSON.stringify(print)})`);
      await page.emulateMediaType(null);
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "light" }]);
    }
  }
}

// A PNG of width x height whose left half is red and right half blue.
function halvesPng(width, height) {
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bits per sample
  header[9] = 2; // RGB
  const rows = [];
  for (let y = 0; y < height; y++) {
    const row = Buffer.alloc(1 + 3 * width);
    for (let x = 0; x < width; x++) row.set(x < width / 2 ? [220, 30, 30] : [30, 60, 220], 1 + 3 * x);
    rows.push(row);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", zlib.deflateSync(Buffer.concat(rows))),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

// A tree with pictures (-M): a portrait cropped to its right half, a
// gallery, a PDF and a family picture, in version 7.
function makeMediaSite() {
  const media = path.join(outDir, "media-folder");
  fs.rmSync(media, { recursive: true, force: true });
  fs.mkdirSync(path.join(media, "Scans"), { recursive: true });
  fs.writeFileSync(path.join(media, "Scans", "Portrait.PNG"), halvesPng(400, 200));
  for (const name of ["one.png", "two.png", "three.png", "wedding.png"])
    fs.writeFileSync(path.join(media, name), halvesPng(120, 90));
  fs.writeFileSync(path.join(media, "letter.pdf"), "%PDF-1.4\n");
  const ged = path.join(outDir, "media.ged");
  fs.writeFileSync(ged, [
    "0 HEAD", "1 GEDC", "2 VERS 7.0",
    "0 @I1@ INDI", "1 NAME Agnes Theodora /Wolkenstein-Rodeneck/", "1 SEX F",
    "1 BIRT", "2 DATE 3 MAR 1871", "1 DEAT", "2 DATE 1950",
    "1 OBJE @M1@", "2 CROP", "3 LEFT 200", "3 WIDTH 200", "2 TITL Agnes at fifty",
    "1 OBJE @M2@", "1 OBJE @M3@", "1 OBJE @M4@", "1 OBJE @M5@", "1 FAMS @F1@",
    "0 @I2@ INDI", "1 NAME Bartholomew /Wolkenstein-Rodeneck/", "1 SEX M",
    "1 BIRT", "2 DATE 1868", "1 DEAT", "2 DATE 1940", "1 FAMS @F1@",
    "0 @F1@ FAM", "1 HUSB @I2@", "1 WIFE @I1@", "1 MARR", "2 DATE 1895", "1 OBJE @M6@",
    "0 @M1@ OBJE", "1 FILE file:///C:/Users/Me/Scans/Portrait.PNG", "2 FORM image/png",
    "0 @M2@ OBJE", "1 FILE one.png", "2 FORM image/png", "2 TITL The garden, summer of 1901",
    "0 @M3@ OBJE", "1 FILE two.png", "2 FORM image/png",
    "0 @M4@ OBJE", "1 FILE three.png", "2 FORM image/png", "2 TITL A very long title of a picture that goes on and on and does not stop",
    "0 @M5@ OBJE", "1 FILE letter.pdf", "2 FORM application/pdf", "2 TITL Letter to her sister",
    "0 @M6@ OBJE", "1 FILE wedding.png", "2 FORM image/png", "2 TITL The wedding",
    "0 TRLR", ""].join("\n"));
  return makeSite("media", ["-m", "-M", media, ged]);
}

// The media of the page at each width, on screen, dark and in print: every
// picture loaded, the portrait beside or above the text, the crop showing
// the right half only.
async function checkMedia(page, dir, shots) {
  const person = pagesOf(path.join(dir, "p")).find((f) => fs.readFileSync(f, "utf8").includes("Agnes at fifty"));
  const family = pagesOf(path.join(dir, "families"))[0];
  if (!person || !family) {
    fail(`the media site has no page of Agnes or of her family`);
    return;
  }
  fs.mkdirSync(shots, { recursive: true });
  const targets = { "media-person": person, "media-family": family, "media-list": path.join(dir, "media.htm") };
  for (const [name, file] of Object.entries(targets)) {
    for (const width of widths) {
      await page.setViewport({ width, height: 900 });
      for (const mode of ["light", "dark", "print"]) {
        await page.goto(pathToFileURL(file).href, { waitUntil: "load" });
        // The type first: setting it drops the features set before.
        await page.emulateMediaType(mode === "print" ? "print" : null);
        await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: mode === "dark" ? "dark" : "light" }]);
        // Lazy pictures load as they come into view: each is brought there.
        await page.evaluate(async () => {
          for (const i of document.querySelectorAll("main img")) {
            i.scrollIntoView();
            await Promise.race([i.decode().catch(() => {}), new Promise((r) => setTimeout(r, 2000))]);
          }
          window.scrollTo(0, 0);
        });
        const got = await page.evaluate(() => {
          const images = Array.from(document.querySelectorAll("main img"));
          const box = (e) => e.getBoundingClientRect();
          const crop = document.querySelector("span.crop");
          const portrait = document.querySelector("figure.portrait");
          return {
            images: images.length,
            broken: images.filter((i) => !i.complete || i.naturalWidth === 0).map((i) => i.getAttribute("src")),
            lazy: images.every((i) => i.loading === "lazy" && i.hasAttribute("alt")),
            crop: crop && { span: box(crop).toJSON(), img: box(crop.querySelector("img")).toJSON() },
            portrait: portrait && box(portrait).toJSON(),
            main: box(document.querySelector("main")).toJSON(),
            background: getComputedStyle(document.body).backgroundColor,
          };
        });
        const where = `${name} at ${width} px (${mode})`;
        if (!got.images) fail(`${where}: no picture`);
        if (got.broken.length) fail(`${where}: pictures not shown: ${got.broken.join(", ")}`);
        if (!got.lazy) fail(`${where}: a picture without loading="lazy" or alt`);
        const white = got.background === "rgb(255, 255, 255)" || got.background === "rgb(251, 250, 247)";
        if ((mode === "dark") === white) fail(`${where}: the page's background is ${got.background}`);
        if (name === "media-person") {
          const c = got.crop;
          // The right half of a 400 x 200 picture: a square box, the
          // picture twice its width and moved left by one box.
          if (!c) fail(`${where}: the portrait is not cropped`);
          else if (Math.abs(c.span.width - c.span.height) > 1 || Math.abs(c.img.width - 2 * c.span.width) > 1 ||
                   Math.abs(c.img.left - (c.span.left - c.span.width)) > 1)
            fail(`${where}: the crop shows the wrong part: ${JSON.stringify(c)}`);
          if (!got.portrait || got.portrait.width < 80 || got.portrait.right > got.main.right + 1)
            fail(`${where}: the portrait is drawn at ${JSON.stringify(got.portrait)}`);
        }
        await page.screenshot({ path: path.join(shots, `${name}-${width}-${mode}.png`), fullPage: true });
      }
    }
  }
  await page.emulateMediaType(null);
  await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "light" }]);
}

// A person's page of a corpus file as a reader sees it: each text must be
// there. Skipped when the corpus is absent.
function checkCorpusPage(dir, heading, texts, markup) {
  for (const file of pagesOf(dir)) {
    const html = fs.readFileSync(file, "utf8");
    if (!html.includes(`<h1>${heading}</h1>`)) continue;
    const text = html.replace(/<[^>]*>/g, " ").replace(/\s+/g, " ");
    for (const want of texts) if (!text.includes(want)) fail(`${file}: the page of ${heading} does not show "${want}"`);
    for (const want of markup) if (!html.includes(want)) fail(`${file}: the page of ${heading} lacks ${want}`);
    return;
  }
  fail(`${dir}: no page of ${heading}`);
}

const family = makeSite("family", ["-m", path.join(here, "fixtures", "family.ged")]);
const royal92 = path.join(here, "..", "..", "..", "shared", "corpus", "royal92.ged");
const royal = fs.existsSync(royal92) ? makeSite("royal", ["-m", "-q", "-y", "2026", royal92]) : null;
if (!royal) console.log("no corpus beside the checkout: royal92.ged not searched");
const german = makeSite("german", ["-m", "-I", "de", path.join(here, "fixtures", "family.ged")]);
const french = makeSite("french", ["-m", "-I", "fr", path.join(here, "fixtures", "family.ged")]);
const deep = makeSite("deep", ["-m", "-p", "4", "-w", "3", path.join(here, "fixtures", "family.ged")]);
const corpus = path.join(here, "..", "..", "..", "shared", "corpus");
const sites = [family, deep, german];
const tortureFile = path.join(corpus, "TGC551LF.ged");
if (fs.existsSync(tortureFile)) {
  const torture = makeSite("torture", ["-m", tortureFile]);
  sites.push(torture);
  // Occupations with their details, and the pages of the citations.
  checkCorpusPage(
    torture,
    "Joseph Tag TORTURE",
    [
      "Occupation 31 December 1997 The place Occupation (OCCU); aged 40; Need for money; Work address line 1, Work address line 2",
      "Occupation 31 December 1998 The place Another occupation (OCCU); Occupation attribute note.",
      "Also known as: Joe (nickname)",
      "Everything You Every Wanted to Know about GEDCOM Tags",
    ],
    ['<span class="page">42</span>', '<a class="cite" href="#source-1ab">[1ab]</a>', 'id="source-1ab"'],
  );
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
  headless: true,
  args: process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [],
});
let tidyChecked = true;
try {
  const page = await browser.newPage();
  page.on("pageerror", (e) => fail(`script error on ${page.url()}: ${e.message}`));
  for (const dir of sites) {
    for (const file of pagesOf(dir)) {
      await checkWidths(page, file);
      await checkLinks(page, file);
      tidyChecked = checkTidy(file) && tidyChecked;
    }
  }
  await checkSearch(page, family);
  await checkLanguage(page, german, "de", {
    headings: ["Ereignisse", "Vorfahren"],
    cells: ["Geburt", "um 1313", "Tod", "16. Februar 1345"],
  });
  await checkLanguage(page, french, "fr", {
    headings: ["Événements", "Ancêtres"],
    cells: ["Naissance", "vers 1313", "Décès", "16 février 1345"],
  });
  if (royal) await checkCorpusSearch(page, royal);
  await screenshots(page, family, path.join(outDir, "screenshots"));
  const pages = makeSite("site-pages", ["-m", "-y", "2026", path.join(here, "..", "e2e", "site_pages", "tree.ged")]);
  for (const file of pagesOf(pages)) {
    await checkWidths(page, file);
    await checkLinks(page, file);
    tidyChecked = checkTidy(file) && tidyChecked;
  }
  await pageKinds(page, pages, path.join(outDir, "screenshots"));
  const mediaSite = makeMediaSite();
  for (const file of pagesOf(mediaSite)) {
    await checkWidths(page, file);
    await checkLinks(page, file);
    tidyChecked = checkTidy(file) && tidyChecked;
  }
  await checkMedia(page, mediaSite, path.join(outDir, "screenshots"));
  // The sitemap of -b, read by the browser's own XML parser.
  const mapped = makeSite("sitemap", ["-m", "-y", "2026", "-b", "https://example.org/tree?a=1&b=2",
    path.join(here, "..", "e2e", "site_pages", "tree.ged")]);
  for (const name of ["sitemap.xml", "sitemap-1.xml"]) {
    const text = fs.readFileSync(path.join(mapped, name), "utf8");
    const parsed = await page.evaluate((t) => {
      const doc = new DOMParser().parseFromString(t, "application/xml");
      return { error: doc.querySelector("parsererror")?.textContent ?? null,
               locs: Array.from(doc.getElementsByTagName("loc")).map((l) => l.textContent) };
    }, text);
    if (parsed.error) fail(`${name} is not XML: ${parsed.error}`);
    if (!parsed.locs.length || !parsed.locs.every((l) => l.startsWith("https://example.org/tree?a=1&b=2/")))
      fail(`${name}: its URLs are not under the base: ${parsed.locs.slice(0, 3)}`);
  }
} finally {
  await browser.close();
}

if (!tidyChecked) console.log("tidy is not installed: HTML not validated");
if (failures.length) {
  console.log(failures.join("\n"));
  process.exit(1);
}
console.log(`browser checks passed; screenshots in ${path.join(outDir, "screenshots")}`);
