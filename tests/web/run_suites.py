#!/usr/bin/env python3
"""Runs the Qt Test suites of the web build in headless Chromium.

Usage: run_suites.py BUILD_DIR WORKDIR

BUILD_DIR is the web build (build/web/build); its browser-suites.txt lists
each suite's page. Each page is served from 127.0.0.1 and opened in one
browser; the suite's output arrives as console messages. A suite passes when
it printed its totals with nothing failed and at least one test function of
its own passed: a page that never ran, stopped halfway or ran only
initTestCase fails, as does one that threw.
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import serve  # noqa: E402

SUITE_S = 300.0
VIEWPORT = (1600, 1200)
TOTALS = re.compile(r"^Totals: (\d+) passed, (\d+) failed, (\d+) skipped")
FINISHED = re.compile(r"^\*{9} Finished testing of (\w+) \*{9}$")
PASSED = re.compile(r"^PASS   : (\w+)::(\w+)\(")
OWN_FRAME = {"initTestCase", "cleanupTestCase"}


def lines_of(page: cdp.Page, since: int) -> list[str]:
    out = []
    for message in page.console[since:]:
        out.extend(message["text"].splitlines())
    return out


def run_suite(page: cdp.Page, server: serve.SiteServer, path: str) -> tuple[bool, str, list[str]]:
    since = len(page.console)
    thrown = len(page.exceptions)
    fetched = len(server.fetched())
    started = time.monotonic()
    page.navigate(f"{server.url}{path}", timeout=60)
    # A page the server doesn't have would otherwise only time out.
    answers = [f.status for f in server.fetched(fetched) if f.path.lstrip("/") == path]
    if answers and answers[0] not in (200, 304):
        return False, f"the server answered {answers[0]} for its page", []
    while time.monotonic() - started < SUITE_S:
        lines = lines_of(page, since)
        if any(FINISHED.match(line) for line in lines):
            break
        if len(page.exceptions) > thrown:
            return False, f"threw: {page.exceptions[thrown][:300]}", lines
        time.sleep(0.2)
    else:
        return False, f"did not finish within {SUITE_S:g} s", lines_of(page, since)
    seconds = time.monotonic() - started
    lines = lines_of(page, since)
    totals = [m for m in (TOTALS.match(line) for line in lines) if m]
    if not totals:
        return False, "printed no totals", lines
    passed, failed, skipped = (int(v) for v in totals[-1].groups())
    functions = {m.group(2) for m in (PASSED.match(line) for line in lines) if m}
    functions -= OWN_FRAME
    if failed:
        return False, f"{failed} failed, {passed} passed", lines
    if not functions:
        return False, "ran no test function of its own", lines
    return True, (f"{passed} passed, {skipped} skipped, {len(functions)} test functions, "
                  f"{seconds:.1f} s"), lines


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    build, workdir = (os.path.abspath(a) for a in sys.argv[1:3])
    listing = os.path.join(build, "browser-suites.txt")
    with open(listing, encoding="utf-8") as f:
        pages = [line.strip() for line in f if line.strip()]
    if not pages:
        print(f"FAIL: {listing} lists no suite", file=sys.stderr)
        return 1
    try:
        chromium = cdp.find_chromium()
    except cdp.CdpError as error:
        print(f"SKIP: {error}", file=sys.stderr)
        return 77

    failures = []
    server = serve.SiteServer(build).start()
    browser = cdp.Browser(os.path.join(workdir, "browser"), size=VIEWPORT, chromium=chromium)
    try:
        page = browser.new_page()
        page.enable()
        page.set_viewport(*VIEWPORT)
        for path in pages:
            name = os.path.splitext(os.path.basename(path))[0]
            ok, summary, lines = run_suite(page, server, path)
            if ok:
                print(f"ok: {name}: {summary}", flush=True)
                continue
            failures.append(name)
            print(f"FAIL: {name}: {summary}", file=sys.stderr)
            shown = [line for line in lines if line.startswith(("FAIL!", "   Loc:", "   Actual", "   Expected"))]
            for line in (shown or lines[-20:])[:40]:
                print(f"  {line}", file=sys.stderr)
    finally:
        browser.close()
        server.stop()
    if failures:
        print(f"FAIL: {len(failures)} of {len(pages)} suites: {' '.join(failures)}", file=sys.stderr)
        return 1
    print(f"ok: all {len(pages)} suites ran in the browser and passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
