// The Lumora panel as a box on the classic edit screen (where a site turns
// the block editor off): the title box's title, and the chosen tags put
// into the classic Tags box, which WordPress's own form saves with the post
// (making the tags it has not, as the user may).
(function (wp, settings, $) {
  "use strict";
  const { panel } = settings;
  const { createElement: h } = wp.element;
  const { LumoraPanel, chooseTags, module } = panel;
  const titleBox = () => document.getElementById("title");

  const editor = {
    title: () => titleBox()?.value ?? "",
    focusTitle: () => titleBox()?.focus(),
    async putOn(result) {
      // The form makes the tags; only keeping to the site's tags asks the site.
      const chosen = await chooseTags(result, false);
      if (!chosen) return null;
      const box = $("#post_tag");
      const tags = () => box.find(".the-tags").val().split(delimiter).filter(Boolean).length;
      const before = tags();
      box.find("input.newtag").val(chosen.names.join(delimiter));
      window.tagBox.flushTags(box, false, 1);
      return module.addedText(tags() - before, result.shortened, result.leftOut) + chosen.notPutOn;
    },
  };
  // The Tags box's own delimiter, as it splits what is typed into it.
  const delimiter = wp.i18n._x(",", "tag delimiter") || ",";

  const root = document.getElementById("lumora-classic");
  const panelElement = h(LumoraPanel, { editor });
  if (wp.element.createRoot) {
    wp.element.createRoot(root).render(panelElement);
  } else {
    wp.element.render(panelElement, root);
  }
})(window.wp, window.lumoraTags, window.jQuery);
