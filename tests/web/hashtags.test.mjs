// lumora-tags' hashtags held to the apps' own rules: X's extractor
// (twitter-text) must find each hashtag whole in the text, and each must
// pass Telegram's published rule; YouTube's field stays within its budget.
// Every built-in keyword, titles that hold what breaks hashtags, every
// letter and digit of Unicode, and random titles.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import { resolve } from "node:path";
import { root } from "./browser.mjs";

const twitter = createRequire(import.meta.url)("twitter-text");
const tool = resolve(process.env.LUMORA_TAGS ?? `${root}/build/linux-release/lumora-tags`);

// One JSON result a title, through --batch.
function batch(titles, args) {
  const run = spawnSync(tool, ["--batch", "--format=json", ...args],
                        { input: titles.join("\n") + "\n", encoding: "utf8",
                          maxBuffer: 1 << 30 });
  assert.equal(run.status, 0, run.stderr.slice(0, 2000));
  const lines = run.stdout.split("\n");
  lines.pop();
  assert.equal(lines.length, titles.length);
  return lines.map((line) => JSON.parse(line));
}

// Telegram's rule: "#", then letters, digits, "_", zero-width non-joiners
// (and "·"), at most 256, with at least one letter.
const telegram = /^#[\p{L}\p{Nd}_\u200C\u00B7]{1,256}$/u;

// The hashtags as the text writes them: X finds exactly these, whole, and
// each passes Telegram's rule and touches no other "#".
function checkHashtags(hashtags, why) {
  const text = hashtags.join(" ");
  const found = twitter.extractHashtagsWithIndices(text);
  assert.deepEqual(found.map((each) => `#${each.hashtag}`), hashtags, why);
  let at = 0;
  for (const [k, each] of found.entries()) {
    // Indices count UTF-16 units: the hashtag spans its whole token.
    const { length } = hashtags[k];
    assert.deepEqual(each.indices, [at, at + length], `${why}: ${hashtags[k]}`);
    at += length + 1;
    assert.match(hashtags[k], telegram, why);
    assert.match(hashtags[k], /\p{L}/u, why);
  }
  assert.doesNotMatch(text, /#[^ ]*#/, why);
}

// Titles that break hashtags elsewhere.
const hardTitles = [
  "کتاب‌خانه ملی ایران", "دانلود بازی فیفا ۲۰۲۴", "٢٠٢٤ و ۱۴۰۲", "مُحَمَّد رَسولُ‌الله",
  "کــتــاب", "Photoshop CC 2024 (نسخه جدید)", "a\u200Db\u200Bc", "\u200Fراست\u200E left",
  "\u202Bنشانه\u202C \u2067x\u2069", "\uFEFFآغاز", "سلام! چطوری؟ «خوب»، ممنون؛", "C++ & C#",
  "emoji 😀 🇮🇷 👍🏽 here", "tab\tand   spaces", "2024", "۱۴۰۲", "_", "‌نیم‌فاصله‌",
  "ZWNJ\u200C123", "a__b--c..d", "x".repeat(120), "کلمه ".repeat(40),
];

test("hashtags of every built-in keyword are read whole by X and Telegram", () => {
  for (const [k, hashtags] of batch(hardTitles, ["--for=hashtags", "--all"]).entries()) {
    checkHashtags(hashtags, hardTitles[k]);
  }
});

test("every letter and digit of Unicode: in the hashtag when both apps take it, else a break", () => {
  const titles = [];
  for (let point = 0x80; point <= 0x10ffff; ++point) {
    if (point >= 0xd800 && point <= 0xdfff) continue;
    const character = String.fromCodePoint(point);
    if (/[\p{L}\p{Nd}]/u.test(character)) titles.push(`x${character}y`);
  }
  const results = batch(titles, ["--for=hashtags", "--category=3"]);
  const keyword = results[0][0].split("_")[0];
  for (const [k, hashtags] of results.entries()) {
    const character = titles[k].slice(1, -1);
    // Kept whole exactly when X takes it inside a hashtag (Telegram takes
    // every letter and digit); tatweel, a letter to Unicode, goes.
    const taken = twitter.extractHashtags(`#x${character}y`)[0] === `x${character}y`;
    const expected = character === "\u0640" ? `${keyword}_xy`
      : taken ? `${keyword}_x${character}y` : `${keyword}_x_y`;
    assert.equal(hashtags[0], expected, `U+${character.codePointAt(0).toString(16)}`);
    checkHashtags(hashtags, titles[k]);
  }
});

// A small generator with a seed, so that a failure can be run again.
function random(seed) {
  return () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
// Pieces titles are made of: Persian and Latin words, digits of three
// scripts, every mark and invisible the rules name, punctuation, emoji,
// and any code point at all.
const pieces = ["کتاب", "خانه", "بازی", "Game", "ÉTÉ", "۱۲", "٣٤", "56", " ", "  ", "\u200C",
  "\u200D", "\u200B", "\u200E", "\u200F", "\u061C", "\u064E", "\u0651", "\u0670", "\u0640",
  "\u202A", "\u2066", "\uFEFF", "_", "-", ".", "/", "+", "،", "؛", "؟", "«", "»", "'", "\"",
  "#", "@", "&", "<", ">", ",", "😀", "👍🏽", "\u0301", "é", "ß", "Σ", "ж", "中文", "𝐀"];

test("random titles give hashtags both apps read whole and a YouTube field within budget", () => {
  const next = random(20261216);
  const titles = [];
  for (let i = 0; i < 600; ++i) {
    let title = "";
    const length = 1 + Math.floor(next() * 24);
    for (let p = 0; p < length; ++p) {
      if (next() < 0.1) {
        let point = Math.floor(next() * 0x10ffff);
        if (point >= 0xd800 && point <= 0xdfff) point = 0x41;
        const character = String.fromCodePoint(point);
        title += /[\p{Cc}\p{Zl}\p{Zp}\u0085]/u.test(character) ? "?" : character;
      } else {
        title += pieces[Math.floor(next() * pieces.length)];
      }
    }
    titles.push(title.trim() === "" ? "t" : title);
  }
  for (const [k, hashtags] of batch(titles, ["--for=hashtags", "--all"]).entries()) {
    checkHashtags(hashtags, JSON.stringify(titles[k]));
  }
  for (const [k, tags] of batch(titles, ["--for=youtube", "--all"]).entries()) {
    // YouTube's count: each tag, 2 more for one with a space, 1 a comma.
    const length = tags.reduce((sum, tag) => sum + tag.length + (tag.includes(" ") ? 2 : 0), 0) +
                   Math.max(0, tags.length - 1);
    assert.ok(length <= 500, `${length}: ${JSON.stringify(titles[k])}`);
    for (const tag of tags) assert.doesNotMatch(tag, /[,<>]/);
    assert.equal(new Set(tags.map((tag) => tag.toLowerCase())).size, tags.length);
  }
});
