// The page's figures, each beside its goal, measured side by side in one run
// of Debian's Chromium: the size of lumora.html; the time from opening the
// file until the page is ready against opening an empty page; and Add with
// every row selected against setting the output box to the same text; Add
// with the longest title the box takes.
// Run by scripts/bench.sh after the page is built and tests/web is set up.
import { statSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { pathToFileURL } from "node:url";
import { launch, pagePath, pageUrl } from "../tests/web/browser.mjs";

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const size = statSync(pagePath).size;
console.log(`size lumora.html: ${size.toLocaleString("en")} bytes (goal <= 153,600)`);

const empty = join(dirname(pagePath), "empty.html");
writeFileSync(empty, "<!DOCTYPE html><title>empty</title>");
const browser = await launch();
const context = await browser.newContext();
// Until the page marks itself ready (it starts its module after the load
// event); the empty page until its load event.
const open = async (url) => {
  const page = await context.newPage();
  const start = performance.now();
  await page.goto(url, { waitUntil: "load" });
  if (url === pageUrl) await page.waitForSelector("html[data-ready=true]");
  const ms = performance.now() - start;
  await page.close();
  return ms;
};
const lumora = [], bare = [];
for (let run = 0; run < 11; ++run) {
  lumora.push(await open(pageUrl));
  bare.push(await open(pathToFileURL(empty).href));
}
const [open1, open2] = [median(lumora), median(bare)];
console.log(`web open until ready: ${open1.toFixed(1)} ms against an empty page ${open2.toFixed(1)} ms: ` +
            `${(open1 / open2).toFixed(2)}x (goal <= 2)`);

const page = await context.newPage();
await page.goto(pageUrl);
await page.waitForSelector("html[data-ready=true]");
await page.fill("#title", "x".repeat(40));
await page.check("#all");
const times = await page.evaluate(() => {
  const output = document.getElementById("output");
  const add = document.getElementById("add");
  add.click();
  const text = output.value;
  const steps = {
    add: () => add.click(),
    bare: () => {
      output.value = "";
      output.value = text;
    },
  };
  // Taken alternately, so both see the browser in the same state.
  const samples = { add: [], bare: [] };
  for (let run = 0; run < 31; ++run) {
    for (const [name, step] of Object.entries(steps)) {
      const start = performance.now();
      step();
      void output.scrollHeight;  // the layout a user waits for
      samples[name].push(performance.now() - start);
    }
  }
  const middle = (values) => values.sort((a, b) => a - b)[15];
  return { chars: text.length, add: middle(samples.add), bare: middle(samples.bare) };
});
console.log(`web Add, every row, 40-character title (${times.chars} chars): ${times.add.toFixed(2)} ms ` +
            `against setting the output box ${times.bare.toFixed(2)} ms: ` +
            `${(times.add / times.bare).toFixed(2)}x (goal <= 1.5)`);

// The longest title the box takes, with every row: Add until the output box
// is laid out, as a user waits for it.
for (const [name, words] of [["Latin", "Download new game "], ["Persian", "\u062F\u0627\u0646\u0644\u0648\u062F \u0628\u0627\u0632\u064A "]]) {
  const long = await context.newPage();
  await long.goto(pageUrl);
  await long.waitForSelector("html[data-ready=true]");
  const limit = Number(await long.getAttribute("#title", "maxlength"));
  await long.evaluate(([text, length]) => {
    document.getElementById("title").value = text.repeat(Math.ceil(length / text.length)).slice(0, length);
  }, [words, limit]);
  await long.check("#all");
  const measured = await long.evaluate(() => {
    const output = document.getElementById("output");
    const start = performance.now();
    document.getElementById("add").click();
    void output.scrollHeight;
    return { ms: performance.now() - start, chars: output.value.length };
  });
  console.log(`web Add, every row, ${limit.toLocaleString("en")}-character ${name} title ` +
              `(${measured.chars.toLocaleString("en")} chars): ${measured.ms.toFixed(0)} ms (goal <= 2,000)`);
  await long.close();
}
await browser.close();
