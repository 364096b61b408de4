// lumora.html in a real browser, opened from disk: the Add command through
// the page's front end gives what lumora-tags gives, with the
// window's messages, focus moves and rules; and the page's own Copy, count
// and Persian letters; no network, no console error, an accessibility audit.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { latinDigits, launch, openPage, pagePath, pageUrl, root } from "./browser.mjs";

const tool = resolve(process.env.LUMORA_TAGS ?? `${root}/build/linux/lumora-tags`);
const ALL_ROWS = Array.from({ length: 21 }, (_, row) => row);

// lumora-tags for the same inputs: the text, or the message of a failed check.
function lumoraTags(title, separator, rows, extra = []) {
  const args = ["--title", title, "--separator", separator, ...extra];
  if (rows.length) args.push("--category", rows.join(","));
  const run = spawnSync(tool, args, { encoding: "utf8" });
  if (run.status === 1) return { message: run.stderr.replace(/\n$/, "") };
  assert.equal(run.status, 0, run.stderr);
  return { text: run.stdout.replace(/\n$/, "") };
}

async function fillInputs(page, title, separator, rows) {
  await page.fill("#title", title);
  await page.fill("#separator", separator);
  for (const row of rows) await page.click(`#category-${row}`);
}

const output = (page) => page.inputValue("#output");
const focusedId = (page) => page.evaluate(() => document.activeElement.id);

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

describe("Add", () => {
  const cases = [
    { name: "Persian title, one row", title: "دانلود بازي جديد", separator: ",", rows: [0] },
    { name: "Latin title, two rows, '+'", title: "My post", separator: "+", rows: [0, 1] },
    { name: "spaces at both ends", title: "  a b  ", separator: "-", rows: [9, 15] },
    { name: "'+' and ',' in the title", title: "a+b,c+", separator: "+", rows: [2, 10, 20] },
    { name: "beyond the BMP", title: "\u{1F600} \u{10348} x", separator: "\u060C", rows: [3] },
    { name: "heading row among others", title: "t", separator: ",", rows: [16, 17, 18] },
    { name: "every row", title: "Lumora 1.00", separator: ",", rows: ALL_ROWS },
  ];
  for (const c of cases) {
    test(`gives what lumora-tags gives: ${c.name}`, async () => {
      const { page, context } = await openPage(browser);
      await fillInputs(page, c.title, c.separator, c.rows);
      await page.click("#add");
      assert.equal(await output(page), lumoraTags(c.title, c.separator, c.rows).text);
      // A second press replaces the text rather than adding to it.
      await page.click("#add");
      assert.equal(await output(page), lumoraTags(c.title, c.separator, c.rows).text);
      await context.close();
    });
  }
});

describe("messages", () => {
  const cases = [
    // The window's first two messages show the exclamation icon, the third none.
    { name: "no title", title: "", separator: ",", rows: [1], focus: "title", icon: true },
    { name: "title of spaces, no separator", title: "  ", separator: "", rows: [1], focus: "title", icon: true },
    { name: "no separator", title: "t", separator: "", rows: [1], focus: "separator", icon: true },
    { name: "separator of one space", title: "t", separator: " ", rows: [1], focus: "separator", icon: true },
    { name: "no category", title: "t", separator: ",", rows: [], focus: "categories", icon: false },
  ];
  for (const c of cases) {
    test(`${c.name}: the window's message, then the focus moves`, async () => {
      const { page, context } = await openPage(browser);
      await page.fill("#output", "old tags");
      await fillInputs(page, c.title, c.separator, c.rows);
      await page.click("#add");
      assert.equal(await page.$eval("dialog#message", (d) => d.open), true);
      const expected = lumoraTags(c.title, c.separator, c.rows).message;
      assert.equal(await page.textContent("#message-text"), expected);
      assert.equal(await page.isVisible("#message-icon"), c.icon);
      assert.equal(await output(page), "");
      // Modal: the page behind takes no click.
      await assert.rejects(page.click("#add", { timeout: 300 }));
      await page.click("dialog#message button");
      assert.equal(await page.$eval("dialog#message", (d) => d.open), false);
      assert.equal(await focusedId(page), c.focus);
      await context.close();
    });
  }

  test("the heading row alone: no message, empty output", async () => {
    const { page, context } = await openPage(browser);
    await fillInputs(page, "t", ",", [17]);
    await page.click("#add");
    assert.equal(await page.$eval("dialog#message", (d) => d.open), false);
    assert.equal(await output(page), "");
    await context.close();
  });
});

// The built-in texts come from the core, as the window's do. The page's
// texts are written for the window tests, which check the window shows the
// same ones (LUMORA_PAGE_TEXTS).
test("shows every built-in text, and the separator box starts with the core's", async () => {
  const { page, context } = await openPage(browser);
  const shown = await page.$$eval("[data-text]", (elements) =>
    elements.map((element) => [element.dataset.text, element.textContent]));
  const texts = new Map(shown);
  for (const [name, text] of shown) {
    assert.ok(text.length > 0, `${name} is empty`);
    assert.equal(text, texts.get(name), `${name} shows two texts`);
  }
  assert.equal(await page.title(), texts.get("application-title"));
  texts.set("initial-separator", await page.inputValue("#separator"));
  if (process.env.LUMORA_PAGE_TEXTS) {
    writeFileSync(process.env.LUMORA_PAGE_TEXTS,
                  [...texts].map(([name, text]) => `${name}\t${text}\n`).join(""));
  }
  await context.close();
});

describe("the category list and the All box", () => {
  const selected = (page) =>
    page.$$eval("#categories [role=option]", (rows) =>
      rows.flatMap((row, i) => (row.getAttribute("aria-selected") === "true" ? [i] : [])));

  test("is a listbox of the 21 rows in catalogue order", async () => {
    const { page, context } = await openPage(browser);
    const names = spawnSync(tool, ["--list"], { encoding: "utf8" }).stdout.trim().split("\n")
      .map((line) => line.split("\t")[3]);
    assert.deepEqual(await page.$$eval("#categories [role=option]", (r) => r.map((o) => o.textContent)), names);
    assert.equal(await page.getAttribute("#categories", "aria-multiselectable"), "true");
    await context.close();
  });

  test("clicks and Space toggle one row, no ranges", async () => {
    const { page, context } = await openPage(browser);
    await page.click("#category-3");
    await page.click("#category-5", { modifiers: ["Shift"] });
    assert.deepEqual(await selected(page), [3, 5]);
    await page.click("#category-3");
    assert.deepEqual(await selected(page), [5]);
    await page.focus("#categories");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Space");
    assert.deepEqual(await selected(page), [4, 5]);  // the keyboard goes on from the last click
    await context.close();
  });

  test("All selects and deselects every row and does not follow the rows", async () => {
    const { page, context } = await openPage(browser);
    await page.check("#all");
    assert.deepEqual(await selected(page), ALL_ROWS);
    await page.click("#category-4");
    assert.equal(await page.isChecked("#all"), true);
    await page.uncheck("#all");
    assert.deepEqual(await selected(page), []);
    for (const row of ALL_ROWS) await page.click(`#category-${row}`);
    assert.deepEqual(await selected(page), ALL_ROWS);
    assert.equal(await page.isChecked("#all"), false);
    await context.close();
  });
});

describe("the separator box", () => {
  const halfPair = (value) => /[\uD800-\uDFFF]/.test(value);

  test("starts with ',' and refuses a second character", async () => {
    const { page, context } = await openPage(browser);
    assert.equal(await page.inputValue("#separator"), ",");
    assert.equal(await focusedId(page), "separator");
    await page.keyboard.type("ab");
    assert.equal(await page.inputValue("#separator"), "a");
    await context.close();
  });

  for (const route of ["typed", "pasted"]) {
    test(`never holds half a surrogate pair: ${route}`, async () => {
      const { page, context } = await openPage(browser);
      for (const before of ["", "+"]) {
        await page.fill("#separator", before);
        await page.focus("#separator");
        await page.keyboard.press("Control+A");
        if (route === "typed") {
          await page.keyboard.insertText("\u{1F600}");
        } else {
          await page.evaluate(() => navigator.clipboard.writeText("\u{1F600}x"));
          await page.keyboard.press("Control+V");
        }
        const value = await page.inputValue("#separator");
        assert.equal(halfPair(value), false, JSON.stringify(value));
        assert.ok(value.length <= 1);
      }
      await context.close();
    });
  }
});

describe("keys", () => {
  for (const field of ["title", "separator", "categories", "output", "all"]) {
    test(`Enter in #${field} runs Add`, async () => {
      const { page, context } = await openPage(browser);
      await fillInputs(page, "t", ",", [9]);
      await page.focus(`#${field}`);
      await page.keyboard.press("Enter");
      assert.equal(await output(page), lumoraTags("t", ",", [9]).text);
      await context.close();
    });
  }

  test("Enter on the About and How-to-use buttons opens their dialogs, not Add", async () => {
    const { page, context } = await openPage(browser);
    await fillInputs(page, "t", ",", [9]);
    for (const [button, dialog] of [["about", "about-dialog"], ["help", "help-dialog"]]) {
      await page.focus(`#${button}`);
      await page.keyboard.press("Enter");
      assert.equal(await page.$eval(`dialog#${dialog}`, (d) => d.open), true);
      await page.keyboard.press("Escape");
      assert.equal(await page.$eval(`dialog#${dialog}`, (d) => d.open), false);
    }
    assert.equal(await output(page), "");
    await context.close();
  });

  test("Tab goes round in the window's order, then the page's own controls", async () => {
    const { page, context } = await openPage(browser);
    // Going back to the built-in list is off while it is in use.
    const order = ["separator", "title", "output", "add", "categories", "all", "about", "help",
                   "copy", "persian-letters", "destination", "keywords-load", "keywords-save"];
    await page.focus("#separator");
    const forward = [await focusedId(page)];
    for (let i = 0; i < order.length; ++i) {
      await page.keyboard.press("Tab");
      forward.push(await focusedId(page));
    }
    assert.deepEqual(forward, [...order, "separator"]);
    const backward = [];
    for (let i = 0; i < order.length; ++i) {
      await page.keyboard.press("Shift+Tab");
      backward.push(await focusedId(page));
    }
    assert.deepEqual(backward, [...order].reverse());
    await context.close();
  });

  test("Ctrl+Enter starts a line in the output box", async () => {
    const { page, context } = await openPage(browser);
    await page.fill("#output", "ab");
    await page.focus("#output");
    await page.keyboard.press("End");
    await page.keyboard.press("Control+Enter");
    assert.equal(await output(page), "ab\n");
    await context.close();
  });
});

describe("hostile input", () => {
  // The policy is the last line of defence: only the page's own script, by
  // its hash, may run; an injected handler does not.
  test("the Content-Security-Policy runs only the page's own script", async () => {
    const { page, context } = await openPage(browser);
    const policy = await page.getAttribute("meta[http-equiv=Content-Security-Policy]", "content");
    const scripts = policy.split(";").map((part) => part.trim()).find((part) => part.startsWith("script-src"));
    assert.doesNotMatch(scripts, /'unsafe-inline'/);
    assert.match(scripts, /'sha256-[A-Za-z0-9+/]{43}='/);
    const ran = await page.evaluate(() => new Promise((resolve) => {
      const holder = document.createElement("div");
      holder.innerHTML = '<img src="data:image/png;base64,AAAA" onerror="window.injected = true">';
      holder.firstChild.addEventListener("error", () => setTimeout(() => resolve(window.injected === true)));
      document.body.append(holder);
    }));
    assert.equal(ran, false);
    await context.close();
  });

  // The title box takes a title far longer than any post's, and no more, so
  // Add stays quick whatever it holds; the whole text is in the output and
  // on Copy.
  test("the longest title the box takes gives the whole text, and Copy copies it", async () => {
    const { page, context } = await openPage(browser);
    const title = "Download new game ".repeat(600).slice(0, 10000);
    await page.evaluate((text) => navigator.clipboard.writeText(text), title + "and more");
    await page.focus("#title");
    await page.keyboard.press("Control+V");
    assert.equal((await page.inputValue("#title")).length, 10000);
    await page.click("#category-0");
    await page.click("#add");
    const text = await output(page);
    assert.equal(text, lumoraTags(title, ",", [0]).text);
    await page.click("#copy");
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), text);
    await context.close();
  });
});

describe("keyword lists of the user's own", () => {
  const folder = mkdtempSync(join(tmpdir(), "lumora-keywords-"));
  const file = (name, text) => {
    const path = join(folder, name);
    writeFileSync(path, text);
    return path;
  };
  const cooking = file("cooking.csv", "category,keyword,english\n" +
                       "آشپزی,طرز تهیه {title} خانگی,cooking\nآشپزی,دستور پخت,\n" +
                       "کتاب,دانلود کتاب,books\n----فروشگاه----,,\n");
  const rowNames = (page) => page.$$eval("#categories [role=option]", (rows) =>
    rows.map((row) => row.textContent));
  const fileRows = () => spawnSync(tool, ["--keywords", cooking, "--list"], { encoding: "utf8" })
    .stdout.trim().split("\n").map((line) => line.split("\t")[3]);
  async function choose(page, path) {
    const [chooser] = await Promise.all([page.waitForEvent("filechooser"),
                                         page.click("#keywords-load")]);
    await chooser.setFiles(path);
  }

  test("a file chosen in the file chooser is the list, kept across reloads until the built-in one is chosen", async () => {
    const { page, context, requests } = await openPage(browser);
    await choose(page, cooking);
    await page.waitForFunction(() => document.querySelectorAll("#categories [role=option]").length === 3);
    assert.deepEqual(await rowNames(page), fileRows());
    await fillInputs(page, "کیک", ",", [0, 1]);
    await page.click("#add");
    assert.equal(await output(page),
                 lumoraTags("کیک", ",", [0, 1], ["--keywords", cooking]).text);
    await page.selectOption("#destination", "hashtags");
    assert.equal(await output(page),
                 lumoraTags("کیک", ",", [0, 1], ["--keywords", cooking, "--for=hashtags"]).text);

    await page.reload();
    await page.waitForSelector("html[data-ready=true]");
    assert.deepEqual(await rowNames(page), fileRows());
    await page.click("#keywords-builtin");
    assert.equal((await rowNames(page)).length, 21);
    assert.equal(await page.isDisabled("#keywords-builtin"), true);
    await page.reload();
    await page.waitForSelector("html[data-ready=true]");
    assert.equal((await rowNames(page)).length, 21);
    // Nothing left the device.
    assert.deepEqual(requests.filter((url) => url !== pageUrl), []);
    await context.close();
  });

  test("a file with a problem names its row and column and leaves the list as it was", async () => {
    const { page, context } = await openPage(browser);
    await choose(page, cooking);
    await page.waitForFunction(() => document.querySelectorAll("#categories [role=option]").length === 3);
    await choose(page, file("bad.csv", "category,keyword\nبازی,دانلود {titel}\n"));
    await page.waitForSelector("#message[open]");
    assert.match(await page.textContent("#message-text"),
                 /^bad\.csv: سطر ۲، ستون ۲: جای‌نگهدار ناشناخته در «دانلود {titel}»/);
    await page.keyboard.press("Enter");
    assert.deepEqual(await rowNames(page), fileRows());
    await context.close();
  });

  test("the page names the encoding a list was read in, and why a list it had kept is no longer used", async () => {
    const { page, context } = await openPage(browser);
    await choose(page, file("windows.csv", Buffer.concat([
      Buffer.from("category,keyword\r\n"), Buffer.from([0xC8, 0xC7, 0xD2, 0xED]),
      Buffer.from(",a\r\n")])));
    await page.waitForFunction(() => document.querySelectorAll("#categories [role=option]").length === 1);
    assert.match(await page.textContent("#keywords-status"), /^windows\.csv: .*Windows-1256.*۱/);
    // A list an earlier page kept, which this one refuses (a direction
    // control it once took): the built-in list, and the reason.
    await page.evaluate(() => localStorage.setItem("lumora-keywords",
                                                   "category,keyword\r\nبازی,a\u202Eb\r\n"));
    await page.reload();
    await page.waitForSelector("html[data-ready=true]");
    assert.equal((await rowNames(page)).length, 21);
    assert.match(await page.textContent("#keywords-status"), /سطر ۲، ستون ۲: /);
    assert.equal(await page.evaluate(() => localStorage.getItem("lumora-keywords")), null);
    await context.close();
  });

  test("a file dropped on the page is the list", async () => {
    const { page, context } = await openPage(browser);
    const text = readFileSync(cooking, "utf8");
    const dataTransfer = await page.evaluateHandle((text) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([text], "dropped.csv", { type: "text/csv" }));
      return transfer;
    }, text);
    await page.dispatchEvent("main", "dragover", { dataTransfer });
    await page.dispatchEvent("main", "drop", { dataTransfer });
    await page.waitForFunction(() => document.querySelectorAll("#categories [role=option]").length === 3);
    assert.deepEqual(await rowNames(page), fileRows());
    await context.close();
  });

  test("Save writes the list in use as lumora-tags writes it", async () => {
    const { page, context } = await openPage(browser);
    const save = async () => {
      const [download] = await Promise.all([page.waitForEvent("download"), page.click("#keywords-save")]);
      assert.equal(download.suggestedFilename(), "lumora-keywords.csv");
      return readFileSync(await download.path());
    };
    const written = (args) => spawnSync(tool, [...args, "--list", "--format=csv"]).stdout;
    assert.deepEqual(await save(), written([]));
    await choose(page, cooking);
    await page.waitForFunction(() => document.querySelectorAll("#categories [role=option]").length === 3);
    assert.deepEqual(await save(), written(["--keywords", cooking]));
    await context.close();
  });
});

describe("the page's own", () => {
  test("Copy puts the output on the clipboard and says so", async () => {
    const { page, context } = await openPage(browser);
    await fillInputs(page, "\u{1F600} t", ",", [9, 15]);
    await page.click("#add");
    await page.click("#copy");
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), await output(page));
    assert.notEqual((await page.textContent("#copied")).trim(), "");
    await context.close();
  });

  test("the count follows the output in UTF-16 code units and tags", async () => {
    const { page, context } = await openPage(browser);
    await fillInputs(page, "\u{1F600}", ",", [9]);
    await page.click("#add");
    const text = await output(page);
    // Persian sentences write their numbers in Persian digits.
    const count = await page.textContent("#count");
    assert.match(count, /^[۰-۹]+ [^0-9]+[۰-۹]+/);
    assert.equal(Number(latinDigits(count).match(/\d+/)[0]), text.length);
    assert.match(latinDigits(count), /\b13\b/);  // the sport row's 13 tags
    await page.focus("#output");
    await page.keyboard.press("End");
    await page.keyboard.type("xy");
    assert.equal(Number(latinDigits(await page.textContent("#count")).match(/\d+/)[0]),
                 text.length + 2);
    await context.close();
  });

  test("Persian letters write FARSI YEH and KEHEH in the whole output", async () => {
    const { page, context } = await openPage(browser);
    const title = "\u0643\u062A\u0627\u0628 \u064A \u0649";  // kaf, yeh and alef maksura typed in
    await fillInputs(page, title, "+", [0, 1]);
    await page.click("#add");
    assert.equal(await output(page), lumoraTags(title, "+", [0, 1]).text);
    await page.check("#persian-letters");
    const persian = lumoraTags(title, "+", [0, 1], ["--letters=persian"]).text;
    assert.equal(await output(page), persian);
    assert.doesNotMatch(persian, /[\u064A\u0649\u0643]/);
    await page.click("#add");
    assert.equal(await output(page), persian);
    await context.close();
  });

  // A comma changes every tag for each destination; the longest keywords
  // need a shorter title for WordPress, and YouTube's budget leaves some out.
  for (const destination of ["wordpress", "hashtags", "youtube"]) {
    test(`for ${destination}, gives what lumora-tags --for=${destination} gives and counts the changes`, async () => {
      const { page, context } = await openPage(browser);
      const title = "نرم‌افزار فتوشاپ, ۲۰۲۴ & كي";
      await fillInputs(page, title, "+", [0, 4]);
      await page.selectOption("#destination", destination);
      await page.click("#add");
      assert.equal(await page.inputValue("#separator"), ",");
      assert.equal(await page.$eval("#separator", (box) => box.readOnly), true);
      const run = (extra) => spawnSync(tool, ["--title", title, "--category", "0,4",
                                              `--for=${destination}`, ...extra], { encoding: "utf8" });
      const text = run([]).stdout.replace(/\n$/, "");
      assert.equal(await output(page), text);
      // Every tag the destination named was changed (the comma), and the count
      // says so in the destination's word, the first of its label.
      const made = lumoraTags(title, ",", [0, 4], ["--format=lines"]).text.split("\n").length;
      const lines = run(["--format=lines"]);
      const fit = Number(/(\d+) of \d+ tags left out to fit/.exec(lines.stderr)?.[1] ?? 0);
      const label = await page.$eval(`#destination option[value=${destination}]`, (o) => o.text);
      assert.equal(latinDigits(await page.textContent("#count")),
                   `${text.length} حرف، ${lines.stdout.trim().split("\n").length} تگ، ` +
                   `${made - fit} تگ برای ${label.split(" ")[0]} تغییر کرد`);
      await page.check("#persian-letters");
      assert.equal(await output(page), run(["--letters=persian"]).stdout.replace(/\n$/, ""));
      await page.uncheck("#persian-letters");
      await page.selectOption("#destination", "plain");
      assert.equal(await page.inputValue("#separator"), "+");
      assert.equal(await page.$eval("#separator", (box) => box.readOnly), false);
      assert.equal(await output(page), lumoraTags(title, "+", [0, 4]).text);
      await context.close();
    });
  }

  test("the separator box keeps the user's own across destinations", async () => {
    const { page, context } = await openPage(browser);
    await page.fill("#separator", "-");
    await page.selectOption("#destination", "hashtags");
    await page.selectOption("#destination", "youtube");
    assert.equal(await page.inputValue("#separator"), ",");
    await page.selectOption("#destination", "plain");
    assert.equal(await page.inputValue("#separator"), "-");
    await context.close();
  });

  test("no request leaves the page and no console error", async () => {
    const { page, context, requests, errors } = await openPage(browser);
    await fillInputs(page, "t", ",", ALL_ROWS);
    await page.click("#add");
    await page.click("#about");
    await page.keyboard.press("Escape");
    await page.click("#help");
    await page.keyboard.press("Escape");
    await page.click("#copy");
    assert.deepEqual(requests, [pageUrl]);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("an accessibility audit finds nothing serious, with the output and a dialog", async () => {
    const { page, context } = await openPage(browser, undefined, { bypassCSP: true });
    const axe = createRequire(import.meta.url).resolve("axe-core/axe.min.js");
    await page.addScriptTag({ path: axe });
    await fillInputs(page, "t", ",", [2]);
    await page.click("#add");
    const audit = () => page.evaluate(async () => {
      const result = await globalThis.axe.run(document);
      return result.violations.filter((v) => ["serious", "critical"].includes(v.impact))
        .map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(" ")}`);
    });
    assert.deepEqual(await audit(), []);
    await page.click("#help");
    assert.deepEqual(await audit(), []);
    await context.close();
  });

  test("fits a 360-pixel phone screen without scrolling sideways", async () => {
    const { page, context } = await openPage(browser, { width: 360, height: 740 });
    await fillInputs(page, "t", ",", ALL_ROWS);
    await page.click("#add");
    const { scroll, client } = await page.evaluate(() => ({
      scroll: document.scrollingElement.scrollWidth, client: document.scrollingElement.clientWidth }));
    assert.ok(scroll <= client, `${scroll} > ${client}`);
    await context.close();
  });

  test("a screenshot for the README", async () => {
    const { page, context } = await openPage(browser, { width: 900, height: 640 });
    await fillInputs(page, "Lumora 1.00", ",", [1, 5]);
    await page.click("#add");
    const shot = resolve(dirname(pagePath), "lumora-page.png");
    mkdirSync(dirname(shot), { recursive: true });
    await page.screenshot({ path: shot });
    await context.close();
  });
});
