// The plugin in the block editor: the time from Add with every row until the
// tags show in the editor's Tags panel, against the REST API creating the
// same tags itself (the same batch calls from the same page, no panel).
// Both start from a site without tags. Needs LUMORA_WP_SITE (a test site
// with the plugin) and LUMORA_TAGS.
import { execFileSync, spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { launch, root } from "../tests/web/browser.mjs";

const site = process.env.LUMORA_WP_SITE;
const base = `http://${readFileSync(`${site}/address`, "utf8").trim()}`;
const tool = resolve(process.env.LUMORA_TAGS ?? `${root}/build/linux-release/lumora-tags`);
const load = resolve(root, "tests/wordpress/load.php");
const php = (code) => execFileSync("php", ["-r", `require '${load}'; ${code}`],
                                   { encoding: "utf8", env: process.env });
const cleanSlate = () => php(`foreach (get_terms(['taxonomy' => 'post_tag', 'hide_empty' => false,
  'fields' => 'ids']) as $id) wp_delete_term($id, 'post_tag');`);

const title = "دانلود نرم‌افزار فتوشاپ ۲۰۲۴ برای ویندوز";
const post = Number(php(`echo wp_insert_post(['post_title' => '${title}', 'post_content' => 'x',
  'post_status' => 'draft']);`));
const names = JSON.parse(spawnSync(tool, ["--for=wordpress", "--format=json", "--all",
                                          `--title=${title}`], { encoding: "utf8" }).stdout);

const browser = await launch();
const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
const page = await context.newPage();
await page.goto(`${base}/wp-login.php`);
await page.fill("#user_login", "admin");
await page.fill("#user_pass", "lumora-admin");
await Promise.all([page.waitForNavigation(), page.click("#wp-submit")]);

const openEditor = async () => {
  await page.goto(`${base}/wp-admin/post.php?post=${post}&action=edit`);
  await page.waitForSelector("#lumora-add", { timeout: 60000 });
  const tags = page.locator(".components-panel__body-toggle", { hasText: "برچسب" });
  if ((await tags.getAttribute("aria-expanded")) === "false") await tags.click();
};

const panel = [], rest = [];
for (let round = 0; round < 3; ++round) {
  cleanSlate();
  await openEditor();
  await page.check("#lumora-all");
  const started = Date.now();
  await page.click("#lumora-add");
  await page.waitForFunction((n) => document.querySelectorAll(
    ".components-form-token-field__token-text").length >= n, names.length, { timeout: 120000 });
  panel.push(Date.now() - started);

  cleanSlate();
  await openEditor();
  rest.push(await page.evaluate(async (names) => {
    const started = performance.now();
    for (let first = 0; first < names.length; first += 25) {
      await window.wp.apiFetch({ path: "/batch/v1", method: "POST", data: {
        validation: "normal",
        requests: names.slice(first, first + 25).map((name) => ({
          method: "POST", path: "/wp/v2/tags", body: { name } })),
      } });
    }
    return performance.now() - started;
  }, names));
}
// The Posts list's bulk action over 100 posts, one category.
const bulkPosts = Array.from({ length: 100 }, (_, k) =>
  Number(php(`echo wp_insert_post(['post_title' => 'نوشته گروهی ${k}', 'post_status' => 'publish']);`)));
php("update_user_meta(1, 'edit_post_per_page', 200);");  // the list shows them all
const list = await context.newPage();
await list.goto(`${base}/wp-admin/edit.php?post_type=post`);
for (const each of bulkPosts) await list.check(`#cb-select-${each}`);
await list.selectOption("#bulk-action-selector-top", "lumora-tags");
await list.click("#doaction");
await list.waitForSelector("#lumora-bulk[open] #lumora-bulk-run");
await list.click("#lumora-bulk-category-1");
const bulkStart = Date.now();
await list.click("#lumora-bulk-run");
await list.waitForFunction(() => document.querySelector("#lumora-bulk-progress")
  .getAttribute("aria-valuenow") === "100", null, { timeout: 600000 });
const bulkMs = Date.now() - bulkStart;
const bulkOutcome = await list.textContent("#lumora-bulk [role=status]");
await browser.close();
php(`wp_delete_post(${post}, true);`);
const best = (times) => Math.min(...times);
console.log(`plugin: Add with every row (${names.length} tags) until they show in the Tags panel ` +
            `${best(panel)} ms, the REST API making the same tags ${Math.round(best(rest))} ms: ` +
            `${(best(panel) / best(rest)).toFixed(2)}x (goal <= 1.5x), best of 3`);
console.log(`plugin: the bulk action over 100 posts, one category: ${(bulkMs / 1000).toFixed(1)} s ` +
            `(${(bulkMs / 100).toFixed(0)} ms a post); ${bulkOutcome.trim().slice(0, 40)}`);
