// Lumora's panel in the block editor: the category list, All and Add. The
// tags are the core's own (the page's WebAssembly module, with the WordPress
// profile on and "," as the separator); the panel gives it the editor's
// title and the chosen rows, and puts the names it gives onto the post, after
// the post's own.
(function (wp, settings) {
  "use strict";
  const { createElement: h, useEffect, useRef, useState } = wp.element;
  const { select, dispatch } = wp.data;
  const { __, sprintf } = wp.i18n;

  // --- the core, once -------------------------------------------------
  const module = lumoraCore();
  const ready = fetch(settings.module)
    .then((response) => response.arrayBuffer())
    .then((bytes) => WebAssembly.instantiate(bytes, {}))
    .then(({ instance }) => {
      module.instance = instance;
      instance.exports._initialize();
      // The site's own keyword list, read by the core; one that does not
      // read leaves the built-in list, and says why.
      const read = settings.keywords
        ? module.readKeywords(new TextEncoder().encode(settings.keywords)) : { problem: null };
      return { texts: module.texts(), rows: module.rows(), problem: read.problem };
    });

  // One press of Add: the core's checks and tags for the editor's title,
  // for WordPress (whose tag box splits on ",").
  function runAdd(rows) {
    const title = select("core/editor").getEditedPostAttribute("title") || "";
    return module.run({ title, separator: ",", rows, destination: "wordpress" });
  }

  // The ids of these tags, found or made through the REST API as the
  // editor's tag box makes them: a tag that exists answers with its id.
  async function tagIds(names) {
    const ids = [];
    const perBatch = module.tagsPerBatch();
    for (let first = 0; first < names.length; first += perBatch) {
      const requests = names.slice(first, first + perBatch).map((name) => ({
        method: "POST", path: "/wp/v2/tags", body: { name },
      }));
      const answer = await wp.apiFetch({
        path: "/batch/v1", method: "POST", data: { validation: "normal", requests },
      });
      answer.responses.forEach((each, k) => {
        const id = each.body?.id ?? each.body?.data?.term_id;
        if (!id) {
          throw new Error(sprintf(__("WordPress did not make the tag %1$s: %2$s", "lumora-tags"),
                                  names[first + k], each.body?.message ?? each.status));
        }
        ids.push(id);
      });
    }
    return ids;
  }

  function focusTitle() {
    const box = document.querySelector(".editor-post-title__input, .wp-block-post-title");
    if (box) box.focus();
  }

  function LumoraPanel() {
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
    if (!core) return h("div", { id: "lumora-panel" }, h("div", { role: "alert" }, alert));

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
      const result = runAdd([...selected].sort((a, b) => a - b));
      if (result.failed) {
        setAlert(result.failed.message);
        if (result.failed.focus === "list") list.current.focus();
        if (result.failed.focus === "title") focusTitle();
        return;
      }
      const { names } = result;
      setBusy(true);
      try {
        const ids = await tagIds(names);
        const own = select("core/editor").getEditedPostAttribute("tags") || [];
        const tags = module.tagsAfterAdding(own, ids);
        dispatch("core/editor").editPost({ tags });
        setStatus(module.addedText(tags.length - own.length, result.shortened, result.leftOut));
      } catch (error) {
        setAlert(error.message);
      } finally {
        setBusy(false);
      }
    };

    return h("div", { id: "lumora-panel" },
      h("label", null,
        h("input", {
          type: "checkbox", id: "lumora-all", checked: all,
          // All selects or deselects every row; it does not follow the rows.
          onChange: (event) => {
            setAll(event.target.checked);
            setSelected(event.target.checked ? core.rows.map((_, row) => row) : []);
          },
        }),
        " ", core.texts["all-box"]),
      h("div", {
        id: "lumora-categories", role: "listbox", "aria-multiselectable": "true",
        "aria-label": core.texts["subject-frame"], tabIndex: 0, ref: list, onKeyDown,
        "aria-activedescendant": `lumora-category-${current}`,
      }, core.rows.map((name, row) => h("div", {
        key: row, id: `lumora-category-${row}`, role: "option",
        "aria-selected": selected.includes(row) ? "true" : "false",
        className: row === current ? "lumora-current" : "",
        onClick: () => {
          toggle(row);
          setCurrent(row);
        },
      }, name))),
      h("button", {
        type: "button", id: "lumora-add", className: "components-button is-primary",
        onClick: add, disabled: busy, "aria-disabled": busy,
      }, core.texts["add-button"]),
      h("div", { role: "alert", className: "lumora-alert" }, alert),
      h("div", { role: "status", className: "lumora-status" }, status));
  }

  // The panel is open the first time a user meets it; after that, as they
  // left it.
  function OpenOnce() {
    useEffect(() => {
      const panel = "lumora-tags/lumora";
      if (select("core/preferences").get("lumora-tags", "shown")) return;
      // The editor's own store since 6.5; the edit-post one before.
      const store = select("core/editor").isEditorPanelOpened ? "core/editor" : "core/edit-post";
      if (!select(store).isEditorPanelOpened(panel)) dispatch(store).toggleEditorPanelOpened(panel);
      dispatch("core/preferences").set("lumora-tags", "shown", true);
    }, []);
    return null;
  }

  // The document sidebar's slot: the editor's since 6.6, edit-post's before.
  const DocumentPanel =
    wp.editor?.PluginDocumentSettingPanel ?? wp.editPost.PluginDocumentSettingPanel;
  wp.plugins.registerPlugin("lumora-tags", {
    render: () => h(wp.element.Fragment, null,
      h(OpenOnce),
      h(DocumentPanel,
        { name: "lumora", title: __("Lumora tags", "lumora-tags"), className: "lumora-tags-panel" },
        h(LumoraPanel))),
  });
})(window.wp, window.lumoraTags);
