#!/usr/bin/env python3
"""The list of what a bundled edition carries, as an SPDX 2.3 document.

Every version is read from what the build used: linfunc's from its CMake
cache, Qt's from its installed tree, the parts Qt bundles from the source's
qt_attribution.json files (kept in the Qt's cache entry) and the built Qt's
own record of what it compiled in, the faces from their name tables, the
runtimes from the compilers and the packages of the system the build ran on.
Run it where the edition was built (the web edition: inside its root), so
that dpkg there knows those packages.

    components.py EDITION --qt QTDIR --build BUILDDIR --program FILE --out DIR
                  [--sysroot DIR] [--zip]

writes DIR/linfunc-VERSION-EDITION.spdx.json (and adds it to the edition's
zip, DIR/linfunc-VERSION-EDITION.zip).
"""

import argparse
import datetime
import glob
import gzip
import hashlib
import json
import os
import re
import struct
import subprocess
import sys
import time
import urllib.parse
import zipfile

EDITIONS = ("windows", "portable", "web")


def fail(message):
    sys.exit(f"components: {message}")


def read(path, mode="r"):
    with open(path, mode) as f:
        return f.read()


def cmake_cache(build):
    """The build's CMake cache, with the C++ compiler's path and version
    that CMake found (a toolchain file sets them outside the cache)."""
    text = read(os.path.join(build, "CMakeCache.txt"))
    values = dict(re.findall(r"^([^#/][^:=\n]*):[A-Z]+=(.*)$", text, re.M))
    for path in glob.glob(os.path.join(build, "CMakeFiles", "*", "CMakeCXXCompiler.cmake")):
        for key, value in re.findall(r'^set\((CMAKE_CXX_COMPILER(?:_VERSION)?) "([^"]*)"\)', read(path), re.M):
            values.setdefault(key, value)
    return values


# Debian's short licence names (copyright files) in SPDX's spelling.
DEBIAN_LICENCES = {
    "GPL-2": "GPL-2.0-only", "GPL-2+": "GPL-2.0-or-later",
    "GPL-3": "GPL-3.0-only", "GPL-3+": "GPL-3.0-or-later",
    "LGPL-2.1": "LGPL-2.1-only", "LGPL-2.1+": "LGPL-2.1-or-later",
    "LGPL-3": "LGPL-3.0-only", "LGPL-3+": "LGPL-3.0-or-later",
    "MIT": "MIT", "Expat": "MIT", "BSD-3-clause": "BSD-3-Clause",
}


def own_licence(repo):
    """The licence of the files of linfunc itself, from its copyright file."""
    text = read(os.path.join(repo, "data", "debian", "copyright"))
    m = re.search(r"^Files: \*\n(?:\S.*\n)*?License: (\S+)", text, re.M)
    if not m or m.group(1) not in DEBIAN_LICENCES:
        fail("data/debian/copyright names no licence of Files: * that has an SPDX name here")
    return DEBIAN_LICENCES[m.group(1)]


# ---- the system's packages ---------------------------------------------------

class Dpkg:
    """The packages of a system: this one, or a root's (ADMIN its dpkg folder)."""

    def __init__(self, root="/"):
        self.root = root
        self.admin = os.path.join(root, "var/lib/dpkg")

    def owner(self, path):
        """(package, version) of the package that holds PATH, or None."""
        top = os.path.realpath(self.root)
        names = {os.path.realpath(path), os.path.abspath(path)}
        if top != "/":
            names = {"/" + os.path.relpath(n, top) for n in names}
        # Merged /usr: dpkg may list a file under /lib as well as /usr/lib.
        names |= {n[4:] if n.startswith("/usr/") else "/usr" + n for n in names}
        for name in sorted(names):
            r = subprocess.run(["dpkg-query", f"--admindir={self.admin}", "-S", name],
                               capture_output=True, text=True)
            if r.returncode == 0:
                package = r.stdout.split(":")[0].split(",")[0].strip()
                return package, self.version(package)
        return None

    def by_soname(self, soname):
        """(package, version) of a library by Debian's naming of library
        packages, read from the package's changelog: for a root unpacked
        without dpkg's records."""
        stem, _, number = soname.partition(".so.")
        stem = stem.lower().replace("_", "-")
        names = [stem + number, f"{stem}-{number}"]
        # glibc's libraries and loader are all of libc6.
        if stem in ("libc", "libm", "libdl", "libpthread", "librt") or stem.startswith("ld-linux"):
            names.append("libc6")
        for name in names:
            log = os.path.join(self.root, "usr/share/doc", name, "changelog.Debian.gz")
            if os.path.exists(log):
                with gzip.open(log, "rt", errors="replace") as f:
                    m = re.match(r"\S+ \(([^)]+)\)", f.readline())
                if m:
                    return name, m.group(1)
        return None

    def version(self, package):
        r = subprocess.run(["dpkg-query", f"--admindir={self.admin}", "-W", "-f=${Version}", package],
                           capture_output=True, text=True)
        if r.returncode != 0 or not r.stdout:
            fail(f"the package {package} is not installed in {self.root}")
        return r.stdout


def upstream(debian_version):
    """1:12.0.0-5 -> 12.0.0; 6.8.2+dfsg-9 -> 6.8.2."""
    v = debian_version.split(":", 1)[-1].rsplit("-", 1)[0]
    return re.split(r"[+~]", v)[0]


def purl(package, version, source=False):
    return {"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
            "referenceLocator": f"pkg:deb/debian/{package}@{urllib.parse.quote(version, safe='+~.-')}"
                                + ("?arch=source" if source else "")}


# ---- Qt ------------------------------------------------------------------------

def qt_version(qt):
    # Qt6ConfigVersion.cmake sets it, or the file it includes.
    text = "".join(read(f) for f in sorted(glob.glob(os.path.join(qt, "install/lib/cmake/Qt6/Qt6ConfigVersion*.cmake"))))
    m = re.search(r'set\(PACKAGE_VERSION "(\d[^"]*)"\)', text)
    if not m:
        fail("Qt6ConfigVersion.cmake names no PACKAGE_VERSION")
    return m.group(1)


def qt_features(qt):
    """Every feature the built Qt has on, from its installed module files."""
    on, off = set(), set()
    for pri in glob.glob(os.path.join(qt, "install/mkspecs/modules/qt_lib_*.pri")):
        for line in read(pri).splitlines():
            m = re.match(r"QT\.\w+\.(enabled|disabled)_features\s*\+?=(.*)", line)
            if m:
                (on if m.group(1) == "enabled" else off).update(m.group(2).split())
    if not on:
        fail(f"{qt}/install/mkspecs/modules has no module's features")
    return on, off


def qt_bundled(qt):
    """The third-party libraries Qt built and installed as Qt6Bundled*."""
    return {os.path.basename(d)[len("Qt6Bundled"):]
            for d in glob.glob(os.path.join(qt, "install/lib/cmake/Qt6Bundled*"))}


def qt_licence(qt):
    """Qt's own licence, as its installed headers declare it, without the
    commercial choice, which this edition does not carry Qt under."""
    text = read(os.path.join(qt, "install/include/QtCore/qglobal.h"))
    m = re.search(r"SPDX-License-Identifier: (.+)", text)
    if not m:
        fail("QtCore/qglobal.h has no SPDX-License-Identifier")
    choices = [c.strip() for c in m.group(1).split(" OR ") if not c.strip().startswith("LicenseRef-Qt-Commercial")]
    return " OR ".join(choices)


def attributions(qt):
    """Every entry of the source's qt_attribution.json files, with the folder
    it came from."""
    entries = []
    for path in sorted(glob.glob(os.path.join(qt, "attribution/**/qt_attribution.json"), recursive=True)):
        data = json.loads(read(path), strict=False)
        for entry in data if isinstance(data, list) else [data]:
            entry["_where"] = os.path.relpath(os.path.dirname(path), os.path.join(qt, "attribution"))
            entries.append(entry)
    if not entries:
        fail(f"{qt}/attribution has no qt_attribution.json")
    return entries


# Which built Qt carries the code of each attribution entry. Each rule reads
# the built Qt: ("bundled", NAME) a Qt6BundledNAME library, ("on", FEATURE...)
# all these features on, ("off", FEATURE) a feature off, ("edition", NAME...)
# one of these editions; "always": in every Qt that has the module; "never":
# the build system, Qt Test (which no edition's program links), other
# platforms. An entry of a newer Qt that this table does not know stops the
# list, until someone says where its code goes.
# Parts found by the folder of their attribution file rather than its id.
QT_PARTS_BY_FOLDER = {
    # The Vulkan API registry, from which Qt writes its Vulkan function tables.
    "src/gui/vulkan": [("on", "vulkan")],
}
QT_PARTS = {
    "freetype": [("bundled", "Freetype")],
    "freetype-zlib": [("bundled", "Freetype")],
    "freetype-bdf": [("bundled", "Freetype")],
    "freetype-pcf": [("bundled", "Freetype")],
    "harfbuzz-ng": [("bundled", "Harfbuzz")],
    "libpng": [("bundled", "Libpng")],
    "libjpeg": [("bundled", "Libjpeg")],
    "zlib": [("bundled", "ZLIB")],
    "pcre2": [("bundled", "Pcre2")],
    # The JIT compiler: only where PCRE2's JIT is built in.
    "pcre2-sljit": [("bundled", "Pcre2"), ("archive", "libQt6BundledPcre2.a", b"sljit")],
    "doubleconversion": [("on", "doubleconversion"), ("off", "system-doubleconversion")],
    "md4c": [("on", "textmarkdownreader"), ("off", "system-textmarkdownreader")],
    "tinycbor": [("on", "cborstreamreader")],
    "blake2": [("off", "system-libb2")],
    "md4": "always", "md5": "always", "rfc6234": "always", "sha1": "always",
    "sha3_endian": "always", "sha3_keccak": "always", "siphash": "always",
    "unicode-character-database": "always", "unicode-cldr": "always",
    "easing": [("on", "easingcurve")],
    "forkfd": [("on", "process"), ("edition", "portable")],
    "tika-mimetypes": [("on", "mimetype-database")],
    "libdbus-1-headers": [("on", "dbus")],
    "grayraster": "always", "smooth-scaling-algorithm": "always", "xserverhelper": "always",
    "webgradients": "always",
    "icc-srgb-color-profile": [("on", "pdf")],
    "aglfn": [("on", "pdf")],
    "opengl-headers": [("on", "opengl")],
    "opengl-es2-headers": [("on", "opengl")],
    "vulkanmemoryallocator": [("on", "vulkan")],
    "d3d12memoryallocator": [("edition", "windows"), ("archive", "libQt6Gui.a", b"D3D12MA")],
    "rhi-miniengine-d3d12-mipmap": [("edition", "windows"), ("archive", "libQt6Gui.a", b"D3D12MA")],
    "xcb-xinput": [("on", "xcb"), ("off", "system-xcb-xinput")],
    "pixman": [("on", "neon")],
    "psl-data": [("on", "network")],
    "libpsl": [("on", "network")],
    # The wasm plugin's faces: the program's link leaves them out, which
    # the faces' own check (below) sees in the program.
    "dejayvu": "never",
    "extra-cmake-modules": "never", "kwin": "never", "android-gradle-wrapper": "never",
    "android-native-style": "never", "cocoa-platform-plugin": "never", "qeventdispatcher_cf": "never",
    "catch2": "never", "cycle": "never", "linuxperf": "never", "valgrind": "never",
}


def carried(rule, edition, qt, features, bundled):
    on, off = features
    if rule in ("always", "never"):
        return rule == "always"
    for kind, *args in rule:
        if kind == "bundled" and args[0] not in bundled:
            return False
        if kind == "on" and not all(a in on for a in args):
            return False
        if kind == "off" and not all(a in off for a in args):
            return False
        if kind == "edition" and edition not in args:
            return False
        if kind == "archive":
            path = os.path.join(qt, "install/lib", args[0])
            if not os.path.exists(path) or args[1] not in read(path, "rb"):
                return False
    return True


# ---- faces -------------------------------------------------------------------

def ttf_names(path):
    """The name table's English (Windows, US) records of a TrueType face."""
    data = read(path, "rb")
    count = struct.unpack(">H", data[4:6])[0]
    for i in range(count):
        tag, _, offset, _ = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        if tag == b"name":
            break
    else:
        fail(f"{path} has no name table")
    _, n, strings = struct.unpack(">HHH", data[offset:offset + 6])
    names = {}
    for i in range(n):
        platform, encoding, language, name_id, length, at = struct.unpack(
            ">HHHHHH", data[offset + 6 + 12 * i:offset + 18 + 12 * i])
        if platform == 3 and encoding == 1 and language == 0x409:
            start = offset + strings + at
            names[name_id] = data[start:start + length].decode("utf-16-be")
    return names


def face_licence(names, path):
    text = names.get(13, "") + " " + names.get(14, "")
    if re.search(r"Open Font License,? Version 1\.1|OFL", text, re.I):
        return "OFL-1.1"
    fail(f"{path}: its licence text names no licence this list knows: {text!r}")


def faces_in(program):
    """The .ttf files the program carries as resources: names in the trees
    of Qt's resources (a 16-bit length, a 32-bit hash, UTF-16BE), not the
    code's own texts that name a face, which may lack it."""
    data = read(program, "rb")
    faces = set()
    for m in re.finditer(rb"(?:\x00[A-Za-z0-9_-]){2,}\x00\.\x00t\x00t\x00f", data):
        name = m.group(0).decode("utf-16-be")
        if m.start() >= 6 and int.from_bytes(data[m.start() - 6:m.start() - 4], "big") == len(name):
            faces.add(name)
    return sorted(faces)


# ---- runtimes --------------------------------------------------------------------

def compiler_file(cxx, *args):
    r = subprocess.run([cxx, *args], capture_output=True, text=True, check=True)
    return r.stdout.strip()


def package_of(dpkg, path, what):
    owner = dpkg.owner(path)
    if not owner:
        fail(f"no package of {dpkg.root} holds {path} ({what})")
    return owner


def gcc_runtimes(cxx, dpkg, parts):
    """The GCC libraries linked into the program: (name, file) pairs."""
    # GCC's version as its package has it: mingw-w64's compiler calls
    # itself 14-posix.
    out = []
    for name, args in parts:
        path = compiler_file(cxx, *args)
        if not os.path.isabs(path):
            fail(f"{cxx} {' '.join(args)} found no file")
        package, version = package_of(dpkg, path, name)
        out.append((name, upstream(version), package, version, os.path.basename(path)))
    return out


def elf_needed(program):
    r = subprocess.run(["readelf", "-d", program], capture_output=True, text=True, check=True)
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^]]+)\]", r.stdout)


def pe_imports(program, objdump):
    r = subprocess.run([objdump, "-p", program], capture_output=True, text=True, check=True)
    return re.findall(r"DLL Name: (\S+)", r.stdout)


# ---- the document ------------------------------------------------------------

class Document:
    def __init__(self, name):
        self.name = name
        self.packages = []
        self.relationships = []
        self.licence_refs = {}

    def ident(self, name):
        base = "SPDXRef-" + re.sub(r"[^A-Za-z0-9.]+", "-", name).strip("-")
        ident, n = base, 1
        while any(p["SPDXID"] == ident for p in self.packages):
            n += 1
            ident = f"{base}-{n}"
        return ident

    def add(self, name, version, licence, *, parent=None, relation="CONTAINS", comment=None,
            copyright_text=None, download=None, supplier=None, refs=(), purpose="LIBRARY", ident=None):
        package = {
            "SPDXID": self.ident(ident or name),
            "name": name,
            "downloadLocation": download or "NOASSERTION",
            "filesAnalyzed": False,
            "licenseConcluded": licence,
            "licenseDeclared": licence,
            "copyrightText": copyright_text or "NOASSERTION",
            "primaryPackagePurpose": purpose,
        }
        if version:
            package["versionInfo"] = version
        if supplier:
            package["supplier"] = supplier
        if comment:
            package["comment"] = comment
        if refs:
            package["externalRefs"] = list(refs)
        self.packages.append(package)
        if parent:
            self.relationships.append({"spdxElementId": parent["SPDXID"], "relationshipType": relation,
                                       "relatedSpdxElement": package["SPDXID"]})
        for ref in re.findall(r"LicenseRef-[A-Za-z0-9.-]+", licence):
            self.licence_refs.setdefault(ref, None)
        return package

    def json(self, created):
        body = {"packages": self.packages, "relationships": self.relationships}
        digest = hashlib.sha256(json.dumps(body, sort_keys=True).encode()).hexdigest()[:16]
        doc = {
            "spdxVersion": "SPDX-2.3",
            "dataLicense": "CC0-1.0",
            "SPDXID": "SPDXRef-DOCUMENT",
            "name": self.name,
            "documentNamespace": f"https://linfunc.invalid/spdx/{self.name}-{digest}",
            "creationInfo": {"created": created, "creators": ["Tool: linfunc-components"]},
            "documentDescribes": [self.packages[0]["SPDXID"]],
            "packages": self.packages,
            "relationships": [{"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES",
                               "relatedSpdxElement": self.packages[0]["SPDXID"]}] + self.relationships,
        }
        if self.licence_refs:
            doc["hasExtractedLicensingInfos"] = [
                {"licenseId": ref, "name": text[0], "extractedText": text[1]}
                for ref, text in sorted(self.licence_refs.items())]
        return doc


def make(args):
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    cache = cmake_cache(args.build)
    version = cache.get("CMAKE_PROJECT_VERSION")
    if not version:
        fail(f"{args.build}/CMakeCache.txt has no CMAKE_PROJECT_VERSION")
    args.program = args.program.replace("{version}", version)
    doc = Document(f"linfunc-{version}-{args.edition}")
    dpkg = Dpkg()

    app = doc.add("linfunc", version, own_licence(repo), purpose="APPLICATION",
                  comment=f"The {args.edition} edition: {os.path.basename(args.program)}.")

    # Qt and what it bundles.
    qt_debian = read(os.path.join(args.qt, "qt-version")).strip()
    qt = doc.add("Qt", qt_version(args.qt), qt_licence(args.qt), parent=app,
                 download="https://download.qt.io/official_releases/qt/",
                 comment=f"qtbase, built from Debian's qt6-base {qt_debian} source (with Debian's patches), "
                         "linked in statically.",
                 refs=[purl("qt6-base", qt_debian, source=True)])
    features = qt_features(args.qt)
    bundled = qt_bundled(args.qt)
    known = {}
    for entry in attributions(args.qt):
        ident = entry.get("Id")
        rule = QT_PARTS.get(ident, QT_PARTS_BY_FOLDER.get(entry["_where"]))
        if rule is None:
            fail(f"Qt's {entry['_where']}/qt_attribution.json names {ident!r}, which this list has no "
                 "rule for: say in scripts/components.py where its code goes")
        if not carried(rule, args.edition, args.qt, features, bundled):
            continue
        known[ident] = rule
        licence = entry.get("LicenseId") or "NOASSERTION"
        for ref in re.findall(r"LicenseRef-[A-Za-z0-9.-]+", licence):
            doc.licence_refs[ref] = (entry.get("License", ref),
                                     f"The licence of Qt's {entry['_where']} ({entry.get('LicenseFile', 'its LICENSE file')}), "
                                     f"as Qt's source names it: {entry.get('License', ref)}.")
        where = entry["_where"]
        comment = f"In Qt's {where}. {entry.get('QtUsage', '')}".strip()
        if not entry.get("Version"):
            comment += f" No version of its own: as in qtbase {qt['versionInfo']}."
        location = entry.get("DownloadLocation", "")
        # The part's id names Qt's attribution entry (SPDXRef-Qt-ID).
        doc.add(entry.get("Name", ident), entry.get("Version"), licence, parent=qt, comment=comment, ident=f"Qt-{ident}",
                copyright_text=(entry.get("Copyright") if isinstance(entry.get("Copyright"), str)
                                else "\n".join(entry.get("Copyright") or [])) or None,
                download=location if re.match(r"https?://\S+$", location) else None)
    # Qt6BundledLibjpeg12bits and the like: builds of one source, under its entry.
    covered = {a[1] for rule in known.values() if rule not in ("always", "never")
               for a in rule if a[0] == "bundled"}
    uncovered = sorted(b for b in bundled if not any(b.startswith(c) for c in covered))
    if uncovered:
        fail(f"the built Qt bundles {uncovered}, which no attribution entry covers")

    # The faces the program carries.
    font_dir = cache.get("LINFUNC_FONT_DIR")
    families = {}
    for face in faces_in(args.program):
        path = os.path.join(font_dir, face)
        if not os.path.exists(path):
            fail(f"the program carries {face}, which is not in LINFUNC_FONT_DIR {font_dir}")
        names = ttf_names(path)
        family = names.get(16) or names[1]
        m = re.search(r"Version\s+([0-9][0-9.]*[0-9])", names[5])
        face_version = m.group(1) if m else names[5]
        families.setdefault((family, face_version, face_licence(names, path)), []).append((face, path, names.get(0)))
    for (family, face_version, licence), faces in sorted(families.items()):
        owner = dpkg.owner(faces[0][1])
        doc.add(family, face_version, licence, parent=app, copyright_text=faces[0][2],
                comment="Faces " + ", ".join(f for f, _, _ in faces) + (
                    f", from Debian's {owner[0]} {owner[1]}." if owner else "."),
                refs=[purl(*owner)] if owner else ())

    runtimes(args, cache, dpkg, doc, app)

    created = datetime.datetime.now(datetime.timezone.utc)
    if os.environ.get("SOURCE_DATE_EPOCH"):
        created = datetime.datetime.fromtimestamp(int(os.environ["SOURCE_DATE_EPOCH"]), datetime.timezone.utc)
    result = doc.json(created.strftime("%Y-%m-%dT%H:%M:%SZ"))
    out = os.path.join(args.out, f"linfunc-{version}-{args.edition}.spdx.json")
    with open(out + ".part", "w") as f:
        json.dump(result, f, indent=2, ensure_ascii=False)
        f.write("\n")
    os.replace(out + ".part", out)
    print(f"components: {len(doc.packages)} components of the {args.edition} edition in {out}")
    if args.zip:
        add_to_zip(os.path.join(args.out, f"linfunc-{version}-{args.edition}.zip"), out)


def add_to_zip(path, file):
    """FILE at the top of the zip, in place of an older one of its name."""
    name = os.path.basename(file)
    with zipfile.ZipFile(path) as z:
        stale = name in z.namelist()
    if stale:
        with zipfile.ZipFile(path) as old, zipfile.ZipFile(path + ".part", "w", zipfile.ZIP_DEFLATED) as new:
            for item in old.infolist():
                if item.filename != name:
                    new.writestr(item, old.read(item))
        os.replace(path + ".part", path)
    # Dated as the zip's other entries, SOURCE_DATE_EPOCH: the same zip from
    # any clone.
    entry = zipfile.ZipInfo.from_file(file, name)
    if os.environ.get("SOURCE_DATE_EPOCH"):
        entry.date_time = time.gmtime(int(os.environ["SOURCE_DATE_EPOCH"]))[:6]
    entry.external_attr = 0o100644 << 16
    entry.compress_type = zipfile.ZIP_DEFLATED
    with open(file, "rb") as f, zipfile.ZipFile(path, "a") as z:
        z.writestr(entry, f.read())


def runtimes(args, cache, dpkg, doc, app):
    if args.edition == "web":
        em = "/usr/share/emscripten"
        em_version = read(os.path.join(em, "emscripten-version.txt")).strip().strip('"')
        package, em_debian = package_of(dpkg, os.path.join(em, "emscripten-version.txt"), "emscripten")
        doc.add("emscripten system libraries and JavaScript runtime", em_version, "MIT OR NCSA", parent=app,
                ident="emscripten",
                comment="emscripten's libc (on musl), malloc and the JavaScript that loads the program.",
                refs=[purl(package, em_debian)], download="https://github.com/emscripten-core/emscripten")
        musl = read(os.path.join(em, "system/lib/libc/musl/VERSION")).strip()
        doc.add("musl libc", musl, "MIT", parent=app, ident="musl", comment=f"As emscripten {em_version} carries it.",
                refs=[purl(package, em_debian)])
        m = re.search(r"#\s*define _LIBCPP_VERSION (\d+)", read(os.path.join(em, "system/lib/libcxx/include/__config")))
        n = int(m.group(1))
        llvm = f"{n // 10000}.{n // 100 % 100}.{n % 100}"
        for name, ident in (("LLVM libc++", "libcxx"), ("LLVM libc++abi", "libcxxabi"),
                            ("LLVM compiler-rt", "compiler-rt")):
            doc.add(name, llvm, "Apache-2.0 WITH LLVM-exception", parent=app, ident=ident,
                    comment=f"As emscripten {em_version} carries it.", refs=[purl(package, em_debian)])
        return

    cxx = cache["CMAKE_CXX_COMPILER"]
    gcc_licence = "GPL-3.0-or-later WITH GCC-exception-3.1"
    if args.edition == "windows":
        parts = [("GCC libstdc++", ["-print-file-name=libstdc++.a"]),
                 ("GCC libgcc", ["-print-libgcc-file-name"])]
        for name, gcc, package, version, file in gcc_runtimes(cxx, dpkg, parts):
            doc.add(name, gcc, gcc_licence, parent=app, comment=f"{file}, linked in statically.",
                    refs=[purl(package, version)])
        for name, file, licence in (
                ("mingw-w64 winpthreads", "libwinpthread.a", "MIT AND BSD-3-Clause"),
                ("mingw-w64 runtime", "libmingwex.a", "ZPL-2.1 AND MIT AND LicenseRef-mingw-w64-public-domain")):
            path = compiler_file(cxx, f"-print-file-name={file}")
            package, version = package_of(dpkg, path, name)
            doc.add(name, upstream(version), licence, parent=app, comment=f"{file}, linked in statically.",
                    refs=[purl(package, version)])
        doc.licence_refs["LicenseRef-mingw-w64-public-domain"] = (
            "mingw-w64 public domain", "The parts of the mingw-w64 runtime that its authors put in the public domain.")
        objdump = re.sub(r"g\+\+(-posix)?$", "objdump", os.path.basename(cxx))
        for dll in pe_imports(args.program, os.path.join(os.path.dirname(cxx), objdump)):
            if re.match(r"(msvcrt|ucrtbase|api-ms-win-crt-)", dll, re.I):
                doc.add(f"Windows C runtime ({dll})", None, "NOASSERTION", parent=app, relation="DEPENDS_ON",
                        comment="Not carried: part of Windows.", purpose="OPERATING-SYSTEM")
        return

    # The portable program: the C++ library and libgcc inside, the C
    # library, X, fontconfig and FreeType of the system it runs on.
    parts = [("GCC libstdc++", ["-print-file-name=libstdc++.a"]),
             ("GCC libgcc", ["-print-libgcc-file-name"])]
    for name, gcc, package, version, file in gcc_runtimes(cxx, dpkg, parts):
        doc.add(name, gcc, gcc_licence, parent=app, comment=f"{file}, linked in statically.",
                refs=[purl(package, version)])
    sysroot = args.sysroot or cache.get("CMAKE_SYSROOT")
    root = Dpkg(sysroot) if sysroot else None
    for soname in elf_needed(args.program):
        found = None
        for d in ("usr/lib/x86_64-linux-gnu", "lib/x86_64-linux-gnu"):
            path = os.path.join(sysroot or "/", d, soname)
            if os.path.exists(path):
                found = (root.owner(path) or root.by_soname(soname)) if root else None
                if found:
                    break
        comment = "Not carried: the program takes it from the system it runs on"
        if found:
            comment += f"; built against Debian's {found[0]} {found[1]}."
            doc.add(soname, upstream(found[1]), "NOASSERTION", parent=app, relation="DEPENDS_ON",
                    comment=comment, refs=[purl(*found)], purpose="OPERATING-SYSTEM")
        else:
            doc.add(soname, None, "NOASSERTION", parent=app, relation="DEPENDS_ON",
                    comment=comment + ".", purpose="OPERATING-SYSTEM")


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("edition", choices=EDITIONS)
    p.add_argument("--qt", required=True, help="the Qt's cache entry (or a link to it)")
    p.add_argument("--build", required=True, help="the program's CMake build folder")
    p.add_argument("--program", required=True,
                   help="the built program (.exe, ELF file or .wasm); {version} stands for linfunc's version")
    p.add_argument("--out", required=True, help="the folder to write the list into")
    p.add_argument("--sysroot", help="the root the portable program was built against")
    p.add_argument("--zip", action="store_true", help="add the list to OUT/linfunc-VERSION-EDITION.zip")
    make(p.parse_args())


if __name__ == "__main__":
    main()
