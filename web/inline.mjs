// Writes the one self-contained page: the template with the script and the
// WebAssembly (base64) inlined. Usage: node inline.mjs TEMPLATE SCRIPT WASM OUT
import { readFileSync, writeFileSync } from "node:fs";

const [template, script, wasm, out] = process.argv.slice(2);
const code = readFileSync(script, "utf8").replace("@@WASM@@", readFileSync(wasm).toString("base64"));
const page = readFileSync(template, "utf8").replace("/*@@SCRIPT@@*/", () => code);
if (page.includes("@@")) throw new Error("a placeholder was left in the page");
writeFileSync(out, page);
