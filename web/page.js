// Lumora's page: the Add command's front end over the DOM, and the core
// (core/, compiled to WebAssembly) running the command through it. Nothing
// here builds tag text or holds a built-in text: the core does, as in the
// Windows program.
"use strict";
(async () => {
  const $ = (id) => document.getElementById(id);
  const title = $("title"), separator = $("separator"), list = $("categories");
  const all = $("all"), output = $("output"), count = $("count");
  const persianLetters = $("persian-letters"), destination = $("destination");
  const message = $("message");
  let core = null;               // the WebAssembly instance of core/
  let lastAdd = null;            // the output as the last Add wrote it
  let lastTags = 0;              // and how many tags it held
  let lastChanged = -1;          // and how many its destination changed
  let focusAfterMessage = null;  // a focus move asked while the message shows
  let currentRow = 0;            // the list row the keyboard is on
  let texts = {};                // the core's texts by name

  // --- the category list: simple multiple selection, no ranges ----------
  let options = [];  // the rows of the list in use, once made
  const isRowSelected = (row) => row.getAttribute("aria-selected") === "true";
  const setSelected = (row, on) => row.setAttribute("aria-selected", on ? "true" : "false");
  const toggle = (row) => setSelected(row, !isRowSelected(row));
  function moveCurrent(index) {
    currentRow = Math.max(0, Math.min(options.length - 1, index));
    options.forEach((row, i) => row.classList.toggle("current", i === currentRow));
    list.setAttribute("aria-activedescendant", options[currentRow].id);
    options[currentRow].scrollIntoView({ block: "nearest" });
  }
  list.addEventListener("click", (event) => {
    const row = event.target.closest("[role=option]");
    if (!row) return;
    toggle(row);
    moveCurrent(options.indexOf(row));
  });
  list.addEventListener("keydown", (event) => {
    const keys = { ArrowDown: 1, ArrowUp: -1, Home: -1e3, End: 1e3, PageDown: 8, PageUp: -8 };
    if (event.key === " ") {
      toggle(options[currentRow]);
    } else if (event.key in keys) {
      moveCurrent(currentRow + keys[event.key]);
    } else {
      return;
    }
    event.preventDefault();
  });
  // The All box selects or deselects every row; it does not follow the rows.
  all.addEventListener("change", () => options.forEach((row) => setSelected(row, all.checked)));

  // --- the separator box: one UTF-16 unit, never half a surrogate pair ---
  let separatorBefore = separator.value;
  separator.addEventListener("input", () => {
    if (/[\uD800-\uDFFF]/.test(separator.value)) {
      separator.value = separatorBefore;
    } else {
      separatorBefore = separator.value;
    }
  });

  // --- the output box and its count ---
  // Characters are UTF-16 code units, as everywhere in Lumora; the tags are
  // those of the last Add while its text stands unedited.
  function showCount(value = output.value) {
    const edited = value !== lastAdd;
    count.textContent = module.countText(value.length, edited ? -1 : lastTags,
                                         edited ? -1 : lastChanged, destination.value);
  }
  output.addEventListener("input", () => showCount());

  // --- messages: modal, and the focus moves once they are closed ---
  function focus(element) {
    if (message.open) {
      focusAfterMessage = element;
    } else {
      element.focus();
    }
  }
  message.addEventListener("close", () => {
    const target = focusAfterMessage;
    focusAfterMessage = null;
    if (target) target.focus();
  });

  // --- Add: the boxes to the core, its result to the page ---
  const module = lumoraCore();
  function setOutput(value, tags, changed) {
    lastAdd = value;  // kept as written: reading a long text back costs time
    lastTags = tags;
    lastChanged = changed;
    output.value = value;
    showCount(value);
  }
  const focusOf = { title, separator, list };
  function add() {
    if (!core) return;
    // Emptied first, so a failed check never leaves old tags behind.
    setOutput("", 0, -1);
    const result = module.run({
      title: title.value,
      separator: separator.value,
      rows: options.flatMap((row, index) => (isRowSelected(row) ? [index] : [])),
      persianLetters: persianLetters.checked,
      destination: destination.value,
    });
    if (result.failed) {
      showMessage(result.failed.message, result.failed.exclamation);
      focus(focusOf[result.failed.focus]);
      return;
    }
    setOutput(result.text, result.names.length,
              destination.value !== "plain" && result.text ? result.changed : -1);
  }
  $("add").addEventListener("click", add);
  // Enter runs Add from any field or the list; a button keeps its own Enter,
  // and Ctrl+Enter starts a line in the output box.
  for (const field of [title, separator, output, list, all, persianLetters, destination]) {
    field.addEventListener("keydown", (event) => {
      if (event.key !== "Enter" || event.isComposing) return;
      event.preventDefault();
      if (field === output && event.ctrlKey) {
        output.setRangeText("\n", output.selectionStart, output.selectionEnd, "end");
        showCount();
      } else {
        add();
      }
    });
  }
  // The choices follow into an output that Add wrote and nobody edited.
  const addAgain = () => {
    if (lastAdd && output.value === lastAdd) add();
  };
  persianLetters.addEventListener("change", addAgain);
  // A destination that writes its own separator shows it in the separator
  // box while it is chosen; the user's own comes back after.
  let ownSeparator = null;
  destination.addEventListener("change", () => {
    const required = module.requiredSeparator(destination.value);
    const own = required === null;
    if (!own && !separator.readOnly) {
      ownSeparator = separator.value;
      separator.value = required;
    } else if (own && separator.readOnly) {
      separator.value = ownSeparator ?? separator.value;
    }
    separatorBefore = separator.value;
    separator.readOnly = !own;
    addAgain();
  });

  // Tab goes round the controls in the window's order, then the page's own.
  const tabOrder = () => [separator, title, output, $("add"), list, all, $("about"), $("help"),
                          $("copy"), persianLetters, destination, $("keywords-load"),
                          $("keywords-builtin"), $("keywords-save")].filter((c) => !c.disabled);
  document.addEventListener("keydown", (event) => {
    if (event.key !== "Tab" || event.altKey || event.ctrlKey || event.metaKey) return;
    const order = tabOrder();
    const at = order.indexOf(document.activeElement);
    if (at < 0) return;  // the dialogs keep the browser's own order
    event.preventDefault();
    order[(at + (event.shiftKey ? order.length - 1 : 1)) % order.length].focus();
  });

  $("copy").addEventListener("click", async () => {
    try {
      await navigator.clipboard.writeText(output.value);
    } catch {
      output.select();
      document.execCommand("copy");
    }
    $("copied").textContent = texts.copied;
    setTimeout(() => ($("copied").textContent = ""), 3000);
  });
  // --- keyword lists of the user's own: read by the core, kept on this
  // device (local storage) until the built-in list is chosen again ---
  const savedKeywords = "lumora-keywords";
  function showMessage(text, exclamation) {
    $("message-text").textContent = text;
    $("message-icon").hidden = !exclamation;
    message.showModal();
  }
  function showRows() {
    list.replaceChildren();
    const fragment = document.createDocumentFragment();
    module.rows().forEach((name, row) => {
      const option = document.createElement("div");
      option.id = `category-${row}`;
      option.setAttribute("role", "option");
      setSelected(option, false);
      option.textContent = name;
      fragment.append(option);
    });
    list.append(fragment);
    options = [...list.children];
    all.checked = false;
    moveCurrent(0);
  }
  const keywordsStatus = $("keywords-status");
  // A file's bytes as the list in use; a problem leaves the list as it was.
  function useKeywords(bytes, name) {
    const read = module.readKeywords(bytes);
    if (read.problem) {
      showMessage(`${name}: ${read.problem}`, true);
      return;
    }
    keywordsStatus.textContent = `${name}: ${read.read}`;
    try {
      // Kept as the core writes the list (UTF-8), whatever the file was.
      const text = new TextDecoder("utf-8", { ignoreBOM: true }).decode(module.keywordFile());
      localStorage.setItem(savedKeywords, text);
    } catch {
      keywordsStatus.textContent += ` ${texts["keywords-not-kept"]}`;
    }
    $("keywords-builtin").disabled = false;
    showRows();
  }
  const keywordsFile = $("keywords-file");
  $("keywords-load").addEventListener("click", () => keywordsFile.click());
  keywordsFile.addEventListener("change", async () => {
    const [file] = keywordsFile.files;
    keywordsFile.value = "";  // the same file again is a new choice
    if (file) useKeywords(new Uint8Array(await file.arrayBuffer()), file.name);
  });
  document.addEventListener("dragover", (event) => {
    if (!event.dataTransfer.types.includes("Files")) return;
    event.preventDefault();
    document.body.classList.add("dropping");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dropping"));
  document.addEventListener("drop", async (event) => {
    document.body.classList.remove("dropping");
    const [file] = event.dataTransfer.files;
    if (!file) return;
    event.preventDefault();
    useKeywords(new Uint8Array(await file.arrayBuffer()), file.name);
  });
  $("keywords-builtin").addEventListener("click", () => {
    module.useBuiltInKeywords();
    localStorage.removeItem(savedKeywords);
    keywordsStatus.textContent = "";
    $("keywords-builtin").disabled = true;
    showRows();
    $("keywords-load").focus();
  });
  $("keywords-save").addEventListener("click", () => {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([module.keywordFile()], { type: "text/csv" }));
    link.download = "lumora-keywords.csv";
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  });

  $("about").addEventListener("click", () => $("about-dialog").showModal());
  $("help").addEventListener("click", () => $("help-dialog").showModal());

  // --- start: the core, then its texts and the list from its catalogue ---
  // The module comes deflated (the page is half the size); the browser's
  // own stream inflates it.
  const base64 = "@@WASM@@";
  const deflated = Uint8Array.fromBase64
    ? Uint8Array.fromBase64(base64)
    : Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const wasm = await new Response(
    new Blob([deflated]).stream().pipeThrough(new DecompressionStream("deflate-raw")),
  ).arrayBuffer();
  core = module.instance = (await WebAssembly.instantiate(wasm, {})).instance;
  core.exports._initialize();
  texts = module.texts();
  for (const element of document.querySelectorAll("[data-text], [data-own-text]")) {
    element.textContent = texts[element.dataset.text ?? element.dataset.ownText];
  }
  for (const name of module.destinations()) {
    destination.add(new Option(texts[`for-${name}`], name));
  }
  lastAdd = "";
  showCount("");
  separator.value = separatorBefore = texts["initial-separator"];
  const saved = localStorage.getItem(savedKeywords);
  if (saved !== null) {
    // A list kept by an earlier page that this one refuses (a newer limit
    // or check) gives way to the built-in list, and the page says why.
    const read = module.readKeywords(new TextEncoder().encode(saved));
    if (read.problem) {
      localStorage.removeItem(savedKeywords);
      keywordsStatus.textContent = texts["keywords-kept-dropped"] + read.problem;
    } else {
      $("keywords-builtin").disabled = false;
    }
  }
  showRows();
  separator.focus();
  separator.select();
  document.documentElement.dataset.ready = "true";
})();
