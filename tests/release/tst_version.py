#!/usr/bin/env python3
"""Every release file names the version of CMakeLists.txt's project(), and
so does everything in it that shows a version: file names, the packages'
metadata, the AppStream release, the manual pages, the Windows version
resources (the program's and the installer's), the web page, the component
lists. (The service worker names the site by a digest of its files, the
page among them, so a new version renews it too.)

    tst_version.py FILE...

A place whose version cannot be read counts as a mismatch.
"""

import gzip
import io
import json
import os
import re
import struct
import subprocess
import sys
import tarfile
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))


def project_version():
    with open(os.path.join(REPO, "CMakeLists.txt"), encoding="utf-8") as f:
        m = re.search(r"^project\(linfunc VERSION ([0-9.]+)\b", f.read(), re.M)
    if not m:
        sys.exit("FAIL: CMakeLists.txt has no project(linfunc VERSION ...)")
    return m.group(1)


def run(*cmd, data=False):
    r = subprocess.run(cmd, capture_output=True, check=True)
    return r.stdout if data else r.stdout.decode()


# What a file shows of its version, as (where, version) pairs; the checks
# compare them with the expected one.


def metainfo(text, where):
    m = re.search(r'<release\s+version="([^"]+)"', text)
    return [(where + ": newest <release>", m.group(1) if m else None)]


def manpage(data, where):
    first = gzip.decompress(data).decode().splitlines()
    th = next((line for line in first if line.startswith(".TH")), "")
    m = re.search(r'"linfunc ([^"]+)"', th)
    return [(where + ": .TH", m.group(1) if m else None)]


def installed_tree(files, where):
    """files: {path: bytes} of an installed tree (usr/... or the tarball's)."""
    shown = []
    for path, data in sorted(files.items()):
        if path.endswith(".metainfo.xml"):
            shown += metainfo(data.decode(), f"{where} {path}")
        elif re.search(r"man/(\w+/)?man1/linfunc\.1\.gz$", path):
            shown += manpage(data, f"{where} {path}")
    if not any("<release>" in w for w, _ in shown) or not any(".TH" in w for w, _ in shown):
        shown.append((f"{where}: a metainfo file and a manual page", None))
    return shown


def tar_files(data):
    with tarfile.open(fileobj=io.BytesIO(data)) as t:
        return {m.name.lstrip("./"): t.extractfile(m).read() for m in t.getmembers() if m.isfile()}


def deb(path):
    shown = [("control Version", run("dpkg-deb", "-f", path, "Version").strip().split("-")[0])]
    return shown + installed_tree(tar_files(run("dpkg-deb", "--fsys-tarfile", path, data=True)), "data")


def tarball(path):
    files = tar_files(open(path, "rb").read())
    tops = {name.split("/")[0] for name in files}
    shown = [(f"top folder {t}", re.sub(r"^linfunc-(.*)-linux-x86_64$", r"\1", t)) for t in sorted(tops)]
    return shown + installed_tree({name.split("/", 1)[1]: data for name, data in files.items()}, "tarball")


def rpm(path):
    with tempfile.TemporaryDirectory() as db:
        # Debian's rpm keeps its database in the home unless told where.
        shown = [("rpm Version", run("rpm", "--dbpath", db, "-qp", "--qf", "%{VERSION}", path).strip())]
    with tempfile.TemporaryDirectory() as d:
        cpio = run("rpm2cpio", path, data=True)
        subprocess.run(["cpio", "-idm", "--quiet"], input=cpio, cwd=d, check=True)
        files = {}
        for top, _, names in os.walk(d):
            for name in names:
                full = os.path.join(top, name)
                files[os.path.relpath(full, d)] = open(full, "rb").read()
    return shown + installed_tree(files, "payload")


def pe_version(data, where):
    """The version resource of a PE file: its fixed FILEVERSION and
    PRODUCTVERSION, and its ProductVersion and FileVersion strings."""
    shown = []
    fixed = data.find(struct.pack("<I", 0xFEEF04BD))
    if fixed < 0:
        return [(where + ": a version resource", None)]
    ms, ls, pms, pls = struct.unpack_from("<IIII", data, fixed + 8)
    for name, hi, lo in (("FILEVERSION", ms, ls), ("PRODUCTVERSION", pms, pls)):
        parts = [hi >> 16, hi & 0xFFFF, lo >> 16, lo & 0xFFFF]
        shown.append((f"{where}: {name} {','.join(map(str, parts))}", ".".join(map(str, parts[:3]))))
        if parts[3] != 0:
            shown.append((f"{where}: {name}'s fourth part", None))
    for key in ("ProductVersion", "FileVersion"):
        m = re.search((key + "\0").encode("utf-16-le") + rb"(?:\0\0)*((?:[^\0]\0)+)\0\0", data[fixed - 4096:])
        shown.append((f"{where}: {key}", m.group(1).decode("utf-16-le") if m else None))
    return shown


def exe(path):
    return pe_version(open(path, "rb").read(), "version resource")


def web_zip(path):
    with zipfile.ZipFile(path) as z:
        page = z.read("index.html").decode()
        spdx = [n for n in z.namelist() if n.endswith(".spdx.json")]
        m = re.search(r'<meta name="linfunc-version" content="([^"]*)">', page)
        shown = [("index.html linfunc-version", m.group(1) if m else None)]
        for name in spdx:
            shown += spdx_doc(z.read(name), f"zip's {name}")
        if not spdx:
            shown.append(("the zip's component list", None))
    return shown


def spdx_doc(data, where):
    doc = json.loads(data)
    program = [p for p in doc["packages"] if p["name"] == "linfunc"]
    return [(f"{where}: package linfunc", program[0].get("versionInfo") if program else None)]


def spdx(path):
    return spdx_doc(open(path, "rb").read(), "component list")


KINDS = [
    (r"\.deb$", deb),
    (r"\.tar\.xz$", tarball),
    (r"\.rpm$", rpm),
    (r"\.exe$", exe),
    (r"-web\.zip$", web_zip),
    (r"\.spdx\.json$", spdx),
    (r"^linfunc-[0-9.]+-x86_64$", lambda path: []),
]


def file_name(path):
    """The version in a release file's name; the Windows stage's own
    linfunc.exe has none."""
    m = re.match(r"linfunc[-_]([0-9][0-9.]*[0-9])(?=[-_.])", os.path.basename(path))
    return [("file name", m.group(1))] if m else []


def shown_by(path):
    base = os.path.basename(path)
    for pattern, check in KINDS:
        if re.search(pattern, base):
            return file_name(path) + check(path)
    sys.exit(f"FAIL: {path}: not a release file this test knows")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    version = project_version()
    faults = 0
    for path in sys.argv[1:]:
        shown = shown_by(path)
        wrong = [(w, v) for w, v in shown if v != version]
        for where, value in wrong:
            print(f"FAIL: {path}: {where} is {value!r}, project() is {version}")
        faults += len(wrong)
        if not wrong:
            print(f"ok: {os.path.basename(path)}: {len(shown)} place(s) name {version}")
    if faults:
        sys.exit(f"FAIL: {faults} places disagree with project()'s version {version}")


if __name__ == "__main__":
    main()
