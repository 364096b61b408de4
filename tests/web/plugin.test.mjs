// The Lumora plugin in the real block editor of the test site (Persian,
// right to left), driven in Debian's Chromium: the panel's list and All, an
// existing post keeping its tags, a long title whose every tag arrives
// exactly, the window's first and third messages, no console error, an
// accessibility audit, a screenshot for the README; every role, a
// contributor who may not make tags; the settings page's limits and the
// site's keyword list; and uninstalling.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { latinDigits, launch, root } from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const site = process.env.LUMORA_WP_SITE;
const base = `http://${readFileSync(`${site}/address`, "utf8").trim()}`;
const tool = resolve(process.env.LUMORA_TAGS ?? `${root}/build/linux-release/lumora-tags`);

// PHP in the test site: makes posts and reads what WordPress holds.
function php(code) {
  return execFileSync("php", ["-r", `require '${here}/../wordpress/load.php'; ${code}`], {
    encoding: "utf8", env: { ...process.env, LUMORA_WP_SITE: site },
  });
}
// Content as the block editor writes it: text without block marks would open
// as a Classic block, whose TinyMCE, still starting while a test acts on a
// busy machine, throws "Node cannot be null or undefined".
const content = "<!-- wp:paragraph --><p>x</p><!-- /wp:paragraph -->";
const newPost = (title, tags = []) =>
  Number(php(`echo wp_insert_post(['post_title' => ${JSON.stringify(title)}, ` +
             `'post_content' => '${content}', 'post_status' => 'draft', ` +
             `'tags_input' => ${JSON.stringify(tags)}]);`));
// Up to letter case: WordPress keeps a tag's case as the post that made it
// first wrote it, and the test site is shared with other tests' posts.
const persianDigits = (n) => String(n).replace(/[0-9]/g, (d) => "۰۱۲۳۴۵۶۷۸۹"[d]);
const folded = (names) => names.map((name) => name.toLowerCase()).sort();
const tagsOf = (post) =>
  folded(JSON.parse(php(`clean_object_term_cache(${post}, 'post'); ` +
                        `echo json_encode(array_map(fn($t) => $t->name, wp_get_post_tags(${post})));`)));
// The tags lumora-tags gives for WordPress: the same core.
function profile(title, rows) {
  const run = spawnSync(tool, ["--for=wordpress", "--format=json", `--title=${title}`,
                               `--category=${rows.join(",")}`], { encoding: "utf8" });
  assert.equal(run.status, 0, run.stderr);
  return JSON.parse(run.stdout);
}

let browser, context;
before(async () => {
  // Active whatever ran on the shared site before (an uninstall, say).
  php("require_once ABSPATH . 'wp-admin/includes/plugin.php'; activate_plugin('lumora-tags/lumora-tags.php');");
  browser = await launch();
  context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  const page = await context.newPage();
  await page.goto(`${base}/wp-login.php`);
  await page.fill("#user_login", "admin");
  await page.fill("#user_pass", "lumora-admin");
  await Promise.all([page.waitForNavigation(), page.click("#wp-submit")]);
  await page.close();
});
after(async () => {
  await browser?.close();
});

// The editor of a post, its welcome guide closed, the Lumora panel ready.
async function openEditor(post, as = context) {
  const page = await as.newPage();
  const errors = [], requests = [];
  // Errors of the panel's own scripts and uncaught ones, the editor's own
  // scripts' console errors aside; and any API of WordPress's the panel
  // uses that WordPress says is deprecated.
  page.on("console", (entry) => {
    const where = entry.location().url ?? "";
    if (entry.type() === "error" && !where.includes("/wp-includes/js/dist/")) {
      errors.push(`${entry.text()} (${where}:${entry.location().lineNumber})`);
    }
    if (/deprecated/i.test(entry.text())) errors.push(entry.text());
  });
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("request", (request) => requests.push(request.url()));
  await page.goto(`${base}/wp-admin/post.php?post=${post}&action=edit`);
  const guide = page.locator(".edit-post-welcome-guide button[aria-label]").first();
  await page.waitForSelector("#lumora-panel #lumora-add, .edit-post-welcome-guide", { timeout: 60000 });
  if (await guide.isVisible()) await guide.click();
  await page.waitForSelector("#lumora-add", { timeout: 60000 });
  // The editor has set up its blocks before a test acts.
  await page.waitForFunction(() => window.wp.data.select("core/editor").__unstableIsEditorReady(),
                             null, { timeout: 60000 });
  return { page, errors, requests };
}

// The post's title in the editor: inside the editor's frame where WordPress
// draws the post in one (7.x), else on the page.
async function titleBox(page) {
  const frames = await page.locator('iframe[name="editor-canvas"]').count();
  return (frames ? page.frameLocator('iframe[name="editor-canvas"]') : page)
    .locator(".wp-block-post-title, .editor-post-title__input").first();
}
const titleHasFocus = async (page) =>
  (await titleBox(page)).evaluate((box) => box.ownerDocument.activeElement === box &&
                                           box.ownerDocument.hasFocus());

// The post's tags as the editor's Tags panel shows them, once saved.
async function save(page) {
  await page.click(".editor-post-save-draft");
  await page.waitForSelector(".editor-post-saved-state.is-saved", { timeout: 60000 });
}

// The Posts list's bulk action on `posts` with row 1 ticked; `choose`
// chooses more before the dialog opens. What the dialog says at the end.
async function bulkTag(page, posts, choose = async () => {}) {
  await page.goto(`${base}/wp-admin/edit.php?post_type=post`);
  for (const post of posts) await page.check(`#cb-select-${post}`);
  await choose();
  await page.selectOption("#bulk-action-selector-top", "lumora-tags");
  await page.click("#doaction");
  await page.waitForSelector("#lumora-bulk[open] #lumora-bulk-run");
  await page.click("#lumora-bulk-category-1");
  await page.click("#lumora-bulk-run");
  await page.waitForFunction(() => document.querySelector("#lumora-bulk [role=status]")?.textContent,
                             null, { timeout: 120000 });
  return page.textContent("#lumora-bulk [role=status]");
}

// Activated from the Plugins screen, the plugin gives every tag of the site
// its key, those made while it was off among them, and its lookups find them.
test("activating the plugin keys the site's tags, those made while it was off too (oldest too)", async () => {
  const name = `كتاب خاموش ${Date.now().toString(36)}`;
  const tag = Number(php("require_once ABSPATH . 'wp-admin/includes/plugin.php'; " +
                         "deactivate_plugins('lumora-tags/lumora-tags.php'); " +
                         `echo wp_insert_term(${JSON.stringify(name)}, 'post_tag')['term_id'];`));
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(`${base}/wp-admin/plugins.php`);
  await Promise.all([page.waitForNavigation(),
                     page.click('tr[data-slug="lumora-tags"] .activate a')]);
  assert.equal(await page.locator('tr[data-slug="lumora-tags"].active').count(), 1);
  const keyed = php(`global $wpdb; echo $wpdb->get_var("SELECT tag_key FROM {$wpdb->prefix}lumora_tag_keys ` +
                    `WHERE term_id = ${tag}");`);
  assert.equal(keyed, name.replace("ك", "ک"));
  // The lookup an author's panel makes finds it by the key of its Persian spelling.
  const found = await page.evaluate(async (key) => {
    const nonce = await (await fetch("/wp-admin/admin-ajax.php?action=rest-nonce")).text();
    const answer = await fetch(`/wp-json/lumora-tags/v1/spellings?keys[]=${encodeURIComponent(key)}`,
                               { headers: { "X-WP-Nonce": nonce } });
    return answer.json();
  }, name.replace("ك", "ک"));
  assert.deepEqual(found.map((each) => each.id), [tag]);
  assert.deepEqual(errors, []);
  await page.close();
});

test("the panel: rows in order, click, Space and arrows, All by the window's rules", async () => {
  const post = newPost("t");
  const { page, errors } = await openEditor(post);
  assert.equal(await page.getAttribute("html", "dir"), "rtl");
  // The site is Persian: the panel's own words come from the translation it ships.
  const translation = JSON.parse(readFileSync(
    `${site}/wp-content/plugins/lumora-tags/languages/lumora-tags-fa_IR-lumora-tags-panel.json`,
    "utf8"));
  assert.equal(
    (await page.textContent(".lumora-tags-panel .components-panel__body-toggle")).trim(),
    translation.locale_data.messages["Lumora tags"][0]);
  const options = page.locator("#lumora-categories [role=option]");
  assert.equal(await options.count(), 21);
  const names = spawnSync(tool, ["--list"], { encoding: "utf8" }).stdout.trim().split("\n")
    .map((line) => line.split("\t")[3]);
  assert.deepEqual(await options.allTextContents(), names);
  await options.nth(2).click();
  await page.focus("#lumora-categories");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("Space");
  const selected = () => page.$$eval("#lumora-categories [aria-selected=true]",
                                     (rows) => rows.map((row) => row.id));
  assert.deepEqual(await selected(), ["lumora-category-2", "lumora-category-3"]);
  await page.keyboard.press("Space");
  assert.deepEqual(await selected(), ["lumora-category-2"]);
  await page.check("#lumora-all");
  assert.equal((await selected()).length, 21);
  await options.nth(0).click();  // the rows do not move the All box
  assert.equal(await page.isChecked("#lumora-all"), true);
  await page.uncheck("#lumora-all");
  assert.deepEqual(await selected(), []);
  assert.deepEqual(errors, []);
  await page.close();
});

test("Add puts every tag of a long title on the post exactly, after its own (oldest too)", async () => {
  // A title of this test's own from its first word (tags too long for
  // WordPress are cut at the end): the shared site may hold other tests'
  // tags in other spellings, which the panel would rightly put on instead.
  const title = "پنل دانلود نرم‌افزار فتوشاپ ۲۰۲۴ برای ویندوز ۱۱ همراه با آموزش نصب کامل, نسخه & جدید";
  const post = newPost("placeholder", ["برچسب قدیمی"]);
  const { page, errors, requests } = await openEditor(post);
  // The title as typed, not yet saved.
  await (await titleBox(page)).click();
  await page.keyboard.press("Control+A");
  await page.keyboard.type(title);
  await page.click("#lumora-category-1");
  await page.click("#lumora-category-4");
  await page.click("#lumora-add");
  await page.waitForFunction(() => document.querySelector("#lumora-panel [role=status]")?.textContent);
  const expected = profile(title, [1, 4]);
  const status = await page.textContent("#lumora-panel [role=status]");
  assert.match(status, /^[۰-۹]+ /);  // Persian digits
  assert.match(latinDigits(status), new RegExp(`^${expected.length} `));
  // In the editor's Tags panel before saving, and on the post after.
  const tagsPanel = page.locator(".components-panel__body-toggle", { hasText: "برچسب" });
  if ((await tagsPanel.getAttribute("aria-expanded")) === "false") await tagsPanel.click();
  const shown = page.locator(".components-form-token-field__token-text");
  await page.waitForFunction((n) => document.querySelectorAll(
    ".components-form-token-field__token-text").length >= n, expected.length + 1);
  assert.equal(await shown.count(), expected.length + 1);
  await save(page);
  assert.deepEqual(tagsOf(post), folded([...expected, "برچسب قدیمی"]));
  assert.deepEqual(errors, []);
  // Nothing from anywhere else: the editor's frame makes blobs of its own.
  assert.deepEqual(requests.filter((url) => !url.startsWith(base) && !url.startsWith("data:") &&
                                            !url.startsWith(`blob:${base}/`)), []);
  await page.close();
});

test("the window's first and third messages in the panel, and where the focus goes", async () => {
  const post = newPost("");
  const { page, errors } = await openEditor(post);
  const message = (name) => spawnSync(tool, name === "title" ? ["-c", "1", "-t", ""] : ["-t", "x"],
                                      { encoding: "utf8" }).stderr.trim();
  await page.click("#lumora-category-1");
  await page.click("#lumora-add");
  assert.equal(await page.textContent("#lumora-panel [role=alert]"), message("title"));
  assert.ok(await titleHasFocus(page), "the focus is in the post's title");
  await page.keyboard.type("x");
  await page.click("#lumora-category-1");  // none selected now
  await page.click("#lumora-add");
  assert.equal(await page.textContent("#lumora-panel [role=alert]"), message("category"));
  assert.equal(await page.evaluate(() => document.activeElement.id), "lumora-categories");
  assert.deepEqual(tagsOf(post), []);
  assert.deepEqual(errors, []);
  await page.close();
});

test("an accessibility audit of the panel finds nothing serious; a screenshot", async () => {
  const post = newPost("فتوشاپ");
  const { page } = await openEditor(post);
  await page.click("#lumora-category-1");
  const require = createRequire(resolve(here, "package.json"));
  await page.addScriptTag({ path: require.resolve("axe-core/axe.min.js") });
  const result = await page.evaluate(() => window.axe.run("#lumora-panel"));
  const serious = result.violations.filter((v) => ["serious", "critical"].includes(v.impact));
  assert.deepEqual(serious.map((v) => v.id), []);
  await page.click("#lumora-add");
  await page.waitForFunction(() => document.querySelector("#lumora-panel [role=status]")?.textContent);
  const panel = page.locator(".lumora-tags-panel");
  await panel.screenshot({ path: resolve(site, "plugin-panel.png") });
  await page.screenshot({ path: resolve(site, "plugin-editor.png") });
  await page.close();
});

// A browser context signed in as one of the test site's users.
async function signedIn(login) {
  const as = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  const page = await as.newPage();
  await page.goto(`${base}/wp-login.php`);
  await page.fill("#user_login", login);
  await page.fill("#user_pass", `lumora-${login}`);
  await Promise.all([page.waitForNavigation(), page.click("#wp-submit")]);
  await page.close();
  return as;
}
const userId = (login) => Number(php(`echo get_user_by('login', '${login}')->ID;`));
const draftOf = (login, title) =>
  Number(php(`echo wp_insert_post(['post_title' => ${JSON.stringify(title)}, ` +
             `'post_content' => '${content}', 'post_status' => 'draft', ` +
             `'post_author' => ${userId(login)}]);`));
// Add with one row in a post's editor, saved: the panel's status sentence.
async function addAndSave(as, post, row) {
  const { page, errors } = await openEditor(post, as);
  await page.click(`#lumora-category-${row}`);
  await page.click("#lumora-add");
  await page.waitForFunction(() => document.querySelector("#lumora-panel [role=status]")?.textContent);
  const status = latinDigits(await page.textContent("#lumora-panel [role=status]"));
  await save(page);
  assert.deepEqual(errors, []);
  await page.close();
  return status;
}

test("every role puts the tags on; a contributor, who may not make tags here, gets those the site has", async () => {
  const title = "آموزش نقش‌های وردپرس";
  const expected = profile(title, [9]);
  // One of the tags is on the site already. The contributor goes first,
  // before the others make the rest.
  php(`wp_insert_term(${JSON.stringify(expected[3])}, 'post_tag');`);
  for (const role of ["contributor", "author", "editor", "admin"]) {
    const as = role === "admin" ? context : await signedIn(role);
    const post = draftOf(role, title);
    const status = await addAndSave(as, post, 9);
    if (role === "contributor") {
      assert.deepEqual(tagsOf(post), folded([expected[3]]), role);
      // "... N تگ ساخته نشد."
      assert.match(status, new RegExp(`${expected.length - 1} [^0-9]+$`), role);
    } else {
      assert.deepEqual(tagsOf(post), folded(expected), role);
    }
    if (as !== context) await as.close();
  }
});

test("the classic edit screen: the same panel, Add fills the Tags box, and WordPress's form saves the tags (oldest too)", async () => {
  php("update_option('lumora_test_classic_editor', 1);");
  const title = "ویرایشگر کلاسیک وردپرس";
  const post = newPost(title, ["برچسب خود نوشته"]);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(`${base}/wp-admin/post.php?post=${post}&action=edit`);
  await page.waitForSelector("#lumora-tags-box #lumora-panel #lumora-add");
  assert.equal(await page.$(".block-editor"), null);
  // The window's first message when the title box is empty.
  await page.fill("#title", "");
  await page.click("#lumora-category-2");
  await page.click("#lumora-add");
  assert.equal(await page.textContent("#lumora-panel [role=alert]"),
               spawnSync(tool, ["-c", "1", "-t", ""], { encoding: "utf8" }).stderr.trim());
  assert.equal(await page.evaluate(() => document.activeElement.id), "title");
  await page.fill("#title", title);
  await page.click("#lumora-add");
  await page.waitForFunction(() => document.querySelector("#lumora-panel [role=status]")?.textContent);
  const expected = profile(title, [2]);
  assert.match(latinDigits(await page.textContent("#lumora-panel [role=status]")),
               new RegExp(`^${expected.length} `));
  await Promise.all([page.waitForNavigation(), page.click("#save-post")]);
  assert.deepEqual(tagsOf(post), folded([...expected, "برچسب خود نوشته"]));
  assert.deepEqual(errors, []);
  await page.close();
  php("delete_option('lumora_test_classic_editor');");
});

test("the Posts list's bulk action tags a dozen posts one by one, one failing, with a progress bar (oldest too)", async () => {
  const titles = Array.from({ length: 12 }, (_, k) => (k === 5 ? "" : `مجموعه نوشته ${k + 1}`));
  const posts = titles.map((title) => newPost(title));
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(`${base}/wp-admin/edit.php?post_type=post`);  // the newest 20: these among them
  for (const post of posts) await page.check(`#cb-select-${post}`);
  await page.selectOption("#bulk-action-selector-top", "lumora-tags");
  await page.click("#doaction");
  await page.waitForSelector("#lumora-bulk[open] #lumora-bulk-run");
  assert.equal(await page.locator("#lumora-bulk-categories [role=option]").count(), 21);
  assert.equal(await page.getAttribute("#lumora-bulk-progress", "aria-valuemax"), "12");
  await page.click("#lumora-bulk-category-1");
  await page.click("#lumora-bulk-run");
  await page.waitForFunction(() => document.querySelector("#lumora-bulk-progress")
    .getAttribute("aria-valuenow") === "12", null, { timeout: 120000 });
  await page.waitForFunction(() => document.querySelector("#lumora-bulk [role=status]")?.textContent);
  // In the admin's Persian and its digits; the post that failed, with its
  // title and why, isolated from the sentence around it.
  const outcome = await page.textContent("#lumora-bulk [role=status]");
  assert.match(outcome, /^۱۱ از ۱۲ نوشته تگ گرفت\. تگ نگرفت: /);
  const message = spawnSync(tool, ["-c", "1", "-t", ""], { encoding: "utf8" }).stderr.trim();
  assert.ok(outcome.includes(`: \u2068نوشته ${persianDigits(posts[5])} «\u2068`), outcome);
  assert.ok(outcome.endsWith(`\u2069»: \u2068${message}\u2069\u2069`), outcome);
  posts.forEach((post, k) => {
    assert.deepEqual(tagsOf(post), k === 5 ? [] : folded(profile(titles[k], [1])), titles[k]);
  });
  assert.deepEqual(errors, []);
  await page.close();
});

// Posts saved by an author, whose titles WordPress keeps with "&", "<",
// ">" as entities: tagged by the bulk action as lumora-tags tags the same
// titles; and a tag an editor puts on one of them while its tags are being
// made stays on.
test("the bulk action reads titles as their authors see them, and keeps a tag put on meanwhile", async () => {
  const titles = ["Tom & Jerry 3", "a<b and c", "\"Quoted\" titles"];
  const author = userId("author");
  const posts = titles.map((title) => Number(php(
    `wp_set_current_user(${author}); echo wp_insert_post(['post_title' => ${JSON.stringify(title)}, ` +
    `'post_content' => '${content}', 'post_status' => 'draft']);`)));
  for (const k of [0, 1]) {
    assert.notEqual(php(`echo get_post(${posts[k]})->post_title;`), titles[k], "no entity to read");
  }
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  // The first batch of tags made for the first post: an editor puts a tag
  // on that post first.
  let meanwhile = false;
  await page.route("**/batch/v1**", async (route) => {
    if (!meanwhile) {
      meanwhile = true;
      php(`wp_set_post_tags(${posts[0]}, ['put on meanwhile'], true);`);
    }
    await route.continue();
  });
  assert.equal(await bulkTag(page, posts), "۳ از ۳ نوشته تگ گرفت.");
  assert.ok(meanwhile, "no tag was made");
  posts.forEach((post, k) => {
    const expected = profile(titles[k], [1]);
    assert.ok(!expected.some((name) => name.includes("amp;") || name.includes("lt;")), titles[k]);
    assert.deepEqual(tagsOf(post), folded([...expected, ...(k === 0 ? ["put on meanwhile"] : [])]),
                     titles[k]);
  });
  assert.deepEqual(errors, []);
  await page.close();
});

// A keyword that gives "Café Lumora" where the site has "Cafe Lumora": the
// same tag to WordPress (one slug), put on, and no second one made.
test("the panel puts on the tag the site has under an accent variant and makes none", async () => {
  php("update_option('lumora_tags_keywords', \"category,keyword\\nsport,Café\\n\");");
  try {
    php("wp_insert_term('Cafe Lumora', 'post_tag');");
    const terms = () =>
      Number(php("echo wp_count_terms(['taxonomy' => 'post_tag', 'hide_empty' => false]);"));
    const before = terms();
    const post = newPost("Lumora");
    const { page, errors } = await openEditor(post);
    await page.click("#lumora-category-0");
    await page.click("#lumora-add");
    await page.waitForFunction(() => document.querySelector("#lumora-panel [role=status]")?.textContent);
    await save(page);
    assert.deepEqual(tagsOf(post), ["cafe lumora"]);
    assert.equal(terms(), before);
    assert.deepEqual(errors, []);
    await page.close();
  } finally {
    // The tests after this one use the built-in list.
    php("delete_option('lumora_tags_keywords');");
  }
});

test("the panel puts on the tag the site has in another spelling, makes none, and says so", async () => {
  php("update_option('lumora_tags_keywords', \"category,keyword\\nbooks,کتاب {title}\\n\");");
  try {
    const theirs = Number(php("$name = 'كتاب ویندوز ١٠'; " +
                              "echo (term_exists($name, 'post_tag') ?: wp_insert_term($name, 'post_tag'))['term_id'];"));
    const terms = () =>
      Number(php("echo wp_count_terms(['taxonomy' => 'post_tag', 'hide_empty' => false]);"));
    const before = terms();
    const post = newPost("ویندوز ۱۰");
    const { page, errors } = await openEditor(post);
    await page.click("#lumora-category-0");
    await page.click("#lumora-add");
    await page.waitForFunction(() => document.querySelector("#lumora-panel [role=status]")?.textContent);
    assert.match(await page.textContent("#lumora-panel [role=status]"), /نوشتار دیگری/);
    await save(page);
    const ids = JSON.parse(php(`clean_object_term_cache(${post}, 'post'); ` +
                               `echo json_encode(wp_get_post_tags(${post}, ['fields' => 'ids']));`));
    assert.deepEqual(ids.map(Number), [theirs]);
    assert.equal(terms(), before);
    assert.deepEqual(errors, []);
    await page.close();
  } finally {
    php("delete_option('lumora_tags_keywords');");
  }
});

// Sends a settings form with these fields (form-encoded, any bytes) in
// place of what its inputs hold, as a script past the browser's checks
// would, and opens the page that the site's answer leads to.
async function sendPast(page, form, fields) {
  const hidden = new URLSearchParams(await page.$$eval(`${form} input[type=hidden]`,
    (inputs) => inputs.map((input) => [input.name, input.value])));
  const sent = await page.request.post(`${base}/wp-admin/options.php`, {
    data: `${hidden}&${fields}`, maxRedirects: 0,
    headers: { "Content-Type": "application/x-www-form-urlencoded" } });
  assert.equal(sent.status(), 302);
  await page.goto(new URL(sent.headers().location, base).href);
}

test("at most N tags a post and only the site's own tags, set on the settings page, hold in an author's panel", async () => {
  const settingsPage = `${base}/wp-admin/options-general.php?page=lumora-tags`;
  const option = (name) => php(`echo get_option('${name}', '');`);
  const admin = await context.newPage();
  await admin.goto(settingsPage);
  // The browser refuses a number below 1, and so does the site when sent one.
  await admin.fill("#lumora-max-tags", "0");
  assert.equal(await admin.$eval("#lumora-max-tags", (box) => box.validity.valid), false);
  for (const most of ["0", "-1", "1e3", "99999999999"]) {
    await sendPast(admin, "form:has(#lumora-max-tags)", `lumora_tags_max_tags=${encodeURIComponent(most)}`);
    assert.equal(await admin.locator("#setting-error-lumora-number.notice-error").count(), 1, most);
    assert.equal(option("lumora_tags_max_tags"), "", most);
  }
  await admin.fill("#lumora-max-tags", "2");
  await admin.check("#lumora-existing-only");
  await Promise.all([admin.waitForNavigation(), admin.click("#lumora-settings-save")]);
  assert.equal(await admin.locator(".notice-success").count(), 1);
  assert.equal(option("lumora_tags_max_tags"), "2");
  assert.equal(option("lumora_tags_existing_only"), "1");

  const title = "فهرست برچسب‌های گزیده";
  const expected = profile(title, [9]);
  for (const k of [1, 4, 6]) php(`wp_insert_term(${JSON.stringify(expected[k])}, 'post_tag');`);
  const author = await signedIn("author");
  const post = draftOf("author", title);
  const status = await addAndSave(author, post, 9);
  // The site's own first, then the first two of those.
  assert.deepEqual(tagsOf(post), folded([expected[1], expected[4]]));
  assert.match(status, new RegExp(`${expected.length - 3} [^0-9]+$`));
  // None made: of the tags this title gives, the site still has the three.
  assert.equal(php(`echo count(array_filter(${JSON.stringify(expected)}, ` +
                   "fn($name) => term_exists($name, 'post_tag')));"), "3");
  await author.close();

  // Back to no limit (0), making tags.
  await admin.fill("#lumora-max-tags", "");
  await admin.uncheck("#lumora-existing-only");
  await Promise.all([admin.waitForNavigation(), admin.click("#lumora-settings-save")]);
  assert.equal(option("lumora_tags_max_tags") + option("lumora_tags_existing_only"), "0");
  await admin.close();
});

test("the site's keyword list: checked by the core on the settings page, refused to an author, used in every author's panel", async () => {
  const folder = mkdtempSync(join(tmpdir(), "lumora-site-keywords-"));
  const file = (name, text) => {
    const path = join(folder, name);
    writeFileSync(path, text);
    return path;
  };
  const cooking = file("cooking.csv", "category;keyword;english\r\n" +
                       "آشپزی;طرز تهیه {title} خانگی;cooking\r\nآشپزی;دستور پخت;\r\n" +
                       "کتاب;دانلود کتاب;books\r\n");
  const option = () => php("echo get_option('lumora_tags_keywords', '');");
  const settingsPage = `${base}/wp-admin/options-general.php?page=lumora-tags`;
  const admin = await context.newPage();
  await admin.goto(settingsPage);
  const choose = async (path) => {
    const [chooser] = await Promise.all([admin.waitForEvent("filechooser"),
                                         admin.click("#lumora-keywords-file")]);
    await chooser.setFiles(path);
  };
  // The page's own words are Persian in a Persian admin.
  for (const heading of await admin.locator("#lumora-settings h2").allTextContents()) {
    assert.match(heading, /[\u0600-\u06FF]/, heading);
  }
  // A problem, by row and column, in the admin's Persian; nothing is saved.
  await choose(file("bad.csv", "category,keyword\nبازی,دانلود %title%\n"));
  await admin.waitForFunction(() => document.querySelector("#lumora-settings [role=alert]").textContent);
  assert.match(await admin.textContent("#lumora-settings [role=alert]"),
               /^bad\.csv: سطر ۲، ستون ۲: جای‌نگهدار ناشناخته در «دانلود %title%»/);
  assert.equal(await admin.isDisabled("#lumora-keywords-save"), true);
  assert.equal(option(), "");
  // The encoding a file was read in is named.
  await choose(file("windows.csv", Buffer.concat([Buffer.from("category,keyword\r\n"),
                                                  Buffer.from([0xC8, 0xC7, 0xD2, 0xED]),
                                                  Buffer.from(",a\r\n")])));
  await admin.waitForFunction(() => !document.querySelector("#lumora-keywords-save").disabled);
  assert.match(await admin.textContent("#lumora-settings [role=status]"), /windows\.csv.*Windows-1256/);
  // A list that reads is kept as the core writes it.
  await choose(cooking);
  await admin.waitForFunction(() => !document.querySelector("#lumora-keywords-save").disabled);
  await Promise.all([admin.waitForNavigation(), admin.click("#lumora-keywords-save")]);
  assert.equal(await admin.locator("#setting-error-lumora-saved.notice-success").count(), 1);
  // As lumora-tags writes it (WordPress's settings form trims the end).
  const written = spawnSync(tool, ["--keywords", cooking, "--list", "--format=csv"],
                            { encoding: "utf8" }).stdout.trimEnd();
  assert.equal(option(), written);
  // The server holds what is sent to the core's limit, whatever the script
  // did: a list one byte over it is refused and the stored one stays.
  await admin.evaluate(() => {
    document.querySelector("#lumora-keywords-text").value = "a".repeat((4 << 20) + 1);
    document.querySelector("#lumora-keywords-save").disabled = false;
  });
  await Promise.all([admin.waitForNavigation(), admin.click("#lumora-keywords-save")]);
  assert.equal(await admin.locator("#setting-error-lumora-large.notice-error").count(), 1);
  assert.equal(option(), written);
  // Nor does it keep what is not UTF-8, or not text at all.
  for (const fields of ["lumora_tags_keywords=a%FF%0Ab", "lumora_tags_keywords%5B%5D=a"]) {
    await sendPast(admin, "form:has(#lumora-keywords-text)", fields);
    assert.equal(await admin.locator("#setting-error-lumora-refused.notice-error").count(), 1);
    assert.equal(option(), written);
  }

  // An author (the test site has one) may not reach the page nor save, and
  // sees the site's list.
  const authorContext = await signedIn("author");
  const login = await authorContext.newPage();
  const refused = await login.goto(settingsPage);
  assert.equal(refused.status(), 403);
  assert.equal(await login.$("#lumora-settings"), null);
  const posted = await login.request.post(`${base}/wp-admin/options.php`, {
    form: { option_page: "lumora_tags_keywords", action: "update", lumora_tags_keywords: "" } });
  assert.equal(posted.status(), 403);
  assert.equal(option(), written);
  await login.close();
  const post = draftOf("author", "کیک");
  const { page, errors } = await openEditor(post, authorContext);
  const rows = spawnSync(tool, ["--keywords", cooking, "--list"], { encoding: "utf8" }).stdout
    .trim().split("\n").map((line) => line.split("\t")[3]);
  assert.deepEqual(await page.locator("#lumora-categories [role=option]").allTextContents(), rows);
  await page.check("#lumora-all");
  await page.click("#lumora-add");
  await page.waitForFunction(() => document.querySelector("#lumora-panel [role=status]")?.textContent);
  await save(page);
  const expected = JSON.parse(spawnSync(tool, ["--keywords", cooking, "--for=wordpress",
                                               "--format=json", "--all", "--title=کیک"],
                                        { encoding: "utf8" }).stdout);
  assert.deepEqual(tagsOf(post), folded(expected));
  assert.deepEqual(errors, []);
  await authorContext.close();

  // The built-in list again; then the site's list once more, which
  // uninstalling must take out.
  await admin.goto(settingsPage);
  await Promise.all([admin.waitForNavigation(), admin.click("#lumora-keywords-builtin")]);
  assert.equal(option(), "");
  const { page: editor } = await openEditor(newPost("t"));
  assert.equal(await editor.locator("#lumora-categories [role=option]").count(), 21);
  await editor.close();
  await choose(cooking);
  await admin.waitForFunction(() => !document.querySelector("#lumora-keywords-save").disabled);
  await Promise.all([admin.waitForNavigation(), admin.click("#lumora-keywords-save")]);
  assert.equal(option(), written);
  // A stored list over the limit (as an earlier version could keep) is
  // named on the settings page and sent to no one's screen.
  php(`update_option('lumora_tags_keywords', "category,keyword\\n" . str_repeat('a', 4 << 20));`);
  try {
    await admin.goto(settingsPage);
    assert.notEqual((await admin.textContent("#lumora-settings [role=alert]")).trim(), "");
    assert.equal(await admin.evaluate(() => window.lumoraTags.keywords), "");
  } finally {
    php(`update_option('lumora_tags_keywords', ${JSON.stringify(written)});`);
  }
  await admin.close();
});

// Keywords that would end a script or open a comment, stored as the site's
// list: every screen that carries the list still works, and shows them as
// text.
test("keywords that would end a script or open a comment reach every screen as text", async () => {
  const name = "<!--<script>";
  const list = `category,keyword\n"${name}","</script><script>document.title='x'</script>"\n`;
  const before = php("echo get_option('lumora_tags_keywords', '');");
  php(`update_option('lumora_tags_keywords', ${JSON.stringify(list)});`);
  const page = await context.newPage();
  try {
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    const carried = () => page.evaluate(() => window.lumoraTags?.keywords);
    await page.goto(`${base}/wp-admin/edit.php?post_type=post`);
    assert.equal(await carried(), list, "the Posts list");
    assert.equal(await page.locator("#lumora-bulk").count(), 1, "the Posts list");
    await page.goto(`${base}/wp-admin/options-general.php?page=lumora-tags`);
    assert.equal(await carried(), list, "the settings page");
    php("update_option('lumora_test_classic_editor', 1);");
    await page.goto(`${base}/wp-admin/post.php?post=${newPost("t")}&action=edit`);
    await page.waitForSelector("#lumora-tags-box #lumora-category-0");
    assert.equal(await page.textContent("#lumora-category-0"), name, "the classic editor");
    php("delete_option('lumora_test_classic_editor');");
    const { page: editor, errors: editorErrors } = await openEditor(newPost("t"));
    assert.equal(await editor.textContent("#lumora-category-0"), name, "the block editor");
    await editor.close();
    assert.deepEqual([...errors, ...editorErrors], []);
  } finally {
    await page.close();
    php(`delete_option('lumora_test_classic_editor'); ` +
        `update_option('lumora_tags_keywords', ${JSON.stringify(before)});`);
  }
});

// Tools, Lumora duplicate tags: the groups as the core finds them, the
// kept tag the user's choice, the checked groups merged through the site.
test("the Tools page lists the site's groups of the same tag and merges the checked ones (oldest too)", async () => {
  const mark = `لوموراابزار ${Date.now().toString(36)}`;
  const made = JSON.parse(php(`$ids = []; foreach (['كتاب', 'کتاب', 'بازي', 'بازی', 'بازیکن', 'بازی کن'] as $n) ` +
                              `$ids[] = wp_insert_term("$n ${mark}", 'post_tag')['term_id']; echo json_encode($ids);`));
  const [kafArabic, kafPersian, yehArabic, yehPersian, player, play] = made;
  const post = (tags, status) => Number(php(
    `$p = wp_insert_post(['post_title' => 't', 'post_status' => '${status}', 'post_content' => 'x']); ` +
    `wp_set_post_terms($p, ${JSON.stringify(tags)}, 'post_tag'); echo $p;`));
  const first = post([kafArabic, player], "publish");
  const second = post([kafArabic, yehArabic, play], "draft");
  const third = post([kafPersian, yehPersian], "publish");
  const fourth = post([kafArabic], "publish");
  // Every other spelling people type, and a near miss, on a scheduled post.
  const more = JSON.parse(php(
    "$groups = []; foreach ([['می‌خواهم', 'می خواهم'], ['ویندوز ۱۰', 'ویندوز ١٠', 'ویندوز 10'], " +
    "['کُتُب', 'کتب'], ['کتـــابخانه', 'کتابخانه'], ['خانۀ', 'خانهٔ'], ['سیب'], ['سبب']] as $names) { " +
    `$ids = []; foreach ($names as $n) $ids[] = wp_insert_term("$n ${mark}", 'post_tag')['term_id']; ` +
    "$groups[] = $ids; } echo json_encode($groups);"));
  const scheduled = Number(php(
    "$p = wp_insert_post(['post_title' => 't', 'post_status' => 'future', 'post_content' => 'x', " +
    "'post_date' => gmdate('Y-m-d H:i:s', time() + 30 * 86400)]); " +
    `wp_set_post_terms($p, ${JSON.stringify(more.flat())}, 'post_tag'); echo $p;`));
  const slugOf = (id) => php(`echo get_term(${id}, 'post_tag')->slug;`);
  const yehSlug = slugOf(yehArabic);
  const page = await context.newPage();
  try {
    await page.goto(`${base}/wp-admin/tools.php?page=lumora-duplicates`);
    const idle = () => page.waitForFunction(
      () => document.querySelector("#lumora-duplicates")?.getAttribute("aria-busy") === "false");
    await idle();
    // Every other group of the shared site left as it is.
    const rowOf = (id) => page.locator("#lumora-duplicates tbody tr", {
      has: page.locator(`input[type=radio][value="${id}"]`) });
    for (const box of await page.locator('input[name="lumora-group[]"]').all()) await box.uncheck();
    // The core's choice: the kaf group's tag on most published posts
    // (Arabic kaf, two); the yeh group ties, so Persian letters.
    assert.equal(await rowOf(kafArabic).locator("input[type=radio]:checked").getAttribute("value"),
                 String(kafArabic));
    assert.equal(await rowOf(yehPersian).locator("input[type=radio]:checked").getAttribute("value"),
                 String(yehPersian));
    assert.equal(await rowOf(player).count(), 0);  // the near miss is no group
    for (const group of more) {
      if (group.length === 1) assert.equal(await rowOf(group[0]).count(), 0);  // apart
      else await rowOf(group[0]).locator('input[name="lumora-group[]"]').check();
    }
    // In Persian in a Persian admin: the page's frame (PHP) and its words.
    assert.match(await page.textContent("#lumora-tools h1"), /[\u0600-\u06FF]/);
    assert.match(await page.textContent("#lumora-duplicates-about"), /[\u0600-\u06FF]/);
    // The user keeps the Persian kaf instead.
    await rowOf(kafArabic).locator(`input[type=radio][value="${kafPersian}"]`).check();
    await rowOf(kafArabic).locator('input[name="lumora-group[]"]').check();
    await rowOf(yehPersian).locator('input[name="lumora-group[]"]').check();
    await page.click("#lumora-merge");
    await page.waitForFunction(
      () => document.querySelector("#lumora-duplicates").getAttribute("aria-busy") === "true");
    await idle();
    const bar = page.locator("#lumora-merge-progress");
    assert.equal(await bar.getAttribute("role"), "progressbar");
    assert.equal(await bar.getAttribute("aria-valuenow"), await bar.getAttribute("aria-valuemax"));
    assert.match(await page.textContent("#lumora-duplicates-status"), /[\u0600-\u06FF]/);
    const ids = (p) => JSON.parse(php(`clean_object_term_cache(${p}, 'post'); ` +
                                      `echo json_encode(wp_get_post_tags(${p}, ['fields' => 'ids']));`)).map(Number).sort();
    const sorted = (list) => [...list].sort();
    assert.deepEqual(ids(first), sorted([kafPersian, player]));
    assert.deepEqual(ids(second), sorted([kafPersian, yehPersian, play]));
    assert.deepEqual(ids(third), sorted([kafPersian, yehPersian]));
    assert.deepEqual(ids(fourth), [kafPersian]);
    const gone = (id) => php(`clean_term_cache(${id}, 'post_tag'); echo get_term(${id}, 'post_tag') ? 'here' : 'gone';`);
    assert.equal(gone(kafArabic), "gone");
    assert.equal(gone(yehArabic), "gone");
    assert.equal(gone(player), "here");
    // One spelling of each group left, the one on the scheduled post.
    const onScheduled = ids(scheduled);
    for (const group of more) {
      const left = group.filter((id) => gone(id) === "here");
      assert.equal(left.length, 1, JSON.stringify(group));
      assert.ok(onScheduled.includes(left[0]), JSON.stringify(group));
    }
    // The merged tag's old address leads to the kept tag's.
    const answer = await fetch(`${base}/tag/${yehSlug}/`, { redirect: "manual" });
    assert.equal(answer.status, 301);
    assert.equal(answer.headers.get("location"), php(`echo get_term_link(${yehPersian}, 'post_tag');`));
    // An author may not open the page.
    const authorContext = await signedIn("author");
    const refused = await (await authorContext.newPage()).goto(`${base}/wp-admin/tools.php?page=lumora-duplicates`);
    assert.equal(refused.status(), 403);
    await authorContext.close();
  } finally {
    await page.close();
  }
});

// Merging from the Tools page never takes a tag's meaning off anything: a
// group of two spellings on posts of every type and status, of another
// author and one no one may edit; then a group whose kept tag another user
// deletes after the page listed it.
test("the Tools page merges posts of every type and status, and leaves whole what it may not change", async () => {
  const mark = `ادغام‌ابزار ${Date.now().toString(36)}`;
  const group = (word) => JSON.parse(php(
    `echo json_encode([wp_insert_term("ک${word} ${mark}", 'post_tag')['term_id'], ` +
    `wp_insert_term("ك${word} ${mark}", 'post_tag')['term_id']]);`));
  const post = (tags, status = "publish", type = "post", author = "admin") => Number(php(
    `$p = wp_insert_post(['post_title' => 't', 'post_content' => 'x', 'post_type' => '${type}', ` +
    `'post_status' => '${status === "trash" ? "publish" : status}', ` +
    `'post_author' => get_user_by('login', '${author}')->ID]); ` +
    `wp_set_post_terms($p, ${JSON.stringify(tags)}, 'post_tag'); ` +
    `${status === "trash" ? "wp_trash_post($p); " : ""}echo $p;`));
  const ids = (p) => JSON.parse(php(
    `global $wpdb; echo json_encode(array_map('intval', $wpdb->get_col("SELECT tt.term_id FROM ` +
    `$wpdb->term_relationships r JOIN $wpdb->term_taxonomy tt USING (term_taxonomy_id) ` +
    `WHERE r.object_id = ${p} AND tt.taxonomy = 'post_tag'")));`));
  const exists = (id) => php(`clean_term_cache(${id}, 'post_tag'); echo get_term(${id}, 'post_tag') ? 1 : 0;`) === "1";
  // Checks this group alone on the page, keeps the core's choice, merges.
  async function merge(page, kept) {
    await page.goto(`${base}/wp-admin/tools.php?page=lumora-duplicates`);
    const idle = () => page.waitForFunction(
      () => document.querySelector("#lumora-duplicates")?.getAttribute("aria-busy") === "false");
    await idle();
    for (const box of await page.locator('input[name="lumora-group[]"]').all()) await box.uncheck();
    const row = page.locator("#lumora-duplicates tbody tr", {
      has: page.locator(`input[type=radio][value="${kept}"]`) });
    assert.equal(await row.locator("input[type=radio]:checked").getAttribute("value"), String(kept));
    await row.locator('input[name="lumora-group[]"]').check();
    return async () => {
      await page.click("#lumora-merge");
      await page.waitForFunction(
        () => document.querySelector("#lumora-duplicates").getAttribute("aria-busy") === "true");
      await idle();
      return page.textContent("#lumora-duplicates-status");
    };
  }
  const page = await context.newPage();
  try {
    const [kept, merged] = group("تاب");
    for (let i = 0; i < 6; i++) post([kept]);
    const moved = [post([merged]), post([merged], "trash"), post([merged], "publish", "lumora_book"),
                   post([merged], "private", "post", "author"), post([merged], "pending", "post", "author")];
    const left = [post([merged], "publish", "lumora_note"), post([merged], "lumora_hidden"),
                  post([merged])];
    php(`update_option('lumora_test_uneditable', ${left[2]});`);
    const status = await (await merge(page, kept))();
    php("delete_option('lumora_test_uneditable');");
    for (const p of moved) assert.deepEqual(ids(p), [kept], `post ${p}`);
    for (const p of left) assert.deepEqual(ids(p), [merged], `post ${p}`);
    assert.ok(exists(merged));
    for (const p of left) assert.ok(status.includes(`${p} (`), status);

    // The kept tag deleted by another user once the page listed it.
    const [gone, stays] = group("باب");
    post([gone]);
    const carriers = [post([stays]), post([stays], "draft")];
    const go = await merge(page, gone);
    php(`wp_delete_term(${gone}, 'post_tag');`);
    await go();
    for (const p of carriers) assert.deepEqual(ids(p), [stays], `post ${p}`);
    assert.ok(exists(stays));
    php(`foreach (${JSON.stringify(left)} as $p) wp_delete_post($p, true);`);
  } finally {
    php("delete_option('lumora_test_uneditable');");
    await page.close();
  }
});

// Every word the plugin shows on a screen, in its text and its labels, with
// the names that stay Latin taken out: what is left must hold no Latin
// letter, so a string the translation misses shows. The category names
// are the keyword list's, not the plugin's words.
async function latinWordsIn(page, selector) {
  const shown = await page.$$eval(selector, (regions) => regions.map((region) => {
    const words = region.cloneNode(true);
    // Category names and tag names (each isolated in a bdi, a tag's as
    // "NAME (id, posts)", and named in a label too) and a list's rows are
    // the site's data.
    const names = [...words.querySelectorAll("bdi")].map(({ textContent: text }) =>
      text.includes(" (") ? text.slice(0, text.lastIndexOf(" (")) : text);
    for (const data of words.querySelectorAll("[role=option], option, bdi")) data.remove();
    return [
      words.textContent,
      ...[words, ...words.querySelectorAll("*")].flatMap((element) =>
        ["aria-label", "title", "placeholder"].map((name) =>
          names.reduce((label, data) => label.replaceAll(data, ""), element.getAttribute(name) ?? ""))),
    ].join(" ");
  }).join(" "));
  assert.match(shown, /[\u0600-\u06FF]/, selector);
  return shown.replace(/Lumora|CSV|UTF-8|UTF-16|Windows-1256|\{title\}|[\w-]+\.csv/g, "")
    .match(/[A-Za-z]+/g) ?? [];
}

// What the core says of the site, in the admin's language: a post the site
// will not give the user, in the bulk dialog, with the site's own words kept
// as it said them, isolated within the Persian sentence.
test("in a Persian admin the bulk dialog says in Persian why the site refused a post (oldest too)", async () => {
  const posts = [newPost("نوشته پذیرفته"), newPost("نوشته قفل")];
  php(`update_option('lumora_test_uneditable', ${posts[1]});`);
  const page = await context.newPage();
  try {
    // The list shows no box for a post no one may edit: it is chosen as a
    // script past the list would.
    const outcome = await bulkTag(page, [posts[0]], () => page.evaluate((post) => {
      const box = document.querySelector("input[name='post[]']").cloneNode();
      box.value = String(post);
      box.checked = true;
      document.querySelector("#the-list").append(box);
    }, posts[1]));
    assert.match(outcome, /^۱ از ۲ نوشته تگ گرفت\. /, outcome);
    assert.ok(outcome.includes("سایت آن را نداد (\u2068HTTP 403 rest_forbidden_context: "), outcome);
    assert.ok(!/would not give|must be able/.test(outcome), outcome);
  } finally {
    php("delete_option('lumora_test_uneditable');");
    await page.close();
  }
});

test("in a Persian admin every word of the plugin is Persian: settings, classic box, bulk dialog, block panel, Tools", async () => {
  const page = await context.newPage();
  const keywords = php("echo get_option('lumora_tags_keywords', '');");
  try {
    // The settings page, a list read and its notice once saved.
    await page.goto(`${base}/wp-admin/options-general.php?page=lumora-tags`);
    assert.deepEqual(await latinWordsIn(page, "#lumora-settings"), []);
    const list = join(mkdtempSync(join(tmpdir(), "lumora-persian-")), "list.csv");
    writeFileSync(list, "category,keyword\nبازی,دانلود {title}\n");
    const [chooser] = await Promise.all([page.waitForEvent("filechooser"),
                                         page.click("#lumora-keywords-file")]);
    await chooser.setFiles(list);
    await page.waitForFunction(() => !document.querySelector("#lumora-keywords-save").disabled);
    assert.deepEqual(await latinWordsIn(page, "#lumora-settings-status"), []);
    await Promise.all([page.waitForNavigation(), page.click("#lumora-keywords-save")]);
    assert.deepEqual(await latinWordsIn(page, ".settings-error p"), []);  // WordPress's own dismiss button aside
    await sendPast(page, "form:has(#lumora-max-tags)", "lumora_tags_max_tags=x");
    assert.deepEqual(await latinWordsIn(page, ".settings-error p"), []);  // WordPress's own dismiss button aside
    php(`update_option('lumora_tags_keywords', ${JSON.stringify(keywords)});`);

    // The Posts list's bulk action and its dialog, one post tagged and one not.
    const posts = [newPost("نوشته فارسی"), newPost("")];
    await bulkTag(page, posts, async () => assert.deepEqual(
      await latinWordsIn(page, '#bulk-action-selector-top option[value="lumora-tags"]'), []));
    assert.deepEqual(await latinWordsIn(page, "#lumora-bulk"), []);

    // The classic edit screen's box, after Add.
    php("update_option('lumora_test_classic_editor', 1);");
    try {
      await page.goto(`${base}/wp-admin/post.php?post=${posts[0]}&action=edit`);
      await page.click("#lumora-category-1");
      await page.click("#lumora-add");
      await page.waitForFunction(() => document.querySelector("#lumora-panel [role=status]")?.textContent);
      // The box's title and what is in it; WordPress's own buttons aside.
      assert.deepEqual(await latinWordsIn(page, "#lumora-tags-box .hndle, #lumora-tags-box .inside"), []);
    } finally {
      php("delete_option('lumora_test_classic_editor');");
    }

    // The Tools page, its groups listed.
    await page.goto(`${base}/wp-admin/tools.php?page=lumora-duplicates`);
    await page.waitForFunction(
      () => document.querySelector("#lumora-duplicates")?.getAttribute("aria-busy") === "false");
    assert.deepEqual(await latinWordsIn(page, "#lumora-tools"), []);
  } finally {
    await page.close();
  }

  // The block editor's panel, after Add; the editor's own chrome aside.
  const { page: editor, errors } = await openEditor(newPost("نوشته فارسی"));
  await editor.click("#lumora-category-1");
  await editor.click("#lumora-add");
  await editor.waitForFunction(() => document.querySelector("#lumora-panel [role=status]")?.textContent);
  assert.deepEqual(await latinWordsIn(editor, ".lumora-tags-panel"), []);
  assert.deepEqual(errors, []);
  await editor.close();
});

// Settings, Lumora's category map: each editor starts with the rows of the
// post's categories ticked (the map's default for a post of none of them);
// tagging on publish is switched on there; and the Tools page has the site
// tag its old posts, followed by a progress bar while the cron works.
test("the category map ticks a post's rows in every editor; the Tools page tags old posts", async () => {
  const category = Number(php(
    `echo wp_insert_term('دسته نقشه ${Date.now().toString(36)}', 'category')['term_id'];`));
  // The built-in list's rows, whatever list the tests before left.
  const list = Buffer.from(php("echo json_encode([get_option('lumora_tags_keywords', ''), " +
                               "get_option('lumora_tags_rows', null)]);")).toString("base64");
  php("update_option('lumora_tags_keywords', '');");
  const page = await context.newPage();
  try {
    await page.goto(`${base}/wp-admin/options-general.php?page=lumora-tags`);
    await page.selectOption(`#lumora-category-rows-${category}`, ["1", "4"]);
    await page.selectOption("#lumora-default-rows", ["6"]);
    await page.check("#lumora-auto");
    await Promise.all([page.waitForNavigation(), page.click("#lumora-tagging-save")]);
    assert.deepEqual(JSON.parse(php(`echo json_encode([get_option('lumora_tags_category_rows')[${category}], ` +
                                    "get_option('lumora_tags_default_rows'), get_option('lumora_tags_auto')]);")),
                     [[1, 4], [6], "1"]);
    const inCategory = Number(php(`echo wp_insert_post(['post_title' => 'نقشه', 'post_status' => 'draft', ` +
                                  `'post_content' => '${content}', 'post_category' => [${category}]]);`));
    const ticked = (prefix) => page.$$eval(`[id^="${prefix}-category-"][aria-selected=true]`,
                                           (rows) => rows.map((row) => Number(row.id.split("-").pop())));
    const { page: editor } = await openEditor(inCategory);
    await editor.waitForSelector("#lumora-category-4[aria-selected=true]");
    assert.deepEqual(await editor.$$eval("#lumora-categories [aria-selected=true]",
                                         (rows) => rows.map((row) => row.id)),
                     ["lumora-category-1", "lumora-category-4"]);
    await editor.close();
    php("update_option('lumora_test_classic_editor', 1);");
    try {
      await page.goto(`${base}/wp-admin/post.php?post=${newPost("بی دسته")}&action=edit`);
      await page.waitForSelector("#lumora-category-6[aria-selected=true]");
      assert.deepEqual(await ticked("lumora"), [6]);
    } finally {
      php("delete_option('lumora_test_classic_editor');");
    }
    await page.goto(`${base}/wp-admin/edit.php?post_type=post`);
    await page.check(`#cb-select-${inCategory}`);
    await page.selectOption("#bulk-action-selector-top", "lumora-tags");
    await page.click("#doaction");
    await page.waitForSelector("#lumora-bulk-category-4[aria-selected=true]");
    assert.deepEqual(await ticked("lumora-bulk"), [1, 4]);

    // Old posts: the site tags them in its cron, with the page open or not.
    const old = Array.from({ length: 5 }, (_, k) => Number(php(
      `echo wp_insert_post(['post_title' => 'پیشین ${k}', 'post_status' => 'publish', ` +
      `'post_content' => 'x', 'post_category' => [${category}]]);`)));
    await page.goto(`${base}/wp-admin/tools.php?page=lumora-duplicates`);
    await page.click("#lumora-backfill-start");
    await page.waitForFunction(() => !document.querySelector("#lumora-backfill-stop").disabled);
    for (let round = 0; round < 30; ++round) {
      await fetch(`${base}/wp-cron.php`);
      if (php("echo get_option('lumora_tags_backfill')['running'] ? 1 : 0;") === "0") break;
    }
    await page.waitForFunction(() => document.querySelector("#lumora-backfill-start").disabled === false,
                               null, { timeout: 30000 });
    const bar = page.locator("#lumora-backfill-progress");
    assert.equal(await bar.getAttribute("aria-valuenow"), await bar.getAttribute("aria-valuemax"));
    assert.match(await page.textContent("#lumora-backfill-status"), /[\u0600-\u06FF]/);
    for (const [k, post] of old.entries()) {
      assert.deepEqual(tagsOf(post), folded(profile(`پیشین ${k}`, [1, 4])), `post ${post}`);
    }
  } finally {
    php("delete_option('lumora_tags_category_rows'); delete_option('lumora_tags_default_rows'); " +
        `delete_option('lumora_tags_auto'); [$keywords, $rows] = json_decode(base64_decode('${list}'), true); ` +
        "update_option('lumora_tags_keywords', $keywords); null === $rows || update_option('lumora_tags_rows', $rows);");
    await page.close();
  }
});

test("uninstalling leaves nothing of the plugin behind", async () => {
  // The panel has been met and opened (the tests above), which the editor
  // keeps among the user's preferences.
  // Options, the cron's events, the posts the site tagged and the table of
  // tags' keys too ("lumora_tags" and "lumora-tags" alike; the site's own
  // name and the test site's types are Lumora too).
  const kept = () => php(`global $wpdb; echo $wpdb->get_var("SELECT COUNT(*) FROM $wpdb->usermeta ` +
                         `WHERE meta_value LIKE '%lumora-tags%'") + $wpdb->get_var("SELECT ` +
                         `COUNT(*) FROM $wpdb->options WHERE option_name LIKE '%lumora%' ` +
                         `OR option_value LIKE '%lumora_tags%'") + $wpdb->get_var("SELECT COUNT(*) FROM ` +
                         `$wpdb->postmeta WHERE meta_key LIKE '%lumora%'") + $wpdb->get_var("SELECT ` +
                         `COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() ` +
                         `AND table_name LIKE '%lumora%'");`);
  assert.notEqual(kept(), "0");
  assert.notEqual(php("echo get_option('lumora_tags_keywords', '');"), "");
  // Preferences under the scope newer editors use, and of other shapes,
  // which stay as they are.
  const preferences = (login, value) => php(
    `$key = $GLOBALS['wpdb']->get_blog_prefix() . 'persisted_preferences'; ` +
    (value === undefined ? "" : `update_user_meta(${userId(login)}, $key, ${value}); `) +
    `echo json_encode(get_user_meta(${userId(login)}, $key, true));`);
  preferences("editor", "['core' => ['openPanels' => ['lumora-tags/lumora', 'post-status'], " +
                        "'inactivePanels' => ['lumora-tags/lumora']], 'lumora-tags' => ['met' => true]]");
  const others = [["author", "['core/edit-post' => ['openPanels' => 'post-status'], 'core' => 'x']"],
                  ["contributor", "'x'"]].map(([login, value]) => [login, preferences(login, value)]);
  php(`require_once ABSPATH . 'wp-admin/includes/plugin.php'; ` +
      `deactivate_plugins('lumora-tags/lumora-tags.php'); uninstall_plugin('lumora-tags/lumora-tags.php');`);
  assert.equal(kept(), "0");
  assert.deepEqual(JSON.parse(preferences("editor")),
                   { core: { openPanels: ["post-status"], inactivePanels: [] } });
  for (const [login, before] of others) assert.equal(preferences(login), before, login);
});
