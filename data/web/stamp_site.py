#!/usr/bin/env python3
"""Ties an installed site's files to their content, so that a browser can
never mix two versions and never takes a stale copy for the current one.

index.html names each file it loads by its content (NAME?v=HASH) with its
subresource-integrity digest and raw size; sw.js gets the list of every
file with its digest, and a version made of them all, so that a new site is
a new service worker.

Usage: stamp_site.py SITE_DIR
"""

from __future__ import annotations

import base64
import hashlib
import json
import os
import re
import sys

# The service worker's own script is fetched by the browser itself.
UNLISTED = {"sw.js"}


def main() -> int:
    if len(sys.argv) != 2:
        print("usage: stamp_site.py SITE_DIR", file=sys.stderr)
        return 2
    site = sys.argv[1]
    digests: dict[str, bytes] = {}
    sizes: dict[str, int] = {}

    def digest(name: str) -> bytes:
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        sizes[name] = len(data)
        return hashlib.sha256(data).digest()

    def url(name: str) -> str:
        return f"{name}?v={digests[name].hex()[:16]}"

    def sri(name: str) -> str:
        return "sha256-" + base64.b64encode(digests[name]).decode()

    files = sorted(name for name in os.listdir(site)
                   if os.path.isfile(os.path.join(site, name)) and not name.endswith(".gz")
                   and name not in UNLISTED and name != "index.html")
    for name in files:
        digests[name] = digest(name)

    page = os.path.join(site, "index.html")
    with open(page, encoding="utf-8") as f:
        text = f.read()

    def fill(match: re.Match) -> str:
        kind, name = match.group(1), match.group(2)
        if name not in digests:
            raise SystemExit(f"stamp_site.py: index.html names {name}, which the site lacks")
        return {"URL": url(name), "SRI": sri(name), "SIZE": str(sizes[name])}[kind]

    text = re.sub(r"@(URL|SRI|SIZE):([A-Za-z0-9_.-]+)@", fill, text)
    with open(page, "w", encoding="utf-8") as f:
        f.write(text)
    digests["index.html"] = digest("index.html")

    # The page is kept under its folder's address, as a visitor opens it.
    listed = [{"url": "./", "integrity": sri("index.html")}]
    listed += [{"url": url(name), "integrity": sri(name)} for name in files]
    version = hashlib.sha256("".join(sorted(d.hex() for d in digests.values())).encode()).hexdigest()[:16]
    worker = os.path.join(site, "sw.js")
    with open(worker, encoding="utf-8") as f:
        text = f.read()
    if "%SITE_FILES%" not in text or "%SITE_VERSION%" not in text:
        print("stamp_site.py: sw.js has no %SITE_FILES% and %SITE_VERSION% to fill", file=sys.stderr)
        return 1
    text = text.replace("%SITE_FILES%", json.dumps(listed, indent=1)).replace("%SITE_VERSION%", version)
    with open(worker, "w", encoding="utf-8") as f:
        f.write(text)
    print(f"stamp_site.py: {len(listed)} files, version {version}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
