// The Lumora panel in the block editor's document sidebar: the editor's
// title, and the chosen tags made or found through the REST API and put on
// the post after its own (the editor saves them with the post).
(function (wp, settings) {
  "use strict";
  const { panel } = settings;
  const { createElement: h, useEffect } = wp.element;
  const { select, dispatch } = wp.data;
  const { LumoraPanel, chooseTags, module } = panel;

  const editor = {
    title: () => select("core/editor").getEditedPostAttribute("title") || "",
    focusTitle: () => {
      const box = document.querySelector(".editor-post-title__input, .wp-block-post-title");
      if (box) box.focus();
    },
    async putOn(result) {
      const chosen = await chooseTags(result, true);
      if (!chosen) return null;
      const own = select("core/editor").getEditedPostAttribute("tags") || [];
      const tags = module.tagsAfterAdding(own, chosen.ids);
      dispatch("core/editor").editPost({ tags });
      return module.addedText(tags.length - own.length, result.shortened, result.leftOut) +
        chosen.notPutOn;
    },
  };

  // The panel is open the first time a user meets it; after that, as they
  // left it.
  function OpenOnce() {
    useEffect(() => {
      const name = "lumora-tags/lumora";
      if (select("core/preferences").get("lumora-tags", "shown")) return;
      // The editor's own store since 6.5; the edit-post one before.
      const store = select("core/editor").isEditorPanelOpened ? "core/editor" : "core/edit-post";
      if (!select(store).isEditorPanelOpened(name)) dispatch(store).toggleEditorPanelOpened(name);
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
      h(DocumentPanel, { name: "lumora", title: panel.title, className: "lumora-tags-panel" },
        h(LumoraPanel, { editor }))),
  });
})(window.wp, window.lumoraTags);
