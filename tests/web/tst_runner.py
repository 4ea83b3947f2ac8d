#!/usr/bin/env python3
"""The browser suites' runner must not pass on nothing: it is given planted
suites, each a Qt page whose program only prints what a broken suite would
(or nothing), and each must fail with its own reason; a well-formed one
must pass.

Usage: tst_runner.py BUILD_DIR WORKDIR

BUILD_DIR is the web build (build/web/build): its first suite's page and
Qt's loader are the planted pages' models. The waits are cut to seconds, so
that the silent ones fail quickly; the rules are the runner's own.
"""
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import run_suites  # noqa: E402
import serve  # noqa: E402

LIMIT_S = 2.0
START = "********* Start testing of tst_Values *********"
FINISH = "********* Finished testing of tst_Values *********"
PASS = "PASS   : tst_Values::{}()"

# Each fault: what the program prints, line by line (a number is a wait in
# seconds, "exit" ends it as exit(0) would, "throw" throws), and a word of
# the runner's reason; None for the one that must pass.
FAULTS = {
    "whole": ([START, PASS.format("initTestCase"), PASS.format("parses"), PASS.format("cleanupTestCase"),
               "Totals: 3 passed, 0 failed, 0 skipped, 0 blacklisted, 5ms", FINISH], None),
    "silent": ([], "printed nothing of Qt Test"),
    "no program": (None, "config.qt.entryFunction is required"),
    "no test function": ([START, "Totals: 0 passed, 0 failed, 0 skipped, 0 blacklisted, 0ms", FINISH],
                         "ran no test function of its own"),
    "only its frame": ([START, PASS.format("initTestCase"), PASS.format("cleanupTestCase"),
                        "Totals: 2 passed, 0 failed, 0 skipped, 0 blacklisted, 1ms", FINISH],
                       "ran no test function of its own"),
    "no totals": ([START, PASS.format("initTestCase"), PASS.format("parses"), FINISH], "printed no totals"),
    "exits halfway": ([START, PASS.format("initTestCase"), PASS.format("parses"), "exit"],
                      "ended before its totals"),
    "hangs halfway": ([START, PASS.format("initTestCase"), PASS.format("parses")], "nothing more within"),
    "throws halfway": ([START, PASS.format("initTestCase"), "throw"], "threw"),
    "a failure": ([START, PASS.format("initTestCase"), "FAIL!  : tst_Values::parses() 'ok' returned FALSE.",
                   "Totals: 1 passed, 1 failed, 0 skipped, 0 blacklisted, 2ms", FINISH], "1 failed"),
    "another suite": ([START.replace("Values", "Raster"), "PASS   : tst_Raster::fills()",
                       "Totals: 1 passed, 0 failed, 0 skipped, 0 blacklisted, 5ms", FINISH.replace("Values", "Raster")],
                      "not tst_values"),
}


def program(steps: list) -> str:
    """The planted suite's runtime: an entry function as emscripten's."""
    body = []
    for step in steps:
        if isinstance(step, (int, float)):
            body.append(f"await new Promise(r => setTimeout(r, {step * 1000:g}));")
        elif step == "exit":
            body.append("config.onExit(0); return;")
        elif step == "throw":
            body.append("setTimeout(() => { throw new Error('planted'); }); return;")
        else:
            body.append(f"console.log({step!r}); await new Promise(r => setTimeout(r, 20));")
    steps_js = "\n      ".join(body)
    return (f"window.tst_values_entry = config => Promise.resolve({{callMain: () => {{\n"
            f"  (async () => {{\n      {steps_js}\n  }})();\n}}}});\n")


def plant(build: str, root: str) -> dict[str, str]:
    """A folder per fault with the model's page and loader; page paths."""
    listing = os.path.join(build, "browser-suites.txt")
    with open(listing, encoding="utf-8") as f:
        model = next(line.strip() for line in f if line.strip())
    model_dir = os.path.dirname(os.path.join(build, model))
    model_name = os.path.splitext(os.path.basename(model))[0]
    with open(os.path.join(build, model), encoding="utf-8") as f:
        page = f.read().replace(model_name, "tst_values")
    shutil.rmtree(root, ignore_errors=True)
    paths = {}
    for number, (fault, (steps, _)) in enumerate(FAULTS.items()):
        folder = os.path.join(root, f"f{number}")
        os.makedirs(folder)
        shutil.copy(os.path.join(model_dir, "qtloader.js"), folder)
        with open(os.path.join(folder, "tst_values.html"), "w", encoding="utf-8") as f:
            f.write(page)
        with open(os.path.join(folder, "tst_values.js"), "w", encoding="utf-8") as f:
            f.write("" if steps is None else program(steps))
        paths[fault] = f"f{number}/tst_values.html"
    return paths


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    build, workdir = (os.path.abspath(a) for a in sys.argv[1:3])
    try:
        chromium = cdp.find_chromium()
    except cdp.CdpError as error:
        print(f"SKIP: {error}", file=sys.stderr)
        return 77
    root = os.path.join(workdir, "planted")
    paths = plant(build, root)
    wrong = []
    started = time.monotonic()
    server = serve.SiteServer(root).start()
    browser = cdp.Browser(os.path.join(workdir, "browser"), size=run_suites.VIEWPORT, chromium=chromium)
    try:
        page = browser.new_page()
        page.enable()
        for fault, (_, reason) in FAULTS.items():
            ok, summary, _ = run_suites.run_suite(page, server, paths[fault], start_s=LIMIT_S, quiet_s=LIMIT_S,
                                                  total_s=10 * LIMIT_S)
            if reason is None and not ok:
                wrong.append(f"{fault}: the well-formed suite failed: {summary}")
            elif reason is not None and (ok or reason not in summary):
                wrong.append(f"{fault}: {'passed' if ok else 'failed for another reason'}: {summary}")
            else:
                print(f"ok: {fault}: {'passed' if ok else 'failed, as it must'}: {summary}", flush=True)
    finally:
        browser.close()
        server.stop()
    for line in wrong:
        print(f"FAIL: {line}", file=sys.stderr)
    if wrong:
        return 1
    print(f"ok: the runner failed all {len(FAULTS) - 1} planted faults, each for its reason, "
          f"and passed the whole suite ({time.monotonic() - started:.1f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
