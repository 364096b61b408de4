// Lumora's panel: the category list, All and Add, for the block editor
// (block.js) and the classic edit screen (classic.js) alike. The tags are
// the core's own (the page's WebAssembly module, with the WordPress profile
// on and "," as the separator); the panel gives it the editor's title and
// the chosen rows. Each editor gives the panel an object that reads its
// title, moves the focus to it and puts the chosen tags on the post; the
// rest is here, once.
(function (wp, settings) {
  "use strict";
  const { createElement: h, useEffect, useRef, useState } = wp.element;
  const { __, sprintf } = wp.i18n;

  // --- the core, once -------------------------------------------------
  const module = lumoraCore();
  const ready = module.load(settings.module).then(() => {
    // The site's own keyword list, read by the core; one that does not read
    // leaves the built-in list, and says why.
    const read = settings.keywords
      ? module.readKeywords(new TextEncoder().encode(settings.keywords)) : { problem: null };
    return { texts: module.texts(), rows: module.rows(), problem: read.problem };
  });

  // The site's choices (Settings, Lumora): at most this many tags a post
  // (0: no limit), and only the tags the site already has.
  const maxTags = settings.maxTags || 0;
  const existingOnly = Boolean(settings.existingOnly);

  // One press of Add: the core's checks and tags for the editor's title,
  // for WordPress (whose tag box splits on ","). Keeping to the site's tags
  // chooses first, then the limit.
  function runAdd(title, rows) {
    return module.run({ title, separator: ",", rows, destination: "wordpress",
                        maxTags: existingOnly ? 0 : maxTags });
  }

  // The ids of these tags, found or made through the REST API as the
  // editor's tag box makes them (a tag that exists answers with its id);
  // where the site keeps to its own tags, or this user may not make tags
  // (refused even for a name that exists), looked up by slug instead. 0 for
  // a tag the site has not.
  async function tagIds(names, slugs, make) {
    const ids = names.map(() => 0);
    let lookUp = make ? [] : names.map((_, i) => i);
    const perBatch = module.tagsPerBatch();
    for (let first = 0; make && first < names.length; first += perBatch) {
      const requests = names.slice(first, first + perBatch).map((name) => ({
        method: "POST", path: "/wp/v2/tags", body: { name },
      }));
      const answer = await wp.apiFetch({
        path: "/batch/v1", method: "POST", data: { validation: "normal", requests },
      });
      answer.responses.forEach((each, k) => {
        const id = each.body?.id ?? each.body?.data?.term_id;
        if (id) {
          ids[first + k] = id;
        } else if (each.body?.code === "rest_cannot_create") {
          lookUp.push(first + k);
        } else {
          throw new Error(sprintf(__("WordPress did not make the tag %1$s: %2$s", "lumora-tags"),
                                  names[first + k], each.body?.message ?? each.status));
        }
      });
    }
    lookUp = lookUp.filter((i) => slugs[i]);
    for (let first = 0; first < lookUp.length; first += perBatch) {
      const part = lookUp.slice(first, first + perBatch);
      const query = new URLSearchParams({
        slug: part.map((i) => slugs[i]).join(","), per_page: 100, hide_empty: 0, _fields: "id,slug",
      });
      const found = new Map((await wp.apiFetch({ path: `/wp/v2/tags?${query}` }))
        .map((tag) => [tag.slug, tag.id]));
      for (const i of part) ids[i] = found.get(slugs[i]) ?? 0;
    }
    return ids;
  }

  // The tags of a result that go on the post, by the core's rule: made or
  // found through the REST API (`make`), or left to the editor's form to
  // make; keeping to the site's tags, found only, then the first `maxTags`
  // of them. Gives their names and ids, and the sentence on
  // those that could not go on; none: no tag goes on.
  async function chooseTags(result, make) {
    const { names } = result;
    // A form that makes the tags itself takes them all, unless the site
    // keeps to its own.
    if (!make && !existingOnly) return { names, ids: null, notPutOn: "" };
    const slugs = names.map((_, i) => module.nameSlug(i));  // of this run's names
    const ids = await tagIds(names, slugs, make && !existingOnly);
    const kept = module.tagsToPutOn(ids, existingOnly ? maxTags : 0);
    if (!kept.length) return null;
    const notPutOn = ids.filter((id) => !id).length;
    return {
      names: kept.map((i) => names[i]),
      ids: kept.map((i) => ids[i]),
      notPutOn: notPutOn ? ` ${module.notPutOnText(notPutOn, existingOnly)}` : "",
    };
  }

  // The panel; `editor`: { title(), focusTitle(), putOn(result) } where
  // putOn puts the result's tags on the post and gives the status sentence;
  // or, for many posts at once, { runEach(rows, runAdd) }, which tags each
  // post by its own title and gives the outcome. `prefix` and `runId` name
  // its elements (the bulk action's dialog has its own).
  function LumoraPanel({ editor, prefix = "lumora", runId = "lumora-add" }) {
    const [core, setCore] = useState(null);
    const [selected, setSelected] = useState([]);
    const [current, setCurrent] = useState(0);
    const [all, setAll] = useState(false);
    const [alert, setAlert] = useState("");
    const [status, setStatus] = useState("");
    const [busy, setBusy] = useState(false);
    const list = useRef(null);
    useEffect(() => {
      ready.then((loaded) => {
        setCore(loaded);
        if (loaded.problem) setAlert(loaded.problem);
      }, (error) => setAlert(String(error)));
    }, []);
    if (!core) return h("div", { id: `${prefix}-panel` }, h("div", { role: "alert" }, alert));

    const toggle = (row) =>
      setSelected((rows) => (rows.includes(row) ? rows.filter((r) => r !== row) : [...rows, row]));
    const onKeyDown = (event) => {
      const keys = { ArrowDown: 1, ArrowUp: -1, Home: -1e3, End: 1e3, PageDown: 8, PageUp: -8 };
      if (event.key === " ") {
        toggle(current);
      } else if (event.key in keys) {
        setCurrent(Math.max(0, Math.min(core.rows.length - 1, current + keys[event.key])));
      } else {
        return;
      }
      event.preventDefault();
    };
    const add = async () => {
      setAlert("");
      setStatus("");
      const rows = [...selected].sort((a, b) => a - b);
      // Many posts: the core's checks of the choice first (any title will
      // do), then each post by its own.
      const result = runAdd(editor.runEach ? "-" : editor.title(), rows);
      if (result.failed) {
        setAlert(result.failed.message);
        if (result.failed.focus === "list") list.current.focus();
        if (result.failed.focus === "title") editor.focusTitle();
        return;
      }
      setBusy(true);
      try {
        const status = editor.runEach ? await editor.runEach(rows, runAdd)
                                       : await editor.putOn(result);
        if (status) {
          setStatus(status);
        } else {
          setAlert(core.texts["no-tag-put-on"]);
        }
      } catch (error) {
        setAlert(error.message);
      } finally {
        setBusy(false);
      }
    };

    return h("div", { id: `${prefix}-panel`, className: "lumora-panel" },
      h("label", null,
        h("input", {
          type: "checkbox", id: `${prefix}-all`, checked: all,
          // All selects or deselects every row; it does not follow the rows.
          onChange: (event) => {
            setAll(event.target.checked);
            setSelected(event.target.checked ? core.rows.map((_, row) => row) : []);
          },
        }),
        " ", core.texts["all-box"]),
      h("div", {
        id: `${prefix}-categories`, role: "listbox", "aria-multiselectable": "true",
        className: "lumora-categories",
        "aria-label": core.texts["subject-frame"], tabIndex: 0, ref: list, onKeyDown,
        "aria-activedescendant": `${prefix}-category-${current}`,
      }, core.rows.map((name, row) => h("div", {
        key: row, id: `${prefix}-category-${row}`, role: "option",
        "aria-selected": selected.includes(row) ? "true" : "false",
        className: row === current ? "lumora-current" : "",
        onClick: () => {
          toggle(row);
          setCurrent(row);
        },
      }, name))),
      h("button", {
        type: "button", id: runId, className: "components-button is-primary",
        onClick: add, disabled: busy, "aria-disabled": busy,
      }, core.texts["add-button"]),
      h("div", { role: "alert", className: "lumora-alert" }, alert),
      h("div", { role: "status", className: "lumora-status" }, status));
  }

  settings.panel = { LumoraPanel, chooseTags, module, title: __("Lumora tags", "lumora-tags"), ready };
})(window.wp, window.lumoraTags);
