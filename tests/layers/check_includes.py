#!/usr/bin/env python3
"""Fails when a source file includes one of ours from a folder its layer may
not use: the core's layers include only the ones below them, the faces use
the core, and no folder includes a face.

    python3 check_includes.py SOURCE_DIR

Every '#include "folder/name"' of every .cpp and .hpp under the folders below
is checked against its folder's row (the longest folder that holds the file,
and the longest one that holds the include). The rows are those of the
table in docs/ARCHITECTURE.md. Before the tree, the check runs on two small
trees of its own, one clean and one with an include that runs upward, so that
a check that could not fail would fail.
"""

import os
import re
import sys
import tempfile

CORE = ["language", "platform", "image", "format", "reduction", "convert", "inspect"]

# folder -> the folders its files may include besides its own
MAY_INCLUDE = {
    "language": [],
    "platform": ["language"],
    "image": ["platform", "language"],
    "format": ["image", "platform", "language"],
    "reduction": ["format", "image", "platform", "language"],
    "convert": ["reduction", "format", "image", "platform", "language"],
    "inspect": ["convert", "reduction", "format", "image", "platform", "language"],
    "cli": CORE + ["res"],
    "ui": CORE + ["res"],
    "ui/qt": ["ui", "res", "language"],
    "ui/win32": ["ui", "res", "language", "platform"],
    "ui/web": ["ui"] + CORE + ["res"],
    "res": ["language"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path, folders):
    """The longest of `folders` that holds `path` (a path with "/"), or None."""
    best = None
    for folder in folders:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def check(root):
    """The includes that run against the table, as lines to print."""
    folders = list(MAY_INCLUDE)
    faults = []
    for folder in folders:
        top = os.path.join(root, folder)
        for here, dirs, files in os.walk(top):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith((".cpp", ".hpp")):
                    continue
                path = os.path.relpath(os.path.join(here, name), root).replace(os.sep, "/")
                if folder_of(path, folders) != folder:
                    continue  # a deeper folder's file: its own row checks it
                allowed = {folder, *MAY_INCLUDE[folder]}
                with open(os.path.join(here, name), encoding="utf-8") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        included = match.group(1)
                        if "/" not in included:
                            faults.append(f"{path}:{number}: \"{included}\" names no folder")
                            continue
                        target = folder_of(included, folders)
                        if target is None or target in allowed:
                            continue  # not one of ours (generated, a library), or allowed
                        faults.append(f"{path}:{number}: {folder}/ may not include {included} ({target}/)")
    return faults


def self_test():
    """The check finds nothing in a clean tree and the fault in a broken one."""
    with tempfile.TemporaryDirectory() as root:
        def write(path, text):
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)

        write("format/word.hpp", '#include "image/dib_format.hpp"\n#include <cstdint>\n')
        write("convert/kind.cpp", '#include "format/word.hpp"\n#include "convert/kind.hpp"\n')
        write("ui/qt/dlg.cpp", '#include "ui/logic.hpp"\n#include "res/texts.hpp"\n')
        if check(root):
            return "the check finds faults in a clean tree: " + "; ".join(check(root))
        write("format/palette.cpp", '#include "format/word.hpp"\n#include "convert/request.hpp"\n')
        write("ui/qt/view.cpp", '#include "inspect/decode.hpp"\n')
        faults = check(root)
        if len(faults) != 2 or not faults[0].startswith("format/palette.cpp:2:") or "ui/qt/view.cpp:1:" not in faults[1]:
            return "the check misses includes that run upward: " + "; ".join(faults)
    return None


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    failure = self_test()
    if failure:
        print("check_includes.py: " + failure, file=sys.stderr)
        return 1
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
