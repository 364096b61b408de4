// The plugin's scripts carry the core's tagger: every row of the scenario
// table (tests/core/tagging_scenarios.json, which the tagger and
// lumora-tags play too) through panel.js's own carrier and the plugin's
// WebAssembly module, in Node, with apiFetch answering as the row says and
// as WordPress's apiFetch does (an answer other than 2xx thrown as it came,
// no answer as an error of its own).
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { runInThisContext } from "node:vm";
import { root } from "./browser.mjs";

const plugin = process.env.LUMORA_PLUGIN ?? `${root}/build/web/lumora-tags`;
const table = JSON.parse(readFileSync(`${root}/tests/core/tagging_scenarios.json`, "utf8"));

// A row of the table, played: the answer to each request, and what was sent.
function script(row) {
  const used = {};
  const sent = {};
  const made = [];
  let update = null;
  let nextMade = 0;
  const given = (step) => {
    const list = row.answers[step];
    if (!list) return null;
    const at = used[step] ?? 0;
    used[step] = at + 1;
    return list[Math.min(at, list.length - 1)];
  };
  const answer = (step, body) => {
    sent[step] = (sent[step] ?? 0) + 1;
    const request = body ? JSON.parse(body) : null;
    if (step === "update-post") update = request.tags;
    const making = step === "make-tags" ? request.requests.map((each) => each.body.name) : [];
    made.push(...making);
    let reply = given(step);
    if (!reply && step === "re-read-post") reply = row.answers["read-post"][0];
    const batch = (first) => ({ responses: making.map((_, i) => ({ status: 201, body: { id: first + i } })) });
    if (!reply) {
      if (step === "look-up-tags") return { status: 200, text: "[]", total: "0", totalPages: "0" };
      if (step === "probe-batches") return { status: 207, text: '{"responses":[]}' };
      if (step === "make-tags") {
        const first = 101 + nextMade;
        nextMade += making.length;
        return { status: 207, text: JSON.stringify(batch(first)) };
      }
      if (step === "update-post") return { status: 200, text: JSON.stringify({ id: 1, tags: update }) };
      throw new Error(`${row.name}: no answer for ${step}`);
    }
    if (reply.status === 0) return null;
    const text = "made" in reply ? JSON.stringify(batch(reply.made))
      : "text" in reply ? reply.text : "body" in reply ? JSON.stringify(reply.body) : "";
    return { status: reply.status, text, total: reply.total, totalPages: reply.totalPages };
  };
  return { answer, sent, made, update: () => update };
}

// Loads the plugin's panel.js as WordPress would, with as much of `wp` as
// carrying needs; apiFetch answers from the row.
function loadPanel(keywords, policy, row) {
  const played = script(row);
  let reads = 0;
  const apiFetch = async ({ path, method = "GET", body }) => {
    const route = path.split("?")[0];
    // The plugin looks other spellings up: the table's sites have none.
    if (route === "/lumora-tags/v1/spellings") return new Response("[]", { status: 200 });
    let step = "update-post";
    if (route === "/batch/v1") step = body.includes('"requests":[]') ? "probe-batches" : "make-tags";
    else if (route === "/wp/v2/tags") step = "look-up-tags";
    else if (method === "GET") step = reads++ === 0 ? "read-post" : "re-read-post";
    const reply = played.answer(step, body);
    if (!reply) throw { code: "fetch_error", message: "You are probably offline." };
    const headers = {};
    if (reply.total) headers["X-WP-Total"] = reply.total;
    if (reply.totalPages) headers["X-WP-TotalPages"] = reply.totalPages;
    const response = new Response(reply.text, { status: reply.status, headers });
    if (reply.status < 200 || reply.status >= 300) throw response;
    return response;
  };
  const identity = (text) => text;
  globalThis.window = globalThis;
  globalThis.wp = {
    element: { createElement: () => null, useEffect: () => {}, useRef: () => ({}), useState: () => [] },
    i18n: { __: identity, _x: identity, sprintf: identity },
    apiFetch,
  };
  globalThis.lumoraTags = { module: "lumora.wasm", keywords, ...policy };
  // The module from the plugin's folder, where the browser would fetch it.
  globalThis.fetch = async () => new Response(readFileSync(`${plugin}/lumora.wasm`));
  runInThisContext(readFileSync(`${plugin}/core_module.js`, "utf8"));
  runInThisContext(readFileSync(`${plugin}/panel.js`, "utf8"));
  return { panel: globalThis.lumoraTags.panel, played };
}

const keywordsOf = (row) => row.keywordCount
  ? `category,keyword\n${Array.from({ length: row.keywordCount }, (_, k) => `sport,k${k + 1}`).join("\n")}\n`
  : table.keywords;

for (const row of table.scenarios) {
  // The plugin offers no replacing.
  const skip = row.policy?.replace ? "the plugin does not replace a post's tags" : false;
  test(row.name, { skip }, async () => {
    const { panel, played } = loadPanel(keywordsOf(row), row.policy ?? {}, row);
    await panel.ready;
    const outcome = await panel.tagPost(1, [0]);
    assert.equal(outcome.end, row.end, outcome.message);
    if (row.says) assert.ok(outcome.message.includes(row.says), outcome.message);
    // The panel says in Persian, as the window would, that no tag went on.
    if (row.end === "check-failed" && !outcome.check) {
      assert.ok(panel.outcomeText(outcome).startsWith(panel.module.texts()["no-tag-put-on"]));
    }
    assert.deepEqual(played.update(), row.update);
    for (const [step, count] of Object.entries(row.sent ?? {})) {
      assert.equal(played.sent[step] ?? 0, count, step);
    }
    for (const [step, count] of Object.entries(row.sentAtMost ?? {})) {
      assert.ok((played.sent[step] ?? 0) <= count, `${step}: ${played.sent[step]}`);
    }
    if (row.made) assert.deepEqual(played.made, row.made);
    if (row.names) assert.deepEqual(outcome.names, row.names);
    for (const list of ["madeOnNoPost", "maybeMade"]) {
      if (row[list]) assert.deepEqual(outcome[list], row[list], list);
      if (row[`${list}Count`] !== undefined) assert.equal(outcome[list].length, row[`${list}Count`], list);
    }
  });
}
