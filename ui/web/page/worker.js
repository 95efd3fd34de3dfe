// The page's worker: the core (korvane.js and korvane.wasm) runs here, so that
// the page answers while pictures are read and converted.
//
// From the page:
//   {type: "language", language}                       "ja" or "en": every text from now on
//   {type: "pick", pick, preview, files, options, view}  the pictures picked or dropped
//   {type: "preview", preview, file, options, view}       a picture's preview again
//   {type: "convert", files, names, options, now}
// `options` is what the page's controls ask for, one object that the core
// reads (page_api.cpp, OptionsOf): {kinds: [the ticked check boxes' ids],
// colors: the 減色 item's colours}; `view` is the 表示 item's kind id, "" for
// the picture itself. `preview` numbers the page's requests for a preview;
// the answer carries it back.
// To the page:
//   {type: "ready", texts}                  the dialog's and converters' texts
//   {type: "texts", language, texts}        the same in the language asked for since
//   {type: "picked", pick, names, preview, picture}
//                                           each picture's main name; the
//                                           first one's preview or null
//   {type: "preview", preview, picture}     a preview or null; a preview is
//                                           {width, height, pixels, warnings, note}
//   {type: "refused", text}                 the run cannot be made
//   {type: "picture", index, messages, final}  messages: [{kind, text, warning}]
//   {type: "done", zip, palette}            a Blob, or null when nothing was written; under
//                                           減色, {name, blob}: the first picture's GIMP palette
//   {type: "failed"}                        the core ran out of memory, or
//                                           could not be started
// A refusal's and a run's texts (`text`, `final`) come in every language of
// the page, {ja, en}; every other text in the language in use.
"use strict";

importScripts("korvane.js");

let core = null;
let language = "";
const waiting = [];

createKorvane().then((module) => {
  core = module;
  core.useLanguage(language);
  postMessage({type: "ready", texts: core.texts()});
  for (const message of waiting.splice(0))
    handle(message);
}, () => postMessage({type: "failed"}));

onmessage = (event) => {
  // The language is put in use at once, before anything that comes after it.
  if (event.data.type === "language") {
    language = event.data.language;
    if (core !== null) {
      core.useLanguage(language);
      postMessage({type: "texts", language, texts: core.texts()});
    }
  } else if (core === null) {
    waiting.push(event.data);
  } else {
    handle(event.data);
  }
};

// A file the browser can no longer read (gone from the disk since it was
// picked) is no picture: empty, so that every kind says it cannot read it.
async function bytesOf(file) {
  try {
    return new Uint8Array(await file.arrayBuffer());
  } catch {
    return new Uint8Array();
  }
}

async function handle(message) {
  try {
    if (message.type === "pick")
      await pick(message);
    else if (message.type === "preview")
      await preview(message);
    else if (message.type === "convert")
      await convert(message);
  } catch (error) {
    // The core aborts when the memory cannot grow; it cannot be used again,
    // and the page starts another worker.
    postMessage({type: "failed", error: String(error)});
    close();
  }
}

async function pick({pick, preview, files, options, view}) {
  const names = files.map((file) => core.mainName(file.name));
  const picture = files.length > 0 ? core.preview(await bytesOf(files[0]), options, view) : null;
  postMessage({type: "picked", pick, names, preview, picture}, picture ? [picture.pixels.buffer] : []);
}

async function preview({preview, file, options, view}) {
  const picture = core.preview(await bytesOf(file), options, view);
  postMessage({type: "preview", preview, picture}, picture ? [picture.pixels.buffer] : []);
}

async function convert({files, names, options, now}) {
  const refusal = core.checkNames(files.map((file) => file.name), names, options);
  if (refusal !== null) {
    postMessage({type: "refused", text: refusal});
    return;
  }
  const run = new core.PageRun(options, now);
  try {
    // The zip's pieces: Blobs, kept by the browser outside the core's memory.
    const pieces = [];
    for (let i = 0; i < files.length; ++i) {
      const result = run.convert(await bytesOf(files[i]), names[i]);
      pieces.push(...result.pieces);
      postMessage({type: "picture", index: i, messages: result.messages, final: result.final});
    }
    const last = run.finish();
    const zip = last === null ? null : new Blob([...pieces, ...last], {type: "application/zip"});
    // Under 減色, the first picture's palette for the paint program.
    const made = zip !== null && files.length > 0 ? core.paletteFile(await bytesOf(files[0]), options, names[0]) : null;
    const palette = made === null ? null : {name: made.name, blob: new Blob([made.bytes], {type: "text/plain"})};
    postMessage({type: "done", zip, palette});
  } finally {
    run.delete();
  }
}
