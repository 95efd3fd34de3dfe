#!/usr/bin/env python3
"""Compiles the translations into the programs and fails when one is missing.

    python3 make_catalogues.py TEMPLATE.pot OUTPUT.cpp po/LANG.po...

TEMPLATE.pot holds every text of the code (xgettext writes it from the
sources at build time). Each po/LANG.po must translate every one of them:
a text missing, empty or marked fuzzy, or a translation whose {names}
differ from its text's, fails the build with the file and the text. The
catalogue of each language becomes a sorted table in OUTPUT.cpp.
"""

import os
import re
import sys

ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r", "a": "\a", "b": "\b", "f": "\f", "v": "\v"}


def unquote(literal, where):
    if not (literal.startswith('"') and literal.endswith('"')):
        raise SystemExit(f"{where}: not a quoted string: {literal}")
    body, out, i = literal[1:-1], [], 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            n = body[i + 1]
            if n in ESCAPES:
                out.append(ESCAPES[n])
                i += 2
                continue
            raise SystemExit(f"{where}: unknown escape \\{n}")
        out.append(c)
        i += 1
    return "".join(out)


def read_po(path):
    """{msgid: (msgstr, fuzzy)} of the file's live entries (the header left out)."""
    entries = {}
    msgid = msgstr = None
    field = None
    fuzzy = False
    flags_fuzzy = False

    def finish():
        if msgid is not None and msgid != "":
            if msgid in entries:
                raise SystemExit(f"{path}: the text is there twice: {msgid!r}")
            entries[msgid] = (msgstr or "", fuzzy)

    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            where = f"{path}:{number}"
            if not line:
                continue
            if line.startswith("#~"):
                continue  # obsolete
            if line.startswith("#,"):
                flags_fuzzy = "fuzzy" in line
                continue
            if line.startswith("#"):
                continue
            if line.startswith("msgctxt"):
                raise SystemExit(f"{where}: contexts are not used")
            if line.startswith("msgid_plural") or line.startswith("msgstr["):
                raise SystemExit(f"{where}: plural forms are not used; write each form as its own text")
            if line.startswith("msgid "):
                finish()
                msgid, msgstr, field = unquote(line[6:].strip(), where), None, "id"
                fuzzy, flags_fuzzy = flags_fuzzy, False
            elif line.startswith("msgstr "):
                msgstr, field = unquote(line[7:].strip(), where), "str"
            elif line.startswith('"'):
                if field == "id":
                    msgid += unquote(line, where)
                elif field == "str":
                    msgstr += unquote(line, where)
                else:
                    raise SystemExit(f"{where}: a string outside an entry")
            else:
                raise SystemExit(f"{where}: cannot read: {line}")
    finish()
    return entries


NAMES = re.compile(r"\{[a-z_]+\}")


def literal(text):
    out = ['"']
    for byte in text.encode("utf-8"):
        c = chr(byte)
        if c == '"' or c == "\\":
            out.append("\\" + c)
        elif c == "\n":
            out.append("\\n")
        elif 0x20 <= byte < 0x7F and c != "?":  # "?" could start a trigraph in older compilers
            out.append(c)
        else:
            out.append(f"\\{byte:03o}")
    out.append('"')
    return "".join(out)


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    template, output, pos = sys.argv[1], sys.argv[2], sys.argv[3:]
    texts = sorted(read_po(template), key=lambda t: t.encode("utf-8"))
    faults = []
    tables = []
    for po in sorted(pos):
        language = os.path.splitext(os.path.basename(po))[0]
        entries = read_po(po)
        rows = []
        for text in texts:
            translation, fuzzy = entries.get(text, ("", False))
            if not translation or fuzzy:
                faults.append(f"{po}: no translation of {text!r}" + (" (marked fuzzy)" if fuzzy and translation else ""))
                continue
            if sorted(NAMES.findall(text)) != sorted(NAMES.findall(translation)):
                faults.append(f"{po}: the translation of {text!r} does not fill in the same {{names}}")
                continue
            rows.append((text, translation))
        tables.append((language, rows))
    if faults:
        for fault in faults[:40]:
            print(fault, file=sys.stderr)
        if len(faults) > 40:
            print(f"... and {len(faults) - 40} more", file=sys.stderr)
        print("make_catalogues: translate them (bash scripts/update-po.sh brings new texts into po/)", file=sys.stderr)
        sys.exit(1)

    lines = [
        "// Made by language/make_catalogues.py from po/*.po; do not edit.",
        '#include "language/catalogue.hpp"',
        "",
        "namespace korvane::language {",
        "",
        "namespace {",
        "",
    ]
    for language, rows in tables:
        lines.append(f"constexpr CatalogueEntry k_{language}[] = {{")
        for text, translation in rows:
            lines.append(f"    {{{literal(text)}, {literal(translation)}}},")
        if not rows:
            lines.append('    {"", ""},')
        lines.append("};")
        lines.append("")
    lines.append("constexpr Catalogue kCatalogues[] = {")
    for language, rows in tables:
        lines.append(f'    {{"{language}", std::span<const CatalogueEntry>(k_{language}, {len(rows)})}},')
    lines += ["};", "", "} // namespace", "", "std::span<const Catalogue> Catalogues()", "{",
              "    return kCatalogues;", "}", "", "} // namespace korvane::language", ""]
    text = "\n".join(lines)
    old = None
    if os.path.exists(output):
        with open(output, encoding="utf-8") as f:
            old = f.read()
    if old != text:
        with open(output, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
