#!/usr/bin/env python3
"""Prints deb-src entries (deb822) for every enabled deb entry of Debian's
archives in apt's sources, for scripts/web.sh to add when apt has none."""

import glob
import re
import sys

SOURCES_DIR = "/etc/apt/sources.list.d"


def stanzas(text):
    """The deb822 stanzas of a .sources file, each as a dict of its fields."""
    for block in re.split(r"\n\s*\n", text):
        fields = {}
        key = None
        for line in block.splitlines():
            if line.startswith("#"):
                continue
            if line[:1].isspace() and key:
                fields[key] += "\n" + line
            elif ":" in line:
                key, value = line.split(":", 1)
                key = key.strip()
                fields[key] = value.strip()
        if fields:
            yield fields


def from_sources_files():
    for path in sorted(glob.glob(SOURCES_DIR + "/*.sources")):
        if path.endswith("/korvane-deb-src.sources"):
            continue
        with open(path, encoding="utf-8") as f:
            for fields in stanzas(f.read()):
                if fields.get("Enabled", "yes").lower() == "no":
                    continue
                if "deb" not in fields.get("Types", "").split():
                    continue
                yield fields


def from_list_files():
    paths = ["/etc/apt/sources.list"] + sorted(glob.glob(SOURCES_DIR + "/*.list"))
    for path in paths:
        try:
            with open(path, encoding="utf-8") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            continue
        for line in lines:
            words = line.split("#", 1)[0].split()
            if len(words) < 4 or words[0] != "deb":
                continue
            options = {}
            rest = words[1:]
            if rest[0].startswith("["):
                while rest:
                    word = rest.pop(0)
                    for option in word.strip("[]").split():
                        if "=" in option:
                            name, value = option.split("=", 1)
                            options[name] = value
                    if word.endswith("]"):
                        break
            uri, suite, components = rest[0], rest[1], rest[2:]
            fields = {"URIs": uri, "Suites": suite, "Components": " ".join(components)}
            if "signed-by" in options:
                fields["Signed-By"] = options["signed-by"]
            yield fields


def main():
    out = []
    for fields in list(from_sources_files()) + list(from_list_files()):
        # Only Debian's own archives: others may offer no sources at all.
        if "debian" not in fields.get("URIs", ""):
            continue
        entry = ["Types: deb-src"]
        for key in ("URIs", "Suites", "Components", "Signed-By"):
            if key in fields:
                entry.append(f"{key}: {fields[key]}")
        out.append("\n".join(entry))
    sys.stdout.write("\n\n".join(out))
    if out:
        sys.stdout.write("\n")


if __name__ == "__main__":
    main()
