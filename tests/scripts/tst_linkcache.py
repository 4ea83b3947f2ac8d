#!/usr/bin/env python3
"""scripts/linkcache against a stand-in linker that counts its runs.

A kept link must come back only when everything the link reads is the
same; each change below must run the linker again, each thing that does
not shape the result must not.

    tst_linkcache.py WORKDIR
"""
import os
import shutil
import subprocess
import sys
import textwrap

here = os.path.dirname(os.path.abspath(__file__))
launcher = os.path.join(here, "..", "..", "scripts", "linkcache")
work = os.path.abspath(sys.argv[1])
failures = []

# Writes OUT.js and OUT.wasm from the bytes of the files it is given (also
# through @FILE and -sNAME=@FILE), prints a warning, and counts its runs.
LINKER = textwrap.dedent("""\
    #!/usr/bin/env python3
    import hashlib, os, shlex, sys
    args = sys.argv[1:]
    flat = []
    for a in args:
        if a.startswith("@"):
            flat += shlex.split(open(a[1:]).read())
        else:
            flat.append(a)
    out = flat[flat.index("-o") + 1]
    if "-fail" in flat:
        sys.exit(3)
    h = hashlib.sha256()
    for i, a in enumerate(flat):
        if i and flat[i - 1] == "-o":
            continue
        # Like emscripten, it writes no path of the tree into its output.
        name = a.split("=@", 1)[1] if "=@" in a else a
        h.update(a.replace(name, os.path.basename(name)).encode())
        if os.path.isfile(name):
            h.update(open(name, "rb").read())
    for d in [a[2:] for a in flat if a.startswith("-L")]:
        for l in [a[2:] for a in flat if a.startswith("-l")]:
            p = os.path.join(d, "lib" + l + ".a")
            if os.path.isfile(p):
                h.update(open(p, "rb").read())
    h.update(os.environ.get("EMCC_FLAVOUR", "").encode())
    stem = os.path.splitext(out)[0]
    open(stem + ".js", "w").write("js " + h.hexdigest())
    open(stem + ".wasm", "w").write("wasm " + h.hexdigest())
    os.chmod(stem + ".wasm", 0o755)
    with open(os.environ["RUNS"], "a") as f:
        f.write("run\\n")
    print("linker: warning: a warning worth keeping", file=sys.stderr)
    """)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def clone(name):
    """A tree as a build leaves it: objects, a response file, a list of names."""
    top = os.path.join(work, name)
    write(os.path.join(top, "build/a.o"), "object a")
    write(os.path.join(top, "build/b.o"), "object b")
    write(os.path.join(top, "build/objects.rsp"), "b.o")
    write(os.path.join(top, "data/remove.txt"), "QPainter::*")
    write(os.path.join(top, "build/lib/libextra.a"), "archive")
    write(os.path.join(top, "build/app.html"), "made at configure")
    return top


def command(top):
    return [os.path.join(work, "linker"), "-O1", "a.o", "@objects.rsp",
            f"-sASYNCIFY_REMOVE=@{top}/data/remove.txt", "-Llib", "-lextra", "-o", "app.js"]


class Run:
    def __init__(self):
        self.env = dict(os.environ, LINFUNC_LINKCACHE_DIR=os.path.join(work, "store"),
                        LINFUNC_LINKCACHE_TOOLS="tools 1", RUNS=os.path.join(work, "runs"))
        self.env.pop("EMCC_FLAVOUR", None)

    def link(self, top, extra=(), env=None):
        e = dict(self.env, LINFUNC_LINKCACHE_BASE=top, **(env or {}))
        done = subprocess.run([sys.executable, launcher] + command(top) + list(extra),
                              cwd=os.path.join(top, "build"), env=e, capture_output=True, text=True)
        return done

    def runs(self):
        path = self.env["RUNS"]
        return len(open(path).read().split()) if os.path.exists(path) else 0


def check(what, ok, detail=""):
    if ok:
        print(f"ok: {what}")
    else:
        failures.append(what)
        print(f"FAIL: {what} {detail}")


shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
write(os.path.join(work, "linker"), LINKER)
os.chmod(os.path.join(work, "linker"), 0o755)
r = Run()

# The first link runs; the same again comes from the store, with the same
# bytes, newer than the inputs, the mode kept and the warning printed.
top = clone("first")
first = r.link(top)
check("the first link runs the linker", first.returncode == 0 and r.runs() == 1, first.stderr)
js = os.path.join(top, "build/app.js")
wasm = os.path.join(top, "build/app.wasm")
want_js, want_wasm = open(js).read(), open(wasm).read()
for path in (js, wasm):
    os.utime(path, (1, 1))
again = r.link(top)
check("the same link again does not run the linker", again.returncode == 0 and r.runs() == 1)
check("it gives back the same bytes of both files",
      open(js).read() == want_js and open(wasm).read() == want_wasm)
check("the files given back are dated now, not when they were stored",
      os.stat(js).st_mtime > os.stat(os.path.join(top, "build/a.o")).st_mtime - 1 and os.stat(js).st_mtime > 1000)
check("the .wasm keeps its mode", os.stat(wasm).st_mode & 0o777 == 0o755)
check("what the link printed is printed again", "a warning worth keeping" in again.stderr, again.stderr)
check("a file of the output's name made before the link is not taken as its result",
      open(os.path.join(work, "store", os.listdir(os.path.join(work, "store"))[0], "files")).read().split()
      == ["app.js", "app.wasm"])

# The same tree elsewhere (another clone) shares the link.
other = clone("second/clone")
r.link(other)
check("a clone at another path gets the kept link", r.runs() == 1 and open(os.path.join(other, "build/app.js")).read() == want_js)


# Each change, made to a fresh clone that is linked once before it: whether
# the linker must run again.
def change_file(rel, text):
    return lambda top: write(os.path.join(top, rel), text)


cases = [
    # what changes                              change                                            extra            env                         runs again
    ("an object's bytes", change_file("build/a.o", "object A"), (), None, True),
    ("an object named in a response file", change_file("build/b.o", "object B"), (), None, True),
    ("the response file's list", change_file("build/objects.rsp", "b.o a.o"), (), None, True),
    ("a file read through -sNAME=@FILE", change_file("data/remove.txt", "QImage::*"), (), None, True),
    ("an archive that -l finds in -L", change_file("build/lib/libextra.a", "archive 2"), (), None, True),
    ("a flag", lambda top: None, ("-g",), None, True),
    ("emscripten's environment", lambda top: None, (), {"EMCC_FLAVOUR": "other"}, True),
    ("the toolchain", lambda top: None, (), {"LINFUNC_LINKCACHE_TOOLS": "tools 2"}, True),
    ("binaryen's number of cores", lambda top: None, (), {"BINARYEN_CORES": "7"}, False),
    ("an object's date only", lambda top: os.utime(os.path.join(top, "build/a.o"), (5, 5)), (), None, False),
]
for i, (what, change, extra, env, relinks) in enumerate(cases):
    top = clone(f"case{i}")
    r.link(top)
    before = r.runs()
    change(top)
    done = r.link(top, extra, env)
    ran = r.runs() - before
    expect = 1 if relinks else 0
    check(f"{what}: the linker runs {expect} time(s)", done.returncode == 0 and ran == expect,
          f"(ran {ran} times, status {done.returncode})")
    if relinks:
        # The stale result is never handed back: the new bytes are the linker's own.
        got = open(os.path.join(top, "build/app.js")).read()
        r.env["RUNS"] = os.path.join(work, "runs-plain")
        plain = subprocess.run([os.path.join(work, "linker")] + command(top)[1:] + list(extra),
                               cwd=os.path.join(top, "build"), env=dict(r.env, **(env or {})), capture_output=True)
        r.env["RUNS"] = os.path.join(work, "runs")
        check(f"{what}: the result is what the linker itself gives", plain.returncode == 0 and
              open(os.path.join(top, "build/app.js")).read() == got)

# A failing link stores nothing and fails, each time.
top = clone("failing")
before = r.runs()
entries = len(os.listdir(os.path.join(work, "store")))
bad1 = r.link(top, ("-fail",))
bad2 = r.link(top, ("-fail",))
check("a failing link fails each time with the linker's status", bad1.returncode == 3 and bad2.returncode == 3)
check("a failing link leaves nothing in the store", len(os.listdir(os.path.join(work, "store"))) == entries)

# What a stopped store left under a temporary name is never used.
top = clone("stopped")
store = os.path.join(work, "store")
for name in os.listdir(store):
    shutil.rmtree(os.path.join(store, name))
r.link(top)
key = os.listdir(store)[0]
shutil.move(os.path.join(store, key), os.path.join(store, f".{key}.half"))
before = r.runs()
r.link(top)
check("a half-stored link is linked again", r.runs() == before + 1)

# Only the newest entries stay.
r.env["LINFUNC_LINKCACHE_KEEP"] = "3"
for i in range(5):
    r.link(clone(f"keep{i}"), (f"-DV{i}",))
kept = [n for n in os.listdir(store) if not n.startswith(".")]
check("the store keeps the newest LINFUNC_LINKCACHE_KEEP entries", len(kept) == 3, str(kept))

if failures:
    print(f"FAIL: {len(failures)} of the link store's checks failed")
    sys.exit(1)
print("ok: the link store hands back a link only when all it reads is the same")
