// Writes the built-in list's rows, as the core gives them (its listRows
// export), as the PHP the plugin's server tags posts by: its rows and their
// keywords are then the core's, never a copy kept by hand.
//   node builtin_rows.mjs lumora.wasm builtin-rows.php
import { readFileSync, writeFileSync } from "node:fs";

const [wasm, out] = process.argv.slice(2);
const { instance } = await WebAssembly.instantiate(readFileSync(wasm), {});
const { exports } = instance;
exports._initialize();
exports.listRows();
const rows = JSON.parse(new TextDecoder().decode(
  new Uint8Array(exports.memory.buffer, exports.moduleJson(), exports.moduleJsonLength())));
const php = (text) => `'${text.replace(/[\\']/g, "\\$&")}'`;
writeFileSync(out, `<?php
/**
 * Made by the build from the core: the built-in list's rows, each its name
 * and the keywords that give its tags, in order.
 *
 * @package Lumora_Tags
 */

return array(
${rows.map((row) => `\tarray(\n\t\t'name'     => ${php(row.name)},\n\t\t'keywords' => array(${
  row.keywords.length ? ` ${row.keywords.map(php).join(", ")} ` : ""}),\n\t),`).join("\n")}
);
`);
