// The core's WebAssembly module as a script sees it: UTF-16 text in and out
// of its memory, one press of Add as data in and out, its texts by name and
// the category list's rows. Shared by lumora.html and the WordPress plugin's
// panel; `instance` is set once the module is made (it imports nothing).
"use strict";
function lumoraCore() {
  const core = { instance: null };
  // The module fetched from a site (the plugin's), made and started.
  core.load = (url) => fetch(url)
    .then((response) => response.arrayBuffer())
    .then((bytes) => WebAssembly.instantiate(bytes, {}))
    .then(({ instance }) => {
      core.instance = instance;
      instance.exports._initialize();
      return core;
    });
  const memory = () => core.instance.exports.memory.buffer;
  core.units = (pointer, length) => new Uint16Array(memory(), pointer, length);
  core.text = (pointer, length) => {
    let result = "";
    const view = core.units(pointer, length);
    for (let i = 0; i < view.length; i += 4096) {
      result += String.fromCharCode.apply(null, view.subarray(i, i + 4096));
    }
    return result;
  };
  // UTF-16 code units, one by one (a string's iterator would give code points).
  core.codeUnits = (value) => {
    const result = new Uint16Array(value.length);
    for (let i = 0; i < value.length; ++i) result[i] = value.charCodeAt(i);
    return result;
  };
  core.texts = () => {
    const { exports } = core.instance;
    const texts = {};
    for (let i = 0; i < exports.textCount(); ++i) {
      const name = new TextDecoder().decode(
        new Uint8Array(memory(), exports.textName(i), exports.textNameLength(i)));
      texts[name] = core.text(exports.text(i), exports.textLength(i));
    }
    return texts;
  };
  // Sentences with numbers, worded by the core.
  core.countText = (characters, tags, changed, destination = "plain") =>
    core.text(core.instance.exports.countText(characters, tags, changed,
                                              core.destinations().indexOf(destination)),
              core.instance.exports.sentenceLength());
  // The destinations' names ("plain", "wordpress"...), in the core's order;
  // read once, since every count and every Add asks for them.
  let destinations = null;
  core.destinations = () => {
    if (destinations) return destinations;
    const { exports } = core.instance;
    destinations = [];
    for (let i = 0; i < exports.destinationCount(); ++i) {
      destinations.push(new TextDecoder().decode(
        new Uint8Array(memory(), exports.destinationName(i), exports.destinationNameLength(i))));
    }
    return destinations;
  };
  core.addedText = (added, shortened, leftOut) =>
    core.text(core.instance.exports.addedText(added, shortened, leftOut),
              core.instance.exports.sentenceLength());
  // One press of Add: the request written into the module, the pipeline
  // run, and its result read back as data.
  core.run = ({ title, separator, rows, persianLetters = false, destination = "plain",
                maxTags = 0 }) => {
    const { exports } = core.instance;
    core.units(exports.titleBuffer(title.length), title.length).set(core.codeUnits(title));
    core.units(exports.separatorBuffer(separator.length), separator.length)
      .set(core.codeUnits(separator));
    for (const row of rows) exports.chooseRow(row);
    if (exports.run(persianLetters ? 1 : 0, core.destinations().indexOf(destination), maxTags)) {
      return {
        failed: {
          message: core.text(exports.messageText(), exports.messageLength()),
          exclamation: exports.messageExclamation() !== 0,
          focus: ["title", "separator", "list"][exports.focus()],
        },
      };
    }
    const names = [];
    for (let i = 0; i < exports.nameCount(); ++i) {
      names.push(core.text(exports.name(i), exports.nameLength(i)));
    }
    return {
      failed: null,
      text: core.text(exports.outputText(), exports.outputLength()),
      names,
      changed: exports.changedCount(),
      shortened: exports.shortenedCount(),
      leftOut: exports.leftOutCount(),
    };
  };
  // Putting tags onto a WordPress post: the batch size and the post's tags
  // once Lumora's are on, by the core's rule.
  core.tagsPerBatch = () => core.instance.exports.tagsPerBatch();
  core.tagsAfterAdding = (own, lumoras) => {
    const { exports } = core.instance;
    const count = own.length + lumoras.length;
    const at = exports.tagIdBuffer(count);
    new Float64Array(memory(), at, count).set([...own, ...lumoras]);
    const length = exports.tagsAfterAdding(lumoras.length);
    return Array.from(new Float64Array(memory(), exports.tagsAfter(), length));
  };
  // A keyword file's bytes read as the list in use: { problem } naming row
  // and column when it has one (the list in use stays), else the encoding
  // it was read in.
  core.readKeywords = (bytes) => {
    const { exports } = core.instance;
    // The call first: making room may grow the memory, which detaches its
    // old buffer.
    const at = exports.keywordFileBuffer(bytes.length);
    new Uint8Array(memory(), at, bytes.length).set(bytes);
    if (exports.readKeywords()) {
      return { problem: core.text(exports.keywordProblem(), exports.sentenceLength()) };
    }
    return { problem: null, encoding: ["utf-8", "utf-16", "windows-1256"][exports.keywordsEncoding()] };
  };
  core.useBuiltInKeywords = () => core.instance.exports.useBuiltInKeywords();
  // The list in use as a keyword file's bytes (UTF-8).
  core.keywordFile = () => {
    const { exports } = core.instance;
    const at = exports.writeKeywordFile();
    return new Uint8Array(memory(), at, exports.keywordFileLength()).slice();
  };
  // Which of these tag ids (0: a tag the site has not and did not make) go
  // on the post, by index: the first `most` of those it has (0: no limit).
  core.tagsToPutOn = (ids, most = 0) => {
    const { exports } = core.instance;
    const at = exports.tagIdBuffer(ids.length);
    new Float64Array(memory(), at, ids.length).set(ids);
    const length = exports.tagsToPutOn(most);
    return Array.from(new Float64Array(memory(), exports.tagsAfter(), length));
  };
  // The slug WordPress makes of the last run's name i.
  core.nameSlug = (i) => {
    const { exports } = core.instance;
    const at = exports.nameSlug(i);
    return new TextDecoder().decode(new Uint8Array(memory(), at, exports.nameSlugLength()));
  };
  core.notPutOnText = (count, existingOnly) =>
    core.text(core.instance.exports.notPutOnText(count, existingOnly ? 1 : 0),
              core.instance.exports.sentenceLength());
  core.rows = () => {
    const { exports } = core.instance;
    const rows = [];
    for (let row = 0; row < exports.categoryCount(); ++row) {
      rows.push(core.text(exports.displayText(row), exports.displayTextLength(row)));
    }
    return rows;
  };
  return core;
}
