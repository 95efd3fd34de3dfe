// The page: the dialog's fields mapped onto the worker that runs the core.
// It decides nothing the core decides (names, messages, what is written);
// it keeps the pictures picked, shows what the worker says, and offers the
// zip. document.body.dataset.state tells scripts where it is: "loading"
// until the core has started, "ready", "converting", or "failed" when the
// core could not be started.
//
// Its texts come from the core in the page's language (#lang), which the
// worker puts in use; a switch applies at once to the labels, the preview's
// words and the messages already shown.
"use strict";

const $ = (id) => document.getElementById(id);
const kindIds = ["flat16", "flat256", "rl16", "rl256", "text-rl", "trans-bmp"];

let worker = null;
let texts = null;
let pictures = [];   // the File objects picked or dropped
let picks = 0;       // counts the picks, so that a late answer to an earlier one is left
let mainNames = [];  // each one's main name, from the core
let previews = 0;    // counts the previews asked for, so that only the latest is drawn
let previewing = false;  // a preview is being made
let running = null;  // the pictures of the conversion under way
let downloadUrl = null;
let paletteUrl = null;

// Where the page keeps the language chosen on its switch.
const languageKey = "korvane.language";

// The language the page starts in: the one chosen on its switch before, else
// the first of the browser's languages that the switch offers (by its
// primary subtag: "en-GB" is English), else English.
function startingLanguage() {
  const offered = Array.from($("lang").options, (option) => option.value);
  let kept = null;
  try {
    kept = localStorage.getItem(languageKey);
  } catch {
    // Storage refused (a browser's privacy setting): nothing was kept.
  }
  if (offered.includes(kept))
    return kept;
  for (const tag of navigator.languages ?? [navigator.language]) {
    const primary = tag.split("-")[0].toLowerCase();
    if (offered.includes(primary))
      return primary;
  }
  return "en";
}

function language() {
  return $("lang").value;
}

// "{name}" and the like of `pattern`, filled in from `values`.
function fillIn(pattern, values) {
  return pattern.replace(/\{(\w+)\}/g, (mark, name) => values[name] ?? mark);
}

// The button waits for the core and for the main names of the pictures
// picked; no picture is picked while others are converted.
function setState(state) {
  document.body.dataset.state = state;
  $("convert").disabled = state !== "ready" || pictures.length === 0 || mainNames.length !== pictures.length;
  $("picture").disabled = state === "converting";
}

function startWorker() {
  worker = new Worker("worker.js");
  worker.onmessage = (event) => answer(event.data);
  worker.onerror = () => failed();
  worker.postMessage({type: "language", language: language()});
  setState("loading");
}

// The language chosen on the switch: kept for the next visit, and every text
// shown again in it. The core's texts follow from the worker; the messages
// of a run were given in every language and change here.
function switchLanguage() {
  try {
    localStorage.setItem(languageKey, language());
  } catch {
    // Not kept; the page still changes.
  }
  document.documentElement.lang = language();
  worker.postMessage({type: "language", language: language()});
  for (const element of $("messages").children) {
    if (element.texts)
      element.textContent = element.texts[language()];
  }
  updatePreview();
}

function showTexts() {
  for (const element of document.querySelectorAll("[data-text]"))
    element.textContent = texts[element.dataset.text];
  for (const element of document.querySelectorAll("[data-label-text]"))
    element.setAttribute("aria-label", texts[element.dataset.labelText]);
  for (const kind of texts.kindList) {
    document.querySelector(`[data-kind="${kind.id}"]`).textContent = kind.label;
    for (const warning of document.querySelectorAll(`#messages .warning[data-kind="${kind.id}"]`))
      warning.dataset.label = kind.label;
  }
  // 減色: each item's value is the colours it asks for; the first, しない,
  // is chosen. 表示: each item's value is its kind's id, "" for the picture
  // itself, chosen first.
  fillChoice($("colors"), texts.reductionList.map((item) => new Option(item.label, item.colors)));
  fillChoice($("view"), texts.viewList.map((item) => new Option(item.label, item.id)));
  document.title = texts.title;
  $("picture").title = texts.pictureFilter;
  showLinks();
}

// The links' words: each names the file it gives.
function showLinks() {
  const zip = $("download");
  zip.textContent = zip.hidden ? "" : fillIn(texts.zipLink, {name: zip.download});
  const palette = $("palette-download");
  palette.textContent = palette.hidden ? "" : fillIn(texts.paletteLink, {name: palette.download});
}

// A drop-down's items; a worker started again keeps the choice made.
function fillChoice(select, items) {
  const chosen = select.value;
  select.replaceChildren(...items);
  if (items.some((item) => item.value === chosen))
    select.value = chosen;
}

function answer(message) {
  switch (message.type) {
  case "ready":
    texts = message.texts;
    showTexts();
    setState("ready");
    if (pictures.length > 0)
      postPick();
    break;
  case "texts":
    // Texts in another language; those of a language the page has since
    // left are followed by the next.
    if (message.language === language()) {
      texts = message.texts;
      showTexts();
    }
    break;
  case "picked":
    if (message.pick !== picks)
      break;
    mainNames = message.names;
    $("name").value = pictures.length === 1 ? mainNames[0] : "";
    $("name").disabled = pictures.length > 1;
    showPreview(message);
    setState(document.body.dataset.state);
    break;
  case "preview":
    showPreview(message);
    break;
  case "refused":
    addMessage(message.text, null, null);
    finish(null);
    break;
  case "picture":
    showPicture(message);
    break;
  case "done":
    finish(message.zip, message.palette);
    break;
  case "failed":
    failed();
    break;
  }
}

// The core could not go on (its memory is spent): said as the converters say
// it, and a fresh worker takes its place. A picture whose preview was being
// made is dropped, so that it cannot fail the new worker in turn. A worker
// that never started is not started again: the page is then "failed".
function failed() {
  const state = document.body.dataset.state;
  worker.terminate();
  if (state === "loading") {
    setState("failed");
    return;
  }
  if (state === "converting")
    addMessage(texts.outOfMemory, null, null).dataset.text = "outOfMemory";
  else if (mainNames.length !== pictures.length || previewing) {
    $("picture").value = "";
    pick([]);
  }
  $("progress").hidden = true;
  startWorker();
}

function pick(files) {
  pictures = Array.from(files);
  ++picks;
  $("picked").textContent = pictures.map((file) => file.name).join(", ");
  mainNames = [];
  clearRun();
  setPreviewing(false);
  drawPreview(null);
  showWarnings(null);
  $("name").value = "";
  $("name").disabled = pictures.length > 1;
  setState(document.body.dataset.state);
  if (pictures.length > 0 && texts !== null)
    postPick();
}

function postPick() {
  setPreviewing(true);
  worker.postMessage({type: "pick", pick: picks, preview: ++previews, files: pictures, options: options(),
                      view: $("view").value});
}

// The first picture's preview again, for a control that changes what it
// shows: 減色 (the dialog shows the picture as it would be converted) or 表示.
function updatePreview() {
  if (pictures.length === 0 || texts === null)
    return;
  setPreviewing(true);
  worker.postMessage({type: "preview", preview: ++previews, file: pictures[0], options: options(),
                      view: $("view").value});
}

function showPreview(message) {
  if (message.preview !== previews)
    return;
  setPreviewing(false);
  drawPreview(message.picture);
  showWarnings(message.picture);
}

// Under the preview, as the dialog's text under it: the kind's warnings, one
// element each, or its note (no warnings, or why it refuses the picture).
function showWarnings(preview) {
  $("warnings").replaceChildren(...(preview ? preview.warnings : []).map((text) => {
    const element = document.createElement("p");
    element.textContent = text;
    return element;
  }));
  $("view-note").textContent = preview ? preview.note : "";
  $("view-note").hidden = $("view-note").textContent === "";
}

// The canvas is busy from a preview's request until the latest one is drawn,
// so that scripts can wait for it.
function setPreviewing(busy) {
  previewing = busy;
  $("preview").setAttribute("aria-busy", String(busy));
}

// What the controls ask of the core, in one object that it reads as a whole:
// the ticked kinds and the 減色 item's colours (0 for none).
function options() {
  return {kinds: kindIds.filter((id) => $(id).checked), colors: Number($("colors").value)};
}

// The preview of the first picture, as the dialog draws it; nothing for a
// picture that cannot be read, or that the kind shown refuses.
function drawPreview(preview) {
  const canvas = $("preview");
  canvas.width = preview ? preview.width : 0;
  canvas.height = preview ? preview.height : 0;
  if (canvas.width > 0 && canvas.height > 0) {
    const pixels = new Uint8ClampedArray(preview.pixels.buffer, preview.pixels.byteOffset, preview.pixels.length);
    canvas.getContext("2d").putImageData(new ImageData(pixels, preview.width, preview.height), 0, 0);
  }
}

function clearRun() {
  $("messages").replaceChildren();
  $("progress").hidden = true;
  const link = $("download");
  link.hidden = true;
  link.removeAttribute("href");
  link.textContent = "";
  if (downloadUrl !== null) {
    URL.revokeObjectURL(downloadUrl);
    downloadUrl = null;
  }
  const palette = $("palette-download");
  palette.hidden = true;
  palette.removeAttribute("href");
  palette.removeAttribute("download");
  palette.textContent = "";
  if (paletteUrl !== null) {
    URL.revokeObjectURL(paletteUrl);
    paletteUrl = null;
  }
}

// One message in an element of its own, marked with its picture (when there
// are several) and kind, so that scripts can tell them apart; a kind's
// warning is marked as one and shows its kind's label. `text` is a text, or
// the worker's {ja, en}, kept for a switch of language.
function addMessage(text, picture, kind, warning = false) {
  const element = document.createElement("p");
  if (typeof text === "string") {
    element.textContent = text;
  } else {
    element.texts = text;
    element.textContent = text[language()];
  }
  if (picture !== null)
    element.dataset.picture = picture;
  if (kind !== null)
    element.dataset.kind = kind;
  if (warning) {
    element.classList.add("warning");
    element.dataset.label = texts.kindList.find((k) => k.id === kind).label;
  }
  $("messages").append(element);
  return element;
}

function showPicture({index, messages, final}) {
  const several = running.length > 1;
  const picture = several ? running[index].name : null;
  for (const message of messages)
    addMessage(message.text, picture, message.kind, message.warning);
  addMessage(final, picture, null).classList.add("final");
  if (several)
    $("progress").textContent = `${index + 1} / ${running.length}`;
}

function convert() {
  clearRun();
  let names = mainNames;
  if (pictures.length === 1 && $("name").value !== "")
    names = [$("name").value];
  if (pictures.length > 1) {
    $("progress").hidden = false;
    $("progress").textContent = `0 / ${pictures.length}`;
  }
  $("download").download = pictures.length === 1 ? `${names[0]}.zip` : "korvane.zip";
  running = pictures;
  setState("converting");
  worker.postMessage({type: "convert", files: running, names, options: options(), now: Date.now() / 1000});
}

// `palette`, under 減色: the first picture's GIMP palette ({name, blob}),
// offered beside the zip for the paint program.
function finish(zip, palette = null) {
  if (zip !== null) {
    const link = $("download");
    downloadUrl = URL.createObjectURL(zip);
    link.href = downloadUrl;
    link.hidden = false;
  }
  if (palette !== null) {
    const link = $("palette-download");
    paletteUrl = URL.createObjectURL(palette.blob);
    link.href = paletteUrl;
    link.download = palette.name;
    link.hidden = false;
  }
  showLinks();
  setState("ready");
}

$("picture").addEventListener("change", () => pick($("picture").files));
$("convert").addEventListener("click", convert);
$("colors").addEventListener("change", updatePreview);
$("view").addEventListener("change", updatePreview);
$("lang").addEventListener("change", switchLanguage);
// A picture dropped anywhere on the page is picked, as one dropped on the dialog.
document.addEventListener("dragover", (event) => event.preventDefault());
document.addEventListener("drop", (event) => {
  event.preventDefault();
  if (event.dataTransfer.files.length === 0 || $("picture").disabled)
    return;
  $("picture").files = event.dataTransfer.files;
  pick(event.dataTransfer.files);
});
$("lang").value = startingLanguage();
document.documentElement.lang = language();
startWorker();
