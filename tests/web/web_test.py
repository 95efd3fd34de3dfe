#!/usr/bin/env python3
"""The web page in a real browser: Debian's Chromium, headless, driven by
Selenium, the page served from its folder by a static server on 127.0.0.1.

Every case compares the page with the native command line on the same
pictures: the files in the page's zip must be the command line's files, byte
for byte, and nothing else. The cases: the sample with every kind (with its
preview and what the page fetched), a typed main name, a palette PNG,
pictures refused (for their kind, for their size, gone from the disk since
they were picked), a true-colour picture refused and then reduced under
each 減色 choice (its preview too), each kind's view of the sample against
the command line's decoding of its files, with its marks and warnings, a
failing kind before one that succeeds, files large enough to be stored and a preview scaled down,
several pictures picked or dropped at once and names that clash, and the
folder opened from the disk. Those cases run in Japanese; the page's
languages are cases of their own: the one the browser's languages choose,
the switch applied at once and remembered across a reload, and the zip's
files the same bytes in either language.

  web_test.py --page dist/web --korvane build/release/korvane
  ... --screenshot docs/web.png   also draws the page with the sample converted
  ... --benchmark                 times the 4096 x 4096 benchmark picture
                                  with every kind instead, beside the command line

Needs chromium, chromium-driver, python3-selenium and python3-pil (Debian's,
so run it with /usr/bin/python3); scripts/web-test.sh installs them.
"""
import argparse
import base64
import functools
import http.server
import io
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zipfile

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
PO = os.path.join(ROOT, "po")
SAMPLE = os.path.join(ROOT, "samples", "sample.bmp")
KINDS = ["flat16", "flat256", "rl16", "rl256", "text-rl", "trans-bmp"]
KIND_OPTIONS = {kind: "--" + kind for kind in KINDS}
# Each kind's view in 表示, by its check box's label.
VIEWS = {"flat16": "16色ベタ", "flat256": "256色ベタ", "rl16": "16色RL", "rl256": "256色RL",
         "text-rl": "テキストRL", "trans-bmp": "透過BMP"}
# The picture file of each kind that korvane decode reads back.
PICTURE_FILES = {"flat16": ".GRP", "flat256": ".GRP", "rl16": "_16.RL", "rl256": "_256.RL", "text-rl": ".TRL"}

DONE = "変換処理完了"
FAILED = "保存処理中にエラーが発生しました"
NOT_256 = "256色のBMPファイルを指定してください。"
NO_WARNINGS = "警告はありません。"
# The 減色 drop-down's items and the --colors each asks for.
REDUCTIONS = {"16色": 16, "256色": 256}

args = None  # the command line's options, read in main()


class StaticServer:
    """The page's folder on http://127.0.0.1:PORT/, noting every path asked for."""

    def __init__(self, folder):
        self.requested = []
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *unused):
                pass

            def do_GET(self):
                server.requested.append(self.path.split("?")[0])
                super().do_GET()

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=folder))
        self.url = f"http://127.0.0.1:{self.httpd.server_port}/"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def start_chromium(profile, *extra_flags, languages="ja"):
    """Chromium whose user reads `languages` ("fr,ja,en": the languages a
    page is told of, the first also that of Chromium's own words), with
    `extra_flags`. Headless, Chromium tells pages "en-US" whatever --lang
    says: --accept-lang is what they are told."""
    options = Options()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    # This machine's network is closed: without these Chromium waits on
    # connections to its own services.
    for flag in ["--headless=new", "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--no-first-run", "--disable-quic", "--disable-gpu",
                 f"--user-data-dir={profile}", "--window-size=600,1000",
                 f"--lang={languages.split(',')[0]}", f"--accept-lang={languages}", *extra_flags]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses the superuser
    driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    return webdriver.Chrome(service=Service(driver_path), options=options)


class Page:
    """The page in one browser tab, driven through its element ids."""

    def __init__(self, driver, url, downloads):
        self.driver = driver
        self.url = url
        self.downloads = downloads
        driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})

    def open(self):
        self.driver.get(self.url + "index.html")
        self.wait_for_state("ready", 60)

    def wait_for_state(self, state, seconds):
        WebDriverWait(self.driver, seconds, poll_frequency=0.05).until(
            lambda d: d.execute_script("return document.body.dataset.state") == state)

    def element(self, id):
        return self.driver.find_element(By.ID, id)

    def pick(self, paths):
        self.element("picture").send_keys("\n".join(paths))
        self.wait_for_names()

    def drop(self, paths):
        """Drops the files on the page as a file manager would: the files go
        through an input of the test's own into a drop event's DataTransfer."""
        self.driver.execute_script("""
            const input = document.createElement("input");
            input.type = "file";
            input.multiple = true;
            input.id = "test-drop-source";
            document.body.append(input);
        """)
        self.element("test-drop-source").send_keys("\n".join(paths))
        self.driver.execute_script("""
            const input = document.getElementById("test-drop-source");
            const data = new DataTransfer();
            for (const file of input.files)
                data.items.add(file);
            input.remove();
            document.querySelector(".preview-frame").dispatchEvent(
                new DragEvent("drop", {dataTransfer: data, bubbles: true, cancelable: true}));
        """)
        self.wait_for_names()

    def wait_for_names(self):
        WebDriverWait(self.driver, 30, poll_frequency=0.05).until(lambda d: self.element("convert").is_enabled())

    def choose_colors(self, item):
        """Chooses `item` in 減色 and waits for the preview it asks for."""
        Select(self.element("colors")).select_by_visible_text(item)
        self.wait_for_preview()

    def choose_view(self, item):
        """Chooses `item` in 表示 and waits for the preview it asks for."""
        Select(self.element("view")).select_by_visible_text(item)
        self.wait_for_preview()

    def view_warnings(self):
        """The texts of #warnings' children, and the note under them ("" when hidden)."""
        return self.driver.execute_script("""
            const note = document.getElementById("view-note");
            return [Array.from(document.getElementById("warnings").children, (e) => e.textContent),
                    note.hidden ? "" : note.textContent];
        """)

    def wait_for_preview(self):
        WebDriverWait(self.driver, 30, poll_frequency=0.05).until(
            lambda d: self.element("preview").get_attribute("aria-busy") == "false")

    def tick(self, kinds):
        for kind in KINDS:
            box = self.element(kind)
            if box.is_selected() != (kind in kinds):
                box.click()

    def set_name(self, name):
        field = self.element("name")
        field.clear()
        field.send_keys(name)

    def convert(self, seconds=120):
        self.element("convert").click()
        self.wait_for_state("ready", seconds)

    def messages(self):
        """Each child of #messages but the warnings, the messages as the
        dialog shows them: (text, picture, kind, final)."""
        return self.driver.execute_script("""
            return Array.from(document.querySelectorAll("#messages > :not(.warning)"), (e) =>
                [e.textContent, e.dataset.picture ?? null, e.dataset.kind ?? null, e.classList.contains("final")]);
        """)

    def warnings(self):
        """Each warning among #messages: (text, picture, kind)."""
        return self.driver.execute_script("""
            return Array.from(document.querySelectorAll("#messages > .warning"), (e) =>
                [e.textContent, e.dataset.picture ?? null, e.dataset.kind ?? null]);
        """)

    def texts(self):
        return [m[0] for m in self.messages()]

    def download_offered(self, id="download"):
        link = self.element(id)
        return link.get_attribute("hidden") is None and link.get_attribute("href") is not None

    def download(self, id="download"):
        """Clicks #download (or the link `id`); returns the file's name and bytes."""
        link = self.element(id)
        name = link.get_attribute("download")
        path = os.path.join(self.downloads, name)
        if os.path.exists(path):
            os.remove(path)
        link.click()
        deadline = time.time() + 60
        while time.time() < deadline:
            if os.path.exists(path) and not os.path.exists(path + ".crdownload"):
                with open(path, "rb") as f:
                    return name, f.read()
            time.sleep(0.05)
        raise AssertionError(f"{name} was not downloaded")

    def preview(self):
        """The preview canvas as a PIL image (RGBA)."""
        width, height, data = self.driver.execute_script("""
            const canvas = document.getElementById("preview");
            if (canvas.width === 0 || canvas.height === 0)
                return [canvas.width, canvas.height, ""];
            const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
            let text = "";
            for (let i = 0; i < pixels.length; i += 0x8000)
                text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
            return [canvas.width, canvas.height, btoa(text)];
        """)
        if width == 0 or height == 0:
            return None
        return Image.frombytes("RGBA", (width, height), base64.b64decode(data))


def native_files(korvane, inputs, kinds, name=None, options=()):
    """What the command line writes for `inputs` with `options` besides the
    kinds': {file name: bytes}."""
    with tempfile.TemporaryDirectory() as out:
        command = [korvane, *[KIND_OPTIONS[k] for k in kinds], *options, "-q", "-o", out]
        if name is not None:
            command += ["-n", name]
        subprocess.run(command + list(inputs), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        files = {}
        for entry in sorted(os.listdir(out)):
            with open(os.path.join(out, entry), "rb") as f:
                files[entry] = f.read()
        return files


class NativeWarning:
    """One `korvane: SOURCE: --KIND: warning: TEXT` line: its kind, the
    number of pixels it names and the first of them, and the palette indices
    of the pixels it names (those of `limit` or more, or the entries of
    the groups that give one word)."""

    LINE = re.compile(r"^korvane: .*?: --(?P<kind>[a-z0-9-]+): warning: (?P<text>.*)$")
    PIXELS = re.compile(r"(?P<n>\d+) pixels? .*?at \(x (?P<x>\d+), y (?P<y>\d+)\)")

    def __init__(self, line):
        match = self.LINE.match(line)
        self.kind, text = match["kind"], match["text"]
        pixels = self.PIXELS.search(text)
        self.pixels, self.x, self.y = int(pixels["n"]), int(pixels["x"]), int(pixels["y"])
        self.text = text
        self.limit = re.search(r"an index of (\d+) or more", text)
        groups = re.search(r"as one colour: (.*?) \(", text)
        self.entries = {int(n) for n in re.findall(r"\d+", groups[1])} if groups else None

    def names(self, index):
        """Whether the pixels it names include those of palette index `index`."""
        if self.limit:
            return index >= int(self.limit[1])
        if self.entries is not None:
            return index in self.entries
        raise AssertionError(f"the pixels of this warning are not named by their indices: {self.text}")

    def said_in(self, japanese):
        """Whether the page's Japanese text gives the same count and first pixel."""
        return f"{self.pixels}個" in japanese and f"x {self.x}, y {self.y}" in japanese


def native_warnings(korvane, source, kinds, options=(), out=None):
    """The command line's warnings for `source` with `kinds`, in its order,
    its files written into `out` as PIC + suffix (or thrown away)."""
    with tempfile.TemporaryDirectory() as scratch:
        run = subprocess.run([korvane, *[KIND_OPTIONS[k] for k in kinds], *options, "-o", out or scratch,
                              "-n", "PIC", source], capture_output=True, text=True, check=True)
        return [NativeWarning(line) for line in run.stderr.splitlines() if ": warning: " in line]


def native_view(korvane, source, kind, options=()):
    """What the command line's files of `kind` show once decoded by the
    command line (korvane decode; the transparent pair's colour file as it
    is), as RGBA, and the kind's warnings."""
    with tempfile.TemporaryDirectory() as out:
        warnings = native_warnings(korvane, source, [kind], options, out)
        if kind == "trans-bmp":
            path = os.path.join(out, "PIC_F.bmp")
        else:
            with Image.open(source) as picture:
                width = picture.width
            subprocess.run([korvane, "decode", "--width", str(width), "-o", out,
                            os.path.join(out, "PIC" + PICTURE_FILES[kind])], capture_output=True, check=True)
            path = os.path.join(out, "PIC" + PICTURE_FILES[kind] + ".png")
        with Image.open(path) as decoded:
            return decoded.convert("RGBA"), warnings


def as_previewed(decoded, marked):
    """`decoded` (RGBA) as the preview draws a kind's view one to one:
    transparent pixels over the checkerboard of 8-pixel squares (light at
    the top left), then every pixel `marked(x, y)` names on the edge of its
    area, or on every fourth diagonal inside it, in black on a light colour
    and white on a dark one."""
    width, height = decoded.size
    pixels = list(decoded.getdata())
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixels[y * width + x]
            if a != 255:
                board = 0xCC if (x // 8 + y // 8) % 2 == 0 else 0xFF
                pixels[y * width + x] = tuple((c * a + board * (255 - a) + 127) // 255 for c in (r, g, b)) + (255,)
    inside = lambda x, y: 0 <= x < width and 0 <= y < height and marked(x, y)
    shown = list(pixels)
    for y in range(height):
        for x in range(width):
            if not marked(x, y):
                continue
            edge = not all(inside(x + dx, y + dy) for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)))
            if edge or (x + y) % 4 == 0:
                r, g, b, _ = pixels[y * width + x]
                shown[y * width + x] = (0, 0, 0, 255) if 299 * r + 587 * g + 114 * b >= 128000 else (255,) * 4
    result = Image.new("RGBA", decoded.size)
    result.putdata(shown)
    return result


def catalogue(language):
    """po/LANGUAGE.po as {text: translation}, its untranslated, fuzzy and
    obsolete entries left out."""
    def unquote(line):
        return re.sub(r'\\(.)', lambda m: {"n": "\n", "t": "\t"}.get(m[1], m[1]), line.strip()[1:-1])

    entries, fuzzy, field, parts = {}, False, None, {}
    with open(os.path.join(PO, language + ".po"), encoding="utf-8") as f:
        lines = f.read().split("\n") + [""]
    for line in lines:
        if line.startswith('"') and field:
            parts[field] += unquote(line)
            continue
        if field == "msgstr":
            if parts["msgid"] and parts["msgstr"] and not fuzzy:
                entries[parts["msgid"]] = parts["msgstr"]
            field, parts, fuzzy = None, {}, False
        if line.startswith("#,") and "fuzzy" in line:
            fuzzy = True
        elif line.startswith(("msgid ", "msgstr ")):
            field, _, rest = line.partition(" ")
            parts[field] = unquote(rest)
    return entries


@functools.lru_cache(maxsize=None)
def catalogue_of(language):
    return catalogue(language)


def said(text, language):
    """`text` as the page shows it in `language`: its translation in the
    catalogue, or the text as written where the catalogue has none."""
    return catalogue_of(language).get(text, text)


def fillin(pattern, **values):
    """`pattern` with each {name} given its value."""
    return re.sub(r"\{(\w+)\}", lambda m: values[m[1]], pattern)


def zip_files(data):
    """The files of a zip at its root: {name: bytes}, CRCs checked."""
    archive = zipfile.ZipFile(io.BytesIO(data))
    if archive.testzip() is not None:
        raise AssertionError(f"{archive.testzip()} fails its CRC")
    for info in archive.infolist():
        if "/" in info.filename or "\\" in info.filename:
            raise AssertionError(f"{info.filename} is not at the zip's root")
    return {info.filename: archive.read(info) for info in archive.infolist()}


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="korvane-web-")
        cls.server = StaticServer(args.page)
        cls.driver = start_chromium(os.path.join(cls.work, "profile"))
        cls.page = Page(cls.driver, cls.server.url, os.path.join(cls.work, "downloads"))
        # A palette PNG and a picture no kind takes, beside the sample.
        cls.png = os.path.join(cls.work, "palette.png")
        with Image.open(SAMPLE) as sample:
            assert sample.mode == "P"
            sample.save(cls.png)
        cls.text = os.path.join(cls.work, "notes.bmp")
        with open(cls.text, "w") as f:
            f.write("not a picture\n")

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.close()
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.page.open()

    def path(self, name, source):
        """`source` copied into the work folder as `name`."""
        path = os.path.join(self.work, name)
        shutil.copyfile(source, path)
        return path

    def assertZipIsNative(self, expected_name, inputs, kinds, name=None, options=()):
        self.assertTrue(self.page.download_offered())
        zip_name, data = self.page.download()
        self.assertEqual(zip_name, expected_name)
        files = zip_files(data)
        native = native_files(args.korvane, inputs, kinds, name, options)
        self.assertTrue(native, "the command line wrote nothing")
        self.assertEqual(sorted(files), sorted(native))
        for file in native:
            self.assertEqual(files[file], native[file], f"{file} differs from the command line's")

    def test_sample_with_every_kind(self):
        self.page.pick([SAMPLE])
        self.assertEqual(self.page.element("name").get_attribute("value"), "sample")
        self.page.tick(KINDS)
        self.page.convert()
        self.assertEqual(self.page.messages(), [[DONE, None, None, True]])
        self.assertZipIsNative("sample.zip", [SAMPLE], KINDS, "sample")
        self.assertFalse(self.page.download_offered("palette-download"))  # no palette without 減色
        # Each kind's warnings among the messages, as the command line's.
        native = native_warnings(args.korvane, SAMPLE, KINDS)
        warnings = self.page.warnings()
        self.assertEqual([kind for _, _, kind in warnings], [warning.kind for warning in native])
        for (text, picture, _), warning in zip(warnings, native):
            self.assertIsNone(picture)
            self.assertTrue(warning.said_in(text), text)
        # The sample is 512 x 512: its preview is the picture, pixel for pixel.
        with Image.open(SAMPLE) as sample:
            self.assertEqual(self.page.preview().tobytes(), sample.convert("RGBA").tobytes())
        # The page took nothing but its own files.
        for path in self.server.requested:
            self.assertTrue(os.path.isfile(os.path.join(args.page, path.lstrip("/"))), path)
        if args.screenshot:
            # The README's picture: the conversion's messages, and the
            # _16.RL's view with its warning.
            self.page.choose_view(VIEWS["rl16"])
            self.take_screenshot(args.screenshot)

    def test_main_name_typed(self):
        self.page.pick([SAMPLE])
        self.page.set_name("TITLE")
        self.page.tick(["rl16", "text-rl"])
        self.page.convert()
        self.assertEqual(self.page.texts(), [DONE])
        self.assertZipIsNative("TITLE.zip", [SAMPLE], ["rl16", "text-rl"], "TITLE")

    def test_palette_png(self):
        self.page.pick([self.png])
        self.assertEqual(self.page.element("name").get_attribute("value"), "palette")
        self.page.tick(KINDS)
        self.page.convert()
        self.assertEqual(self.page.texts(), [DONE])
        self.assertZipIsNative("palette.zip", [self.png], KINDS, "palette")
        with Image.open(self.png) as png:
            self.assertEqual(self.page.preview().tobytes(), png.convert("RGBA").tobytes())

    def test_refused_picture(self):
        self.page.pick([self.text])
        self.assertIsNone(self.page.preview())
        self.page.tick(KINDS)
        self.page.convert()
        # The transparent pair says nothing of a file it cannot read, as in the dialog.
        self.assertEqual(self.page.messages(),
                         [[NOT_256, None, kind, False] for kind in KINDS[:5]] + [[FAILED, None, None, True]])
        self.assertFalse(self.page.download_offered())

    def test_picture_gone_from_the_disk(self):
        path = self.path("gone.bmp", SAMPLE)
        self.page.pick([path])
        os.remove(path)
        self.page.tick(["flat16", "rl16"])
        self.page.convert()
        self.assertEqual(self.page.messages(), [[NOT_256, None, "flat16", False], [NOT_256, None, "rl16", False],
                                                [FAILED, None, None, True]])
        self.assertFalse(self.page.download_offered())

    def test_picture_over_the_pixel_limit(self):
        # A header of 8193 x 8192 pixels at 8 bits, one more column than the limit.
        path = os.path.join(self.work, "large.bmp")
        with open(path, "wb") as f:
            f.write(b"BM" + (54 + 1024).to_bytes(4, "little") + bytes(4) + (54 + 1024).to_bytes(4, "little"))
            f.write((40).to_bytes(4, "little") + (8193).to_bytes(4, "little") + (8192).to_bytes(4, "little"))
            f.write((1).to_bytes(2, "little") + (8).to_bytes(2, "little") + bytes(24) + bytes(1024))
        self.page.pick([path])
        self.page.tick(["flat16", "trans-bmp"])
        self.page.convert()
        oversize = fillin(said("{width} × {height} pixels is more than the limit of {limit}", "ja"),
                          width="8193", height="8192", limit="67108864")
        self.assertEqual(self.page.texts(), [oversize, NOT_256, FAILED])
        self.assertFalse(self.page.download_offered())

    def test_true_colour_picture_under_each_reduction(self):
        # Without 減色 the 8-bit kinds refuse a true-colour PNG as they always
        # have; with 16色 or 256色 it is reduced as --colors N reduces it, and
        # the preview shows it reduced, as `korvane reduce` writes it.
        path = os.path.join(self.work, "photo.png")
        Image.frombytes("RGB", (512, 200), bytes(
            c for y in range(200) for x in range(512) for c in (x // 2, y, (x * y) % 256))).save(path)
        self.page.pick([path])
        self.assertEqual(Select(self.page.element("colors")).first_selected_option.text, "しない")
        with Image.open(path) as source:
            self.assertEqual(self.page.preview().tobytes(), source.convert("RGBA").tobytes())
        self.page.tick(["flat16", "rl256"])
        self.page.convert()
        self.assertEqual(self.page.messages(), [[NOT_256, None, "flat16", False], [NOT_256, None, "rl256", False],
                                                [FAILED, None, None, True]])
        self.assertFalse(self.page.download_offered())
        self.assertFalse(self.page.download_offered("palette-download"))

        # A kind's view: refused without 減色, as the kind refuses it.
        self.page.choose_view(VIEWS["rl256"])
        self.assertIsNone(self.page.preview())
        self.assertEqual(self.page.view_warnings(), [[], NOT_256])

        self.page.tick(KINDS)
        for item, colours in REDUCTIONS.items():
            with self.subTest(item):
                reduction = ["--colors", str(colours)]
                self.page.choose_colors(item)
                decoded, warnings = native_view(args.korvane, path, "rl256", reduction)
                self.assertEqual(warnings, [])
                self.assertEqual(self.page.preview().tobytes(), decoded.tobytes())
                self.assertEqual(self.page.view_warnings(), [[], NO_WARNINGS])
                self.page.choose_view("元の画像")
                self.assertEqual(self.page.preview().tobytes(), self.reduced(path, colours).tobytes())
                self.assertEqual(self.page.view_warnings(), [[], ""])
                self.page.convert()
                self.assertEqual(self.page.messages(), [[DONE, None, None, True]])
                self.assertZipIsNative("photo.zip", [path], KINDS, "photo", reduction)
                # Beside the zip, the palette `korvane palette` writes.
                self.assertTrue(self.page.download_offered("palette-download"))
                name, data = self.page.download("palette-download")
                self.assertEqual(name, "photo.gpl")
                with tempfile.TemporaryDirectory() as out:
                    subprocess.run([args.korvane, "palette", *reduction, "-q", "-o", out, path], check=True)
                    with open(os.path.join(out, "photo.gpl"), "rb") as f:
                        self.assertEqual(data, f.read())
                self.page.choose_view(VIEWS["rl256"])

        # Back to しない: the picture as it is, and refused again.
        self.page.choose_colors("しない")
        self.page.choose_view("元の画像")
        with Image.open(path) as source:
            self.assertEqual(self.page.preview().tobytes(), source.convert("RGBA").tobytes())
        self.page.tick(["rl16"])
        self.page.convert()
        self.assertEqual(self.page.texts(), [NOT_256, FAILED])

    def test_each_kinds_view_of_the_sample(self):
        # Each kind's view is what the command line's files of the sample
        # decode to, with the pixels its warnings name marked and the
        # transparent pair's transparent pixels over the checkerboard; under
        # it that kind's warnings in Japanese, each with the count and first
        # pixel of the command line's (for the _16.RL, its one warning of the
        # pixels of index 16 or more), or that it has none.
        self.page.pick([SAMPLE])
        with Image.open(SAMPLE) as sample:
            width, indices = sample.width, list(sample.getdata())
        for kind in KINDS:
            with self.subTest(kind):
                self.page.choose_view(VIEWS[kind])
                decoded, warnings = native_view(args.korvane, SAMPLE, kind)
                if kind == "rl16":
                    self.assertEqual([w.pixels for w in warnings], [sum(1 for i in indices if i >= 16)])
                named = [any(w.names(i) for w in warnings) for i in indices]
                expected = as_previewed(decoded, lambda x, y: named[y * width + x])
                self.assertEqual(self.page.preview().tobytes(), expected.tobytes())
                texts, note = self.page.view_warnings()
                self.assertEqual(len(texts), len(warnings))
                for text, warning in zip(texts, warnings):
                    self.assertTrue(warning.said_in(text), text)
                self.assertEqual(note, "" if warnings else NO_WARNINGS)
        # Nothing was converted, and the picture itself shows again.
        self.assertFalse(self.page.download_offered())
        self.page.choose_view("元の画像")
        with Image.open(SAMPLE) as sample:
            self.assertEqual(self.page.preview().tobytes(), sample.convert("RGBA").tobytes())
        self.assertEqual(self.page.view_warnings(), [[], ""])

    def reduced(self, path, colours):
        """`korvane reduce --colors COLOURS` of `path`, as RGBA."""
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([args.korvane, "reduce", "--colors", str(colours), "-q", "-o", out, path], check=True)
            with Image.open(os.path.join(out, os.path.splitext(os.path.basename(path))[0] + ".png")) as png:
                return png.convert("RGBA")

    def test_first_kind_fails_last_succeeds(self):
        # A 24-bit picture: the 8-bit kinds refuse it, the transparent pair takes it.
        path = os.path.join(self.work, "colour.bmp")
        with Image.open(SAMPLE) as sample:
            sample.convert("RGB").save(path)
        self.page.pick([path])
        self.page.tick(["flat16", "trans-bmp"])
        self.page.convert()
        self.assertEqual(self.page.messages(), [[NOT_256, None, "flat16", False], [DONE, None, None, True]])
        self.assertZipIsNative("colour.zip", [path], ["flat16", "trans-bmp"], "colour")

    def test_large_files_stored_and_preview_scaled(self):
        # 2048 x 2100 pixels in blocks of 64: each of its 32-bit pair passes
        # 5 MiB, and the zip stores it; its RL file does not, and is
        # deflated. Its preview is scaled down.
        width, height = 2048, 2100
        blocks = bytes(b for b in range(256) for _ in range(64)) * 2
        picture = Image.frombytes("P", (width, height),
                                  b"".join(blocks[(y % 256) * 64:(y % 256) * 64 + width] for y in range(height)))
        picture.putpalette([c for i in range(256) for c in ((i * 67) % 256, (i * 131 + 40) % 256, i)])
        path = os.path.join(self.work, "wide.bmp")
        picture.save(path)
        self.page.pick([path])
        self.page.tick(["rl256", "trans-bmp"])
        self.page.convert()
        self.assertEqual(self.page.texts(), [DONE])
        self.assertZipIsNative("wide.zip", [path], ["rl256", "trans-bmp"], "wide")
        with zipfile.ZipFile(os.path.join(self.page.downloads, "wide.zip")) as archive:
            methods = {info.filename: info.compress_type for info in archive.infolist()}
        self.assertEqual(methods, {"wide_256.RL": zipfile.ZIP_DEFLATED, "wide_F.bmp": zipfile.ZIP_STORED,
                                   "wide_F_a.bmp": zipfile.ZIP_STORED})
        # The dialog's scaling: the box's 512 pixels over the longer side,
        # each preview pixel the source pixel under its top-left corner.
        scale = min(512.0 / width, 512.0 / height)
        w, h = int(width * scale), int(height * scale)
        source = picture.convert("RGBA")
        expected = Image.new("RGBA", (w, h))
        expected.putdata([source.getpixel((x * width // w, y * height // h)) for y in range(h) for x in range(w)])
        self.assertEqual(self.page.preview().tobytes(), expected.tobytes())

    def test_several_pictures(self):
        pictures = [SAMPLE, self.path("絵.png", self.png), self.text]
        self.page.pick(pictures)
        self.assertFalse(self.page.element("name").is_enabled())
        self.page.tick(KINDS)
        self.page.convert()
        self.assertEqual(self.page.messages(), [
            [DONE, "sample.bmp", None, True],
            [DONE, "絵.png", None, True],
            *[[NOT_256, "notes.bmp", kind, False] for kind in KINDS[:5]],
            [FAILED, "notes.bmp", None, True],
        ])
        self.assertEqual(self.page.element("progress").text, "3 / 3")
        self.assertZipIsNative("korvane.zip", pictures, KINDS)
        # Both pictures of the sample warn, each warning marked with its picture.
        self.assertEqual({picture for _, picture, _ in self.page.warnings()}, {"sample.bmp", "絵.png"})

    def test_pictures_dropped(self):
        pictures = [SAMPLE, self.png]
        self.page.drop(pictures)
        self.assertEqual(self.page.element("picked").text, "sample.bmp, palette.png")
        self.page.tick(["flat16", "text-rl"])
        self.page.convert()
        self.assertEqual(self.page.texts(), [DONE, DONE])
        self.assertZipIsNative("korvane.zip", pictures, ["flat16", "text-rl"])

    def test_pictures_that_would_write_one_file(self):
        self.page.pick([self.path("a.bmp", SAMPLE), self.path("a.png", self.png)])
        self.page.tick(["flat16"])
        self.page.convert()
        self.assertEqual(self.page.texts(),
                         ["「a.bmp」と「a.png」が同じ名前のファイル「a.GRP」を出力してしまうため変換できませんでした。"])
        self.assertFalse(self.page.download_offered())

    def test_main_name_with_a_folder(self):
        self.page.pick([SAMPLE])
        self.page.set_name("../TITLE")
        self.page.tick(["flat16"])
        self.page.convert()
        self.assertEqual(self.page.texts(), ["主ファイル名に「/」や「\\」は使えません。"])
        self.assertFalse(self.page.download_offered())

    def take_screenshot(self, path):
        """The page at its own size, one pixel a CSS pixel, into the PNG `path`."""
        # The dialog and the body's margin of 16 pixels around it.
        width, height = self.driver.execute_script("""
            window.scrollTo(0, 0);  // choosing in a drop-down may have scrolled the page
            const box = document.querySelector(".dialog").getBoundingClientRect();
            return [Math.ceil(box.right) + 16, Math.ceil(box.bottom) + 16];
        """)
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        shot = self.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))


class LanguageTest(unittest.TestCase):
    """The page in Japanese and English: each case starts a browser of its
    own, with a profile of its own, so that no language chosen on the
    switch is remembered into another case."""

    @classmethod
    def setUpClass(cls):
        cls.server = StaticServer(args.page)

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    def start(self, languages):
        """A browser whose user reads `languages`, with the page opened in it."""
        work = tempfile.mkdtemp(prefix="korvane-web-lang-")
        self.addCleanup(shutil.rmtree, work, ignore_errors=True)
        driver = start_chromium(os.path.join(work, "profile"), languages=languages)
        self.addCleanup(driver.quit)
        page = Page(driver, self.server.url, os.path.join(work, "downloads"))
        page.open()
        return page

    def assertShownIn(self, page, language):
        """Every text the page shows of its own is in `language`, as the
        catalogue gives it: the switch, the document's language, the
        dialog's labels and drop-down items, and the page's own words."""
        self.assertEqual(page.element("lang").get_attribute("value"), language)
        self.assertEqual(page.driver.execute_script("return document.documentElement.lang"), language)
        self.assertEqual(page.element("lang").get_attribute("aria-label"), said("言語", language))
        self.assertEqual(page.element("convert").text, said("変換実行", language))
        self.assertEqual(page.driver.find_element(By.CSS_SELECTOR, '[data-kind="rl16"]').text,
                         said("16色RL", language))
        self.assertEqual([o.text for o in Select(page.element("colors")).options],
                         [said(item, language) for item in ["しない", *REDUCTIONS]])
        self.assertEqual(Select(page.element("view")).options[0].text, said("元の画像", language))

    def wait_for_language(self, page, language):
        """Waits for the core's texts in `language` to be shown."""
        WebDriverWait(page.driver, 30, poll_frequency=0.05).until(
            lambda d: page.element("lang").get_attribute("aria-label") == said("言語", language))

    def test_language_of_the_browser(self):
        # The first of the browser's languages that is Japanese or English
        # by its primary subtag, else English.
        cases = [
            ("ja", "ja"),
            ("en-US", "en"),
            ("ja-JP,en", "ja"),
            ("fr,ja,en", "ja"),
            ("en-GB,ja", "en"),
            ("de,it", "en"),
        ]
        for languages, expected in cases:
            with self.subTest(languages):
                page = self.start(languages)
                # The browser tells the page what the case says it does.
                self.assertEqual(page.driver.execute_script("return navigator.languages"), languages.split(","))
                self.assertShownIn(page, expected)

    def test_switch_applied_at_once_and_remembered(self):
        page = self.start("ja")
        self.assertShownIn(page, "ja")
        page.pick([SAMPLE])
        page.tick(KINDS)
        Select(page.element("view")).select_by_value("rl16")
        page.wait_for_preview()
        japanese_view = page.view_warnings()
        self.assertTrue(japanese_view[0])
        page.convert()
        self.assertEqual(page.messages(), [[DONE, None, None, True]])
        self.assertEqual(page.element("download").text, "sample.zip をダウンロード")
        japanese_warnings = page.warnings()
        self.assertTrue(japanese_warnings)
        _, japanese_zip = page.download()

        # English, without a reload: the labels, the run's messages and
        # warnings, the link and the preview's words.
        Select(page.element("lang")).select_by_value("en")
        self.wait_for_language(page, "en")
        page.wait_for_preview()
        self.assertShownIn(page, "en")
        self.assertEqual(page.messages(), [[said(DONE, "en"), None, None, True]])
        self.assertEqual(page.element("download").text, "Download sample.zip")
        english_warnings = page.warnings()
        self.assertEqual([w[1:] for w in english_warnings], [w[1:] for w in japanese_warnings])
        labels = page.driver.execute_script(
            'return Array.from(document.querySelectorAll("#messages > .warning"), (e) => e.dataset.label)')
        self.assertEqual(labels, [said(VIEWS[kind], "en") for _, _, kind in english_warnings])
        texts, note = page.view_warnings()
        self.assertEqual((len(texts), note), (len(japanese_view[0]), japanese_view[1]))

        # Remembered across a reload, though the browser's language is Japanese.
        page.open()
        self.assertShownIn(page, "en")

        # Converted in English: the same files, byte for byte, as in Japanese.
        page.pick([SAMPLE])
        page.tick(KINDS)
        page.convert()
        self.assertEqual(page.texts(), [said(DONE, "en")])
        name, english_zip = page.download()
        self.assertEqual(name, "sample.zip")
        self.assertEqual(zip_files(english_zip), zip_files(japanese_zip))
        self.assertEqual(zip_files(english_zip), native_files(args.korvane, [SAMPLE], KINDS, "sample"))

        # Under 減色, the zip and the palette in each language.
        Select(page.element("colors")).select_by_value("16")
        page.wait_for_preview()
        made = {}
        for language in ["en", "ja"]:
            Select(page.element("lang")).select_by_value(language)
            self.wait_for_language(page, language)
            page.convert()
            self.assertEqual(page.texts(), [said(DONE, language)])
            self.assertEqual(page.element("palette-download").text,
                             fillin(said("{name}（GIMPのパレット）をダウンロード", language), name="sample.gpl"))
            made[language] = (zip_files(page.download()[1]), page.download("palette-download"))
        self.assertEqual(made["en"], made["ja"])
        self.assertEqual(made["en"][0],
                         native_files(args.korvane, [SAMPLE], KINDS, "sample", ["--colors", "16"]))

        # The page's own refusal, said again in English once switched.
        page.set_name("../TITLE")
        page.convert()
        refusal = "主ファイル名に「/」や「\\」は使えません。"
        self.assertEqual(page.texts(), [refusal])
        self.assertNotEqual(said(refusal, "en"), refusal)
        Select(page.element("lang")).select_by_value("en")
        self.wait_for_language(page, "en")
        self.assertEqual(page.texts(), [said(refusal, "en")])
        Select(page.element("lang")).select_by_value("ja")
        self.wait_for_language(page, "ja")
        page.open()
        self.assertShownIn(page, "ja")


    def test_pictures_that_would_write_one_file_in_english(self):
        page = self.start("en-US")
        work = tempfile.mkdtemp(prefix="korvane-web-clash-")
        self.addCleanup(shutil.rmtree, work, ignore_errors=True)
        pictures = [os.path.join(work, name) for name in ["a.bmp", "A.bmp"]]
        for path in pictures:
            shutil.copyfile(SAMPLE, path)
        page.pick(pictures)
        page.tick(["rl16"])
        page.convert()
        clash = said("「{first}」と「{second}」が同じ名前のファイル「{file}」を出力してしまうため変換できませんでした。", "en")
        self.assertEqual(page.texts(), [fillin(clash, first="a.bmp", second="A.bmp", file="A_16.RL")])
        self.assertFalse(page.download_offered())


class FromDiskTest(unittest.TestCase):
    """The folder opened from the disk, where the browser lets a page start
    its worker there (Chromium when told to)."""

    def test_sample_converted(self):
        work = tempfile.mkdtemp(prefix="korvane-web-disk-")
        driver = start_chromium(os.path.join(work, "profile"), "--allow-file-access-from-files")
        try:
            page = Page(driver, "file://" + args.page + "/", os.path.join(work, "downloads"))
            page.open()
            page.pick([SAMPLE])
            page.tick(["rl16"])
            page.convert()
            self.assertEqual(page.texts(), [DONE])
            name, data = page.download()
            self.assertEqual(zip_files(data), native_files(args.korvane, [SAMPLE], ["rl16"], "sample"))
        finally:
            driver.quit()
            shutil.rmtree(work, ignore_errors=True)


def benchmark():
    """The 4096 x 4096 picture with every kind: the page beside the command line."""
    sys.path.insert(0, os.path.join(ROOT, "bench"))
    import make_picture  # noqa: E402  (the benchmark's own picture)

    work = tempfile.mkdtemp(prefix="korvane-web-bench-")
    server = StaticServer(args.page)
    driver = start_chromium(os.path.join(work, "profile"))
    try:
        picture = os.path.join(work, "BENCH.bmp")
        make_picture.write_bmp(picture)
        out = os.path.join(work, "native")
        os.mkdir(out)

        def native():
            start = time.perf_counter()
            # (Its warnings, which -q keeps, are not what is measured.)
            subprocess.run([args.korvane, "--all", "-q", "-o", out, picture], stderr=subprocess.DEVNULL, check=True)
            return time.perf_counter() - start

        page = Page(driver, server.url, os.path.join(work, "downloads"))
        page.open()
        page.pick([picture])
        page.tick(KINDS)

        # Timed in the page, from the click to the zip offered, and the
        # longest the page went without drawing a frame meanwhile.
        def in_page():
            seconds, longest_frame = driver.execute_async_script("""
                const done = arguments[arguments.length - 1];
                let last = performance.now(), longest = 0, running = true;
                const frame = (now) => {
                    longest = Math.max(longest, now - last);
                    last = now;
                    if (running) requestAnimationFrame(frame);
                };
                requestAnimationFrame(frame);
                const start = performance.now();
                new MutationObserver((unused, observer) => {
                    if (document.body.dataset.state !== "ready") return;
                    observer.disconnect();
                    running = false;
                    done([(performance.now() - start) / 1000, longest / 1000]);
                }).observe(document.body, {attributes: true, attributeFilter: ["data-state"]});
                document.getElementById("convert").click();
            """)
            frames.append(longest_frame)
            return seconds

        driver.set_script_timeout(600)
        frames = []
        runs = args.runs
        native()  # the page cache and the page's memory warmed
        in_page()
        frames.clear()
        # Alternating, so that a change in the machine's load meets both alike.
        native_times, page_times = [], []
        for _ in range(runs):
            native_times.append(native())
            page_times.append(in_page())
        native_time = statistics.median(native_times)
        page_time = statistics.median(page_times)
        name, data = page.download()
        files = zip_files(data)
        for file in sorted(os.listdir(out)):
            with open(os.path.join(out, file), "rb") as f:
                if files.get(file) != f.read():
                    raise AssertionError(f"the page's {file} differs from the command line's")
        if sorted(files) != sorted(os.listdir(out)):
            raise AssertionError(f"the page wrote {sorted(files)}, the command line {sorted(os.listdir(out))}")
        ratio = page_time / native_time
        print(f"korvane --all on the 4096 x 4096 picture, median of {runs} runs each:")
        print(f"  command line  {native_time * 1000:8.0f} ms")
        print(f"  web page      {page_time * 1000:8.0f} ms  (click to zip offered; {len(data):,} bytes of zip)")
        print(f"  ratio         {ratio:8.2f}  (goal: at most 3; the ratios of the runs: "
              f"{min(p / n for p, n in zip(page_times, native_times)):.2f} to "
              f"{max(p / n for p, n in zip(page_times, native_times)):.2f})")
        print(f"  longest frame while converting: {max(frames) * 1000:.0f} ms")
        print("  files: the command line's, byte for byte")
        return 0
    finally:
        driver.quit()
        server.close()
        shutil.rmtree(work, ignore_errors=True)


def main():
    global args
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page", default=os.path.join(ROOT, "dist", "web"), help="the page's folder")
    parser.add_argument("--korvane", default=os.path.join(ROOT, "build", "release", "korvane"),
                        help="the native command line to compare with")
    parser.add_argument("--screenshot", help="draw the page with the sample converted into this PNG")
    parser.add_argument("--benchmark", action="store_true", help="time the benchmark picture instead")
    parser.add_argument("--runs", type=int, default=5, help="runs of each command in the benchmark")
    args, rest = parser.parse_known_args()
    args.page = os.path.abspath(args.page)
    args.korvane = os.path.abspath(args.korvane)
    if args.screenshot:
        args.screenshot = os.path.abspath(args.screenshot)
    # The command line's words as written, which the cases read.
    os.environ["KORVANE_LANG"] = "C"
    if args.benchmark:
        return benchmark()
    program = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
