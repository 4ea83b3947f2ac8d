#!/usr/bin/env python3
"""The site test must not pass on a page that never paints the menu, and
must say why within a bounded time: it is given broken copies of the site
and its first step must fail on each for the reason planted.

Usage: tst_site_faults.py SITE_DIR WORKDIR

The wait for the menu is cut to START_S here; the rule is the site test's.
"""
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import tst_site  # noqa: E402

START_S = 5.0


def truncate_program(site: str) -> None:
    """Half the program, as an interrupted upload leaves it."""
    path = os.path.join(site, "linfunc.wasm")
    os.truncate(path, os.path.getsize(path) // 2)
    os.remove(path + ".gz")


def hide_screen(site: str) -> None:
    """The program starts and runs, but nothing of it is seen."""
    path = os.path.join(site, "index.html")
    with open(path, encoding="utf-8") as f:
        page = f.read()
    if "</head>" not in page:
        raise SystemExit(f"{path} has no </head> to plant the fault before")
    with open(path, "w", encoding="utf-8") as f:
        f.write(page.replace("</head>", "<style>#screen { visibility: hidden; }</style></head>", 1))
    # The server would hand out the intact gzip copy instead.
    os.remove(path + ".gz")


# Each fault: how the copy is broken, and words the failure must hold.
FAULTS = {
    "the program truncated": (truncate_program, "the page stopped before the menu's picture appeared"),
    "the screen never seen": (hide_screen, f"never appeared within {START_S:g} s, though the program runs"),
}


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    site, workdir = (os.path.abspath(a) for a in sys.argv[1:3])
    try:
        cdp.find_chromium()
    except cdp.CdpError as error:
        print(f"SKIP: {error}", file=sys.stderr)
        return 77
    wrong = []
    for number, (fault, (plant, reason)) in enumerate(FAULTS.items()):
        copy = os.path.join(workdir, f"site{number}")
        shutil.rmtree(copy, ignore_errors=True)
        shutil.copytree(site, copy)
        plant(copy)
        test = tst_site.SiteTest(copy, os.path.join(workdir, f"run{number}"))
        test.start_s = START_S
        started = time.monotonic()
        try:
            test.start()
            test.check_page()
            wrong.append(f"{fault}: the site test's first step passed")
        except tst_site.Failed as failure:
            seconds = time.monotonic() - started
            if reason not in str(failure):
                wrong.append(f"{fault}: failed for another reason: {failure}")
            else:
                print(f"ok: {fault}: the site test failed in {seconds:.1f} s: {failure}", flush=True)
        finally:
            if test.browser:
                test.browser.close()
            if test.server:
                test.server.stop()
            shutil.rmtree(copy, ignore_errors=True)
    for line in wrong:
        print(f"FAIL: {line}", file=sys.stderr)
    if wrong:
        return 1
    print(f"ok: the site test failed on all {len(FAULTS)} broken sites, each for its reason")
    return 0


if __name__ == "__main__":
    sys.exit(main())
