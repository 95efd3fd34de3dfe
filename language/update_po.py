#!/usr/bin/env python3
"""Brings every text of the code into po/LANG.po, for a translator to fill in.

    python3 update_po.py TEMPLATE.pot po/LANG.po...

Each file is merged with the template (msgmerge: new texts added
untranslated, texts gone kept as obsolete). A text already written in a
file's own language needs no translation: in ja.po a text with Japanese in
it, in en.po a text without, is then given itself as its translation. The
build (make_catalogues.py) still fails on every text left untranslated.
"""

import os
import re
import subprocess
import sys

JAPANESE = re.compile("[\u3000-\u30ff\u4e00-\u9fff\uff00-\uffef]")


def written_in(language, text):
    if language == "ja":
        return bool(JAPANESE.search(text))
    if language == "en":
        return not JAPANESE.search(text)
    return False


def quote(text):
    body = text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    lines = body.split("\n")
    parts = [line + ("\\n" if i + 1 < len(lines) else "") for i, line in enumerate(lines)]
    parts = [p for p in parts if p]
    if len(parts) <= 1:
        return '"' + (parts[0] if parts else "") + '"'
    return '""\n' + "\n".join('"' + p + '"' for p in parts)


def fill(path, language):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from make_catalogues import unquote

    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    out, i = [], 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("msgid "):
            block = [line]
            i += 1
            while i < len(lines) and lines[i].startswith('"'):
                block.append(lines[i])
                i += 1
            msgid = "".join(unquote(b[6:].strip() if b.startswith("msgid ") else b, path) for b in block)
            out += block
            if i < len(lines) and lines[i] == 'msgstr ""' and (i + 1 >= len(lines) or not lines[i + 1].startswith('"')):
                if msgid and written_in(language, msgid):
                    out.append("msgstr " + quote(msgid))
                    i += 1
                    continue
            continue
        out.append(line)
        i += 1
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


def main():
    template, pos = sys.argv[1], sys.argv[2:]
    for po in pos:
        language = os.path.splitext(os.path.basename(po))[0]
        subprocess.run(["msgmerge", "--quiet", "--update", "--backup=none", "--no-wrap", "--no-fuzzy-matching",
                        "--sort-by-file", po, template], check=True)
        fill(po, language)


if __name__ == "__main__":
    main()
