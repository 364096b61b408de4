// Debian's Chromium, headless, driven by playwright-core (which downloads no
// browser), and the page opened from disk as a user would open it.
import { chromium } from "playwright-core";
import { fileURLToPath, pathToFileURL } from "node:url";
import { dirname, resolve } from "node:path";

// Paths default to the build tree of this checkout.
export const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const pagePath = resolve(process.env.LUMORA_PAGE ?? `${root}/build/web/lumora.html`);
export const pageUrl = pathToFileURL(pagePath).href;

export function launch() {
  return chromium.launch({
    executablePath: process.env.LUMORA_CHROMIUM ?? "/usr/bin/chromium",
    // No sandbox as root; no background traffic of Chromium's own, so any
    // request seen is the page's.
    args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-sync",
           "--disable-background-networking", "--disable-component-update",
           "--disable-default-apps", "--disable-quic"],
  });
}

// A fresh page with the file open and the core ready; records every request
// and every console error.
// `bypassCSP` lets a test add a script of its own (the accessibility audit);
// the page's policy would rightly refuse it.
export async function openPage(browser, viewport = { width: 1280, height: 720 }, { bypassCSP = false } = {}) {
  const context = await browser.newContext({ viewport, bypassCSP });
  await context.grantPermissions(["clipboard-read", "clipboard-write"]);
  const page = await context.newPage();
  const requests = [], errors = [];
  page.on("request", (request) => requests.push(request.url()));
  page.on("console", (entry) => entry.type() === "error" && errors.push(entry.text()));
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(pageUrl);
  await page.waitForSelector("html[data-ready=true]");
  return { page, context, requests, errors };
}

// Persian digits as ASCII digits, to read numbers out of Persian sentences.
export const latinDigits = (text) =>
  text.replace(/[۰-۹]/g, (digit) => String(digit.charCodeAt(0) - 0x6f0));
