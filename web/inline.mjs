// Writes the one self-contained page: the template with the scripts (one
// element, in order) and the WebAssembly (deflated, in base64: the page
// inflates it with the browser's own DecompressionStream) inlined, and a
// Content-Security-Policy that lets only that script run, by its hash.
// Usage: node inline.mjs TEMPLATE SCRIPT... WASM OUT
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { constants, deflateRawSync } from "node:zlib";

const [template, ...rest] = process.argv.slice(2);
const [wasm, out] = rest.splice(-2);
const code = rest.map((script) => readFileSync(script, "utf8")).join("\n")
  .replace("@@WASM@@", deflateRawSync(readFileSync(wasm), { level: constants.Z_BEST_COMPRESSION })
    .toString("base64"));
let page = readFileSync(template, "utf8").replace("/*@@SCRIPT@@*/", () => code);
// The hash is of the script element's text exactly as the browser reads it.
const inline = page.match(/<script>([\s\S]*?)<\/script>/);
if (!inline || page.split("<script").length !== 2) throw new Error("the page must hold one script");
const hash = createHash("sha256").update(inline[1], "utf8").digest("base64");
page = page.replace("@@SCRIPT_HASH@@", `'sha256-${hash}'`);
if (page.includes("@@")) throw new Error("a placeholder was left in the page");
writeFileSync(out, page);
