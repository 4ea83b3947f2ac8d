#!/usr/bin/env python3
"""Runs the Qt Test suites of the web build in headless Chromium.

Usage: run_suites.py BUILD_DIR WORKDIR

BUILD_DIR is the web build (build/web/build); its browser-suites.txt lists
each suite's page. Each page is served from 127.0.0.1 and opened in one
browser; the suite's output arrives as console messages. A suite passes when
it started and finished under its own name and printed its totals with
nothing failed and at least one test function of its own passed. A page
that threw, ended before its totals, printed nothing of Qt Test within a
minute or nothing more for two, ran another suite or only initTestCase
fails (tst_runner.py plants each).
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import serve  # noqa: E402

SUITE_S = 300.0
# A suite prints its first line once Qt has started (about a second here),
# and a line per test function (the slowest takes some 10 s): a page silent
# for longer has stopped, whatever it says.
START_S = 60.0
QUIET_S = 120.0
VIEWPORT = (1600, 1200)
STARTED = re.compile(r"^\*{9} Start testing of (\w+) \*{9}$")
TOTALS = re.compile(r"^Totals: (\d+) passed, (\d+) failed, (\d+) skipped")
FINISHED = re.compile(r"^\*{9} Finished testing of (\w+) \*{9}$")
PASSED = re.compile(r"^PASS   : (\w+)::(\w+)\(")
OWN_FRAME = {"initTestCase", "cleanupTestCase"}
# Qt's page for a program writes there when the program has ended.
EXIT_TEXT = "(() => { const s = document.getElementById('qtstatus'); " \
            "return s && /exit/i.test(s.textContent) ? s.textContent : null; })()"


def lines_of(page: cdp.Page, since: int) -> list[str]:
    out = []
    for message in page.console[since:]:
        out.extend(message["text"].splitlines())
    return out


def last_said(page: cdp.Page, since: int) -> str:
    said = []
    for message in page.console[since:]:
        first = message["text"].strip().split("\n")[0][:200]
        if message["type"] in ("error", "warning") and first not in said:
            said.append(first)
    return f"; the page said: {' | '.join(said[-3:])}" if said else ""


def run_suite(page: cdp.Page, server: serve.SiteServer, path: str, *, start_s: float = START_S,
              quiet_s: float = QUIET_S, total_s: float = SUITE_S) -> tuple[bool, str, list[str]]:
    name = os.path.splitext(os.path.basename(path))[0]
    since = len(page.console)
    thrown = len(page.exceptions)
    fetched = len(server.fetched())
    started = time.monotonic()
    page.navigate(f"{server.url}{path}", timeout=60)
    # A page the server doesn't have would otherwise only time out.
    answers = [f.status for f in server.fetched(fetched) if f.path.lstrip("/") == path]
    if answers and answers[0] not in (200, 304):
        return False, f"the server answered {answers[0]} for its page", []
    heard, last_line = 0, started
    while True:
        lines = lines_of(page, since)
        now = time.monotonic()
        if len(lines) > heard:
            heard, last_line = len(lines), now
        if any(FINISHED.match(line) for line in lines):
            break
        if len(page.exceptions) > thrown:
            return False, f"threw: {page.exceptions[thrown][:300]}", lines
        ended = page.evaluate(EXIT_TEXT)
        if ended:
            # What the program printed before it ended is already here:
            # the browser sends events in order.
            lines = lines_of(page, since)
            if not any(FINISHED.match(line) for line in lines):
                return False, f"ended before its totals: «{ended.strip()}»{last_said(page, since)}", lines
            break
        if not any(STARTED.match(line) for line in lines) and now - started > start_s:
            return False, f"printed nothing of Qt Test within {start_s:g} s{last_said(page, since)}", lines
        if now - last_line > quiet_s:
            return False, f"stopped: nothing more within {quiet_s:g} s of its last line", lines
        if now - started > total_s:
            return False, f"did not finish within {total_s:g} s", lines
        time.sleep(0.2)
    seconds = time.monotonic() - started
    lines = lines_of(page, since)
    # The suite's class is its target's name, in other letter case.
    ran = [m.group(1) for m in (STARTED.match(line) for line in lines) if m]
    finished = [m.group(1) for m in (FINISHED.match(line) for line in lines) if m]
    if [r.casefold() for r in ran] != [name] or [f.casefold() for f in finished] != [name]:
        return False, f"ran {ran or 'nothing'} and finished {finished}, not {name}", lines
    totals = [m for m in (TOTALS.match(line) for line in lines) if m]
    if not totals:
        return False, "printed no totals", lines
    passed, failed, skipped = (int(v) for v in totals[-1].groups())
    functions = {m.group(2) for m in (PASSED.match(line) for line in lines) if m and m.group(1).casefold() == name}
    functions -= OWN_FRAME
    if failed:
        return False, f"{failed} failed, {passed} passed", lines
    if not functions or not passed:
        return False, f"ran no test function of its own ({passed} passed)", lines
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
