#!/usr/bin/env python3
"""Checks a bundled edition's component list (linfunc-VERSION-EDITION.spdx.json)
against what the build used:

  - it is an SPDX 2.3 document whose every element is reached from linfunc
    and whose every licence is an expression of SPDX identifiers (Debian's
    list of them) or of licences the document itself defines;
  - linfunc's version is the CMake project's and is in the program; Qt's is
    the installed Qt's and is in the program; each Qt part's version and
    licence are those of the source's attribution files;
  - every library the built Qt bundles is listed, FreeType's, HarfBuzz's,
    libpng's, zlib's and PCRE2's versions are those of the installed headers
    and libraries, and code that the built Qt carries or lacks (Markdown,
    double-conversion, PCRE2's JIT) is listed or not accordingly;
  - the faces the program carries are listed with their own name tables'
    versions;
  - the runtimes are those of the compiler that built the program; the
    portable program's system libraries are listed as not carried;

and then that each of a table of planted faults (a wrong version, a missing
part, a licence that is no SPDX identifier...) is caught.

Usage: tst_components.py EDITION OUT   (OUT: build/windows, build/portable or build/web)
"""

import copy
import glob
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import urllib.parse

# The build's files are read as the list's maker reads them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from components import cmake_cache, read  # noqa: E402

SPDX_LIST = "/usr/share/nodejs/spdx-license-ids"
SPDX_EXCEPTIONS = "/usr/share/nodejs/spdx-exceptions/index.json"
# Identifiers younger than Debian 12's list (3.0.12), with the list release
# that added them: accepted only from a list older than that.
YOUNGER_IDS = {"Unicode-3.0": (3, 0, 17)}


def norm(name):
    return re.sub(r"[^a-z0-9]", "", name.lower())


class Edition:
    def __init__(self, edition, out):
        self.edition = edition
        self.out = out
        self.build = os.path.join(out, "build")
        self.cache = cmake_cache(self.build)
        self.version = self.cache["CMAKE_PROJECT_VERSION"]
        self.qt = os.path.join(out, "wasm-qt" if edition == "web" else "qt")
        self.program = {
            "web": os.path.join(out, "site", "linfunc.wasm"),
            "windows": os.path.join(out, "linfunc.exe"),
            "portable": os.path.join(out, f"linfunc-{self.version}-x86_64"),
        }[edition]
        self.spdx = os.path.join(out, f"linfunc-{self.version}-{edition}.spdx.json")
        self.program_bytes = read(self.program, "rb")
        self.lib = os.path.join(self.qt, "install", "lib")


# ---- SPDX licence expressions ---------------------------------------------------

class Licences:
    def __init__(self):
        self.ids = set(json.loads(read(os.path.join(SPDX_LIST, "index.json"))))
        self.ids |= set(json.loads(read(os.path.join(SPDX_LIST, "deprecated.json"))))
        self.exceptions = set(json.loads(read(SPDX_EXCEPTIONS)))
        list_version = tuple(int(x) for x in json.loads(read(os.path.join(SPDX_LIST, "package.json")))["version"].split("."))
        self.ids |= {i for i, since in YOUNGER_IDS.items() if list_version < since}

    def problems(self, expression, refs):
        """What is wrong with an SPDX licence expression (empty: nothing)."""
        if expression in ("NOASSERTION", "NONE"):
            return []
        tokens = re.findall(r"\(|\)|[^\s()]+", expression)
        out, depth, expect_licence = [], 0, True
        i = 0
        while i < len(tokens):
            t = tokens[i]
            if expect_licence:
                if t == "(":
                    depth += 1
                elif t.startswith("LicenseRef-"):
                    if t not in refs:
                        out.append(f"{t} is not defined in hasExtractedLicensingInfos")
                    expect_licence = False
                elif t.rstrip("+") in self.ids:
                    expect_licence = False
                else:
                    out.append(f"{t!r} is not an SPDX licence identifier")
                    expect_licence = False
            else:
                if t == ")":
                    depth -= 1
                elif t == "WITH":
                    i += 1
                    if i >= len(tokens) or tokens[i] not in self.exceptions:
                        out.append(f"WITH {tokens[i] if i < len(tokens) else ''!r}: no SPDX exception")
                elif t in ("AND", "OR"):
                    expect_licence = True
                else:
                    out.append(f"{t!r} where AND, OR, WITH or ) belongs")
            i += 1
        if depth or expect_licence:
            out.append("unbalanced or unfinished")
        return [f"licence {expression!r}: {p}" for p in out]


# ---- what the built tree says ---------------------------------------------------

def ttf_version(path):
    data = read(path, "rb")
    for i in range(struct.unpack(">H", data[4:6])[0]):
        tag, _, offset, _ = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        if tag == b"name":
            break
    _, count, strings = struct.unpack(">HHH", data[offset:offset + 6])
    names = {}
    for i in range(count):
        p, e, lang, nid, length, at = struct.unpack(">6H", data[offset + 6 + 12 * i:offset + 18 + 12 * i])
        if (p, e, lang) == (3, 1, 0x409):
            names[nid] = data[offset + strings + at:offset + strings + at + length].decode("utf-16-be")
    return names.get(16) or names[1], re.search(r"\d+(?:\.\d+)+", names[5]).group(0)


def header_define(path, name):
    m = re.search(rf"#define {name}\s+\"?([^\"\s]+)", read(path))
    return m.group(1) if m else None


def built_versions(ed):
    """Versions of Qt's bundled libraries as the installed Qt has them."""
    inc = os.path.join(ed.qt, "install", "include")
    found = {}
    ft = os.path.join(inc, "QtFreetype", "freetype", "freetype.h")
    if os.path.exists(ft):
        found["freetype"] = ".".join(header_define(ft, f"FREETYPE_{p}") for p in ("MAJOR", "MINOR", "PATCH"))
    png = os.path.join(inc, "QtPng", "png.h")
    if os.path.exists(png):
        found["libpng"] = header_define(png, "PNG_LIBPNG_VER_STRING")
    zlib = os.path.join(inc, "QtZlib", "zlib.h")
    if os.path.exists(zlib):
        found["zlib"] = header_define(zlib, "ZLIB_VERSION")
    archives = {
        # hb_version_string's text, the only dotted version in the library.
        # (Not the compiler's mark, "GCC: (Debian 14.2.0-19) 14.2.0".)
        "harfbuzz": ("libQt6BundledHarfbuzz.a", rb"(?<![\d. ])(\d+\.\d+\.\d+)\x00"),
        "pcre2": ("libQt6BundledPcre2.a", rb"(\d+\.\d+) \d{4}-\d\d-\d\d"),
        "libpng-in-library": ("libQt6BundledLibpng.a", rb"libpng version (\d+\.\d+\.\d+)"),
        "zlib-in-library": ("libQt6BundledZLIB.a", rb" inflate (\d+\.\d+\.\d+) "),
    }
    for name, (archive, pattern) in archives.items():
        path = os.path.join(ed.lib, archive)
        if os.path.exists(path):
            versions = {m.decode() for m in re.findall(pattern, read(path, "rb"))}
            found[name] = versions.pop() if len(versions) == 1 else f"unclear: {sorted(versions)}"
    return found


# Code in the built Qt's libraries that shows a part is carried (or not).
MARKERS = [
    ("md4c", "libQt6Gui.a", b"md_parse"),
    ("doubleconversion", "libQt6Core.a", b"double_conversion"),
    ("pcre2-sljit", "libQt6BundledPcre2.a", b"sljit_"),
]


# ---- the checks --------------------------------------------------------------

def check(doc, ed, licences):
    errors = []
    err = errors.append
    if doc.get("spdxVersion") != "SPDX-2.3" or doc.get("dataLicense") != "CC0-1.0" \
            or doc.get("SPDXID") != "SPDXRef-DOCUMENT":
        err("not an SPDX 2.3 document (spdxVersion, dataLicense, SPDXID)")
    if not re.match(r"[a-z]+://\S+$", doc.get("documentNamespace", "")):
        err("documentNamespace is no URI")
    if not re.match(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$", doc.get("creationInfo", {}).get("created", "")):
        err("creationInfo.created is not a UTC time")
    packages = doc.get("packages", [])
    ids = [p.get("SPDXID", "") for p in packages]
    if len(set(ids)) != len(ids) or not all(re.match(r"SPDXRef-[A-Za-z0-9.-]+$", i) for i in ids):
        err(f"SPDX ids not unique or malformed: {ids}")
    by_id = {p["SPDXID"]: p for p in packages if "SPDXID" in p}
    rels = doc.get("relationships", [])
    for r in rels:
        for key in ("spdxElementId", "relatedSpdxElement"):
            if r.get(key) not in by_id and r.get(key) != "SPDXRef-DOCUMENT":
                err(f"relationship names {r.get(key)}, which is no element")
    described = [r["relatedSpdxElement"] for r in rels if r.get("spdxElementId") == "SPDXRef-DOCUMENT"
                 and r.get("relationshipType") == "DESCRIBES"]
    app = by_id.get(described[0]) if len(described) == 1 else None
    if not app or app.get("name") != "linfunc":
        err("the document does not describe linfunc")
        return errors
    children = {}
    for r in rels:
        children.setdefault(r["spdxElementId"], []).append((r["relationshipType"], r["relatedSpdxElement"]))
    carried, system, todo = {app["SPDXID"]}, set(), [app["SPDXID"]]
    while todo:
        for kind, child in children.get(todo.pop(), []):
            if kind == "CONTAINS" and child not in carried:
                carried.add(child)
                todo.append(child)
            elif kind == "DEPENDS_ON":
                system.add(child)
    for p in packages:
        if p["SPDXID"] not in carried | system:
            err(f"{p['name']} is reached from linfunc by no relationship")
    refs = {e.get("licenseId") for e in doc.get("hasExtractedLicensingInfos", []) if e.get("extractedText")}
    for p in packages:
        for key in ("licenseConcluded", "licenseDeclared"):
            if key not in p:
                err(f"{p['name']} has no {key}")
                continue
            errors.extend(f"{p['name']}: {e}" for e in licences.problems(p[key], refs))
            if p["SPDXID"] in carried and p[key] in ("NOASSERTION", "NONE"):
                err(f"{p['name']} is carried but its licence is {p[key]}")
        if "downloadLocation" not in p or p.get("filesAnalyzed") is not False:
            err(f"{p['name']}: downloadLocation missing or filesAnalyzed not false")
    listed = {norm(by_id[i]["name"]): by_id[i] for i in carried}

    def version_of(name):
        p = listed.get(name)
        return p.get("versionInfo") if p else None

    # linfunc and Qt.
    if app.get("versionInfo") != ed.version:
        err(f"linfunc's version {app.get('versionInfo')!r} is not the CMake project's {ed.version!r}")
    # The program names its version (Windows: its version sheet, UTF-16),
    # or the page that loads it does.
    said = [v.encode(enc) for v in [app.get("versionInfo") or "?"] for enc in ("ascii", "utf-16-le")]
    page = os.path.join(ed.out, "site", "index.html")
    rpm = glob.glob(os.path.join(ed.out, "linfunc-*.rpm"))
    if ed.edition == "portable" and rpm:
        # The program names no version of its own: its package does.
        # Debian's rpm keeps its database in the home unless told where.
        with tempfile.TemporaryDirectory() as db:
            said_rpm = subprocess.run(["rpm", "--dbpath", db, "-qp", "--qf", "%{VERSION}", rpm[0]],
                                      capture_output=True, text=True).stdout
        if said_rpm != app.get("versionInfo"):
            err(f"the .rpm names linfunc's version {said_rpm!r}, the list {app.get('versionInfo')!r}")
    elif not any(v in ed.program_bytes for v in said) and not (
            ed.edition == "web" and re.search(r'<meta name="linfunc-version" content="' +
                                              re.escape(app.get("versionInfo") or "?") + '"', read(page))):
        err(f"neither the program nor its page names linfunc's version {app.get('versionInfo')!r}")
    qt_version = re.search(r'set\(PACKAGE_VERSION "(\d[^"]*)"\)', "".join(
        read(f) for f in sorted(glob.glob(os.path.join(ed.lib, "cmake", "Qt6", "Qt6ConfigVersion*.cmake"))))).group(1)
    qt = listed.get("qt")
    if not qt:
        err("Qt is not listed")
        return errors
    if qt.get("versionInfo") != qt_version:
        err(f"Qt's version {qt.get('versionInfo')!r} is not the installed Qt's {qt_version!r}")
    if not re.search(rb"(?<![\d.])" + re.escape(qt.get("versionInfo", "?").encode()) + rb"(?![\d.])", ed.program_bytes):
        err(f"the program does not carry Qt's version {qt.get('versionInfo')!r}")

    # Qt's parts (SPDXRef-Qt-ID, ID their attribution entry's) against the
    # attribution files and the built Qt.
    attribution = {}
    for path in glob.glob(os.path.join(ed.qt, "attribution", "**", "qt_attribution.json"), recursive=True):
        data = json.loads(read(path), strict=False)
        for entry in data if isinstance(data, list) else [data]:
            # As the list spells it in its SPDX ids.
            attribution[re.sub(r"[^A-Za-z0-9.]+", "-", entry["Id"])] = entry
    parts = {by_id[c]["SPDXID"][len("SPDXRef-Qt-"):]: by_id[c]
             for kind, c in children.get(qt["SPDXID"], []) if kind == "CONTAINS"}
    for ident, p in parts.items():
        entry = attribution.get(ident)
        if not entry:
            err(f"Qt part {p['name']} is in no qt_attribution.json of the Qt")
        elif (entry.get("Version"), entry.get("LicenseId")) != (p.get("versionInfo"), p["licenseDeclared"]):
            err(f"Qt part {p['name']}: {p.get('versionInfo')!r} {p['licenseDeclared']!r}, its attribution says "
                f"{entry.get('Version')!r} {entry.get('LicenseId')!r}")

    def part(name):
        """The listed part whose attribution id is, or starts with, NAME."""
        return parts.get(name) or next((parts[i] for i in sorted(parts, key=len) if norm(i).startswith(name)), None)

    for cmake_dir in glob.glob(os.path.join(ed.lib, "cmake", "Qt6Bundled*")):
        bundled = norm(os.path.basename(cmake_dir)[len("Qt6Bundled"):])
        # Qt6BundledLibjpeg12bits: a build of libjpeg's source.
        if not part(bundled) and not any(bundled.startswith(norm(i)) for i in parts):
            err(f"the built Qt bundles {bundled} (Qt6Bundled*), which the list lacks")
    for name, version in built_versions(ed).items():
        p = part(name.replace("-in-library", ""))
        if p is None:
            err(f"the built Qt has {name} {version}, which the list lacks")
        elif not p.get("versionInfo") or not version.startswith(p["versionInfo"]):
            err(f"{name}: listed {p.get('versionInfo')!r}, the built Qt has {version!r}")
    for name, archive, marker in MARKERS:
        path = os.path.join(ed.lib, archive)
        has = os.path.exists(path) and marker in read(path, "rb")
        if has != (name in parts):
            err(f"{name}: the built Qt {'has' if has else 'lacks'} its code ({marker!r} in {archive}), "
                f"the list {'has' if name in parts else 'lacks'} it")

    # The faces.
    # Faces in the trees of Qt's resources: a 16-bit length and a 32-bit
    # hash before the name in UTF-16BE (a text of the code that names a
    # face is no face).
    data = ed.program_bytes
    faces = sorted({m.group(0).decode("utf-16-be") for m in
                    re.finditer(rb"(?:\x00[A-Za-z0-9_-]){2,}\x00\.\x00t\x00t\x00f", data)
                    if int.from_bytes(data[m.start() - 6:m.start() - 4], "big") * 2 == len(m.group(0))})
    # Windows draws in the system's own faces.
    if not faces and ed.edition != "windows":
        err("the program carries no face")
    want = {}
    for face in faces:
        # The faces as the build embedded them (the web's cut down), or as
        # the root or this system that it built on has them.
        font_dir = ed.cache["LINFUNC_FONT_DIR"]
        places = [os.path.join(ed.build, "src", "toolkit", "fonts", face),
                  os.path.join(ed.out, "root") + os.path.join(font_dir, face), os.path.join(font_dir, face)]
        path = next((p for p in places if os.path.exists(p)), None)
        if not path:
            err(f"the program carries {face}, which is in none of {places}")
            continue
        family, version = ttf_version(path)
        want[norm(family)] = (family, version)
    for key, (family, version) in want.items():
        if version_of(key) != version:
            err(f"face {family}: listed {version_of(key)!r}, its name table says {version!r}")

    # Debian packages named (purl) as the root that the edition was built in
    # has them.
    status = os.path.join(ed.out, "root", "var", "lib", "dpkg", "status")
    if os.path.exists(status):
        installed = dict(re.findall(r"^Package: (\S+)\n(?:[^\n]+\n)*?Version: (\S+)$", read(status), re.M))
        for i in carried:
            for ref in by_id[i].get("externalRefs", []):
                # (A source package, ?arch=source, is no installed one.)
                m = re.match(r"pkg:deb/debian/([^@]+)@([^?]+)$", ref.get("referenceLocator", ""))
                if m:
                    version = urllib.parse.unquote(m.group(2))
                    if installed.get(m.group(1)) != version:
                        err(f"{by_id[i]['name']}: names {m.group(1)} {version}, the root has "
                            f"{installed.get(m.group(1))}")
                    elif not re.match(r"(\d+:)?" + re.escape(by_id[i].get("versionInfo", "?")), version) \
                            and "carries it" not in by_id[i].get("comment", "") and i != qt["SPDXID"]:
                        err(f"{by_id[i]['name']}: listed {by_id[i].get('versionInfo')!r}, its package is {version}")

    # The runtimes.
    if ed.edition == "web":
        emcc = re.search(r"QT_EMCC_VERSION = (\S+)", read(os.path.join(ed.qt, "install", "mkspecs", "qconfig.pri")))
        em = next((p for n, p in listed.items() if n.startswith("emscripten")), None)
        if not em or not emcc or em.get("versionInfo") != emcc.group(1):
            err(f"emscripten: listed {em and em.get('versionInfo')!r}, Qt was built by {emcc and emcc.group(1)!r}")
        for need in ("musllibc", "llvmlibc"):
            if not any(n.startswith(need) and listed[n].get("versionInfo") for n in listed):
                err(f"no {need} with a version in the list")
    else:
        # The compiler's mark in the program, where stripping left one;
        # its package's version in the root below in any case.
        ident = re.search(rb"GCC: \([^)]*\) (\d+\.\d+\.\d+)", ed.program_bytes)
        for need in ("gcclibstdc", "gcclibgcc"):
            p = next((listed[n] for n in listed if n.startswith(need)), None)
            if not p or not p.get("versionInfo"):
                err(f"no {need} with a version in the list")
            elif ident and p["versionInfo"] != ident.group(1).decode():
                err(f"{need}: listed {p['versionInfo']!r}, the program was built by GCC {ident.group(1).decode()}")
        if ed.edition == "windows":
            for need in ("mingww64runtime", "mingww64winpthreads"):
                if not any(n.startswith(need) and listed[n].get("versionInfo") for n in listed):
                    err(f"no {need} with a version in the list")
        else:
            needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^]]+)\]",
                                subprocess.run(["readelf", "-d", ed.program], capture_output=True,
                                               text=True, check=True).stdout)
            not_carried = {by_id[i]["name"] for i in system}
            for soname in needed:
                if soname not in not_carried:
                    err(f"the program needs {soname} of the system, which the list does not name as not carried")
            for soname in not_carried - set(needed):
                err(f"the list names {soname} as needed of the system, which the program does not need")
    return errors


# ---- planted faults ----------------------------------------------------------

def find(doc, name):
    """The package of that SPDX id, or else the first whose name starts so."""
    return next((p for p in doc["packages"] if p["SPDXID"] == name), None) or \
        next(p for p in doc["packages"] if norm(p["name"]).startswith(norm(name)))


def drop(doc, name):
    p = find(doc, name)
    doc["packages"].remove(p)
    doc["relationships"] = [r for r in doc["relationships"]
                            if p["SPDXID"] not in (r["spdxElementId"], r["relatedSpdxElement"])]


def set_field(name, key, value):
    return lambda doc: find(doc, name).__setitem__(key, value)


def bump(version):
    parts = version.split(".")
    return ".".join(parts[:-1] + [str(int(parts[-1]) + 1)])


def faults(doc, ed):
    """(what, how to plant it, what the check must say)."""
    out = [
        ("Qt's version one patch higher", lambda d: find(d, "Qt").__setitem__("versionInfo", bump(find(d, "Qt")["versionInfo"])), "Qt's version"),
        ("linfunc's version changed", set_field("linfunc", "versionInfo", "0.9.9"), "linfunc's version"),
        ("FreeType's version changed" if os.path.exists(os.path.join(ed.lib, "libQt6BundledFreetype.a")) else None, lambda d: find(d, "SPDXRef-Qt-freetype").__setitem__("versionInfo", bump(find(d, "SPDXRef-Qt-freetype")["versionInfo"])), "freetype"),
        ("HarfBuzz left out", lambda d: drop(d, "SPDXRef-Qt-harfbuzz-ng"), "harfbuzz"),
        ("zlib left out", lambda d: drop(d, "SPDXRef-Qt-zlib"), "zlib"),
        ("libpng's version changed", set_field("SPDXRef-Qt-libpng", "versionInfo", "1.6.0"), "libpng"),
        ("linfunc's licence no SPDX identifier", set_field("linfunc", "licenseDeclared", "GPL-3"), "not an SPDX licence identifier"),
        ("a Qt part's licence changed", set_field("SPDXRef-Qt-pcre2", "licenseDeclared", "BSD-3-Clause"), "PCRE2"),
        ("double-conversion left out", lambda d: drop(d, "SPDXRef-Qt-doubleconversion"), "doubleconversion: the built Qt has"),
        ("a part reached by nothing", lambda d: d["relationships"].pop(), "reached from linfunc by no relationship"),
    ]
    if ed.edition != "windows":
        out.append(("a face's version changed", set_field("Liberation Sans", "versionInfo", "1.07.4"), "Liberation Sans"))
    else:
        out.append(("mingw-w64's version changed", set_field("mingw-w64 runtime", "versionInfo", "11.0.0"), "mingw-w64 runtime"))
    if ed.edition == "web":
        out.append(("emscripten's version changed", set_field("emscripten", "versionInfo", "3.1.0"), "emscripten"))
        out.append(("musl left out", lambda d: drop(d, "musl"), "musllibc"))
    else:
        out.append(("libstdc++ left out", lambda d: drop(d, "GCC libstdc++"), "gcclibstdc"))
    if ed.edition == "portable":
        out.append(("a system library left out", lambda d: drop(d, "libfontconfig"), "libfontconfig"))
    return out


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("windows", "portable", "web"):
        sys.exit(__doc__)
    ed = Edition(sys.argv[1], sys.argv[2])
    licences = Licences()
    doc = json.loads(read(ed.spdx))
    failures = 0
    errors = check(doc, ed, licences)
    for e in errors:
        print(f"FAIL: {ed.spdx}: {e}")
    failures += bool(errors)
    if not errors:
        print(f"ok: {os.path.basename(ed.spdx)}: {len(doc['packages'])} components, as the build has them")
    for what, plant, expect in faults(doc, ed):
        if what is None:  # a part this edition does not have
            continue
        planted = copy.deepcopy(doc)
        plant(planted)
        said = check(planted, ed, licences)
        if any(expect.lower() in e.lower() for e in said):
            print(f"ok: planted fault caught: {what}: {next(e for e in said if expect.lower() in e.lower())}")
        else:
            print(f"FAIL: planted fault not caught: {what} (said: {said})")
            failures += 1
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
