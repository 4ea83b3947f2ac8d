#!/usr/bin/env python3
"""The site's main path in Debian's Firefox ESR, headless, driven over
WebDriver BiDi (bidi.py): the page and its loading text, the menu painted at
its place, a click on a menu button opening its plot window, coefficients
typed into its boxes, a Build drawing the line and «Очистка» wiping it, the
close box, and a reload without a network. The steps are the Chromium site
test's own (tst_site.py); here the mouse and the keys are BiDi's input
actions, which reach the page as the browser's own events, and every check
is made on the browser's screenshots.

First the test must fail, each for the reason planted, on broken copies of
the site: one whose page never starts the program, one whose program is cut
in half, ones that lose the mouse's clicks or the keyboard's keys, and one
whose service worker never hands out its copy.

Usage: tst_site_firefox.py SITE_DIR WORKDIR
Prints "ok: ..." per passed check and "figure: NAME VALUE UNIT" per figure;
the first failure prints "FAIL: ..." and ends with status 1. Status 77: no
Firefox on this machine.
"""

from __future__ import annotations

import os
import shutil
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bidi  # noqa: E402
import cdp  # noqa: E402
import serve  # noqa: E402
import tst_site  # noqa: E402
import tst_site_faults  # noqa: E402

# The waits for the menu and for a step's picture on a broken site.
FAULT_START_S = 5.0
FAULT_STEP_S = 5.0


class FirefoxSiteTest(tst_site.SiteTest):
    # How long a step waits for the screen to show what it expects.
    step_s = tst_site.STEP_S

    # A broken site's run prints no figures.
    figures = True

    def figure(self, name: str, value: float | int, unit: str) -> None:
        if self.figures:
            super().figure(f"firefox.{name}", value, unit)

    def poll(self, what, timeout=tst_site.STEP_S):
        return super().poll(what, min(timeout, self.step_s))

    def start(self) -> None:
        for name in ("index.html", "linfunc.js", "linfunc.wasm", "manifest.webmanifest", "sw.js"):
            if not os.path.isfile(os.path.join(self.site, name)):
                self.fail(f"the site {self.site} has no {name}")
        self.server = serve.SiteServer(self.site).start()
        self.browser = bidi.Browser(os.path.join(self.workdir, "browser"), size=tst_site.VIEWPORT)
        self.page = self.browser.new_page()
        self.page.set_viewport(*tst_site.VIEWPORT)
        self.viewport = tst_site.VIEWPORT
        self.page.add_early_script(tst_site.EARLY_HOOK)
        self.last_shot_at = 0.0
        print(f"browser: {self.browser.version['product']}; site served at {self.server.url}", flush=True)

    def shot(self) -> cdp.Image:
        img = bidi.decode_png(self.page.screenshot())
        self.last_shot_at = time.time()
        return img

    # BiDi has no stream of composited frames: the menu's paint is timed to
    # the shot that first showed it.
    def start_frames(self) -> list:
        return []

    def first_frame_with_menu(self, frames: list) -> float | None:
        return self.last_shot_at

    def check_offline(self) -> None:
        """A reload with the network cut starts the program from the service
        worker's copy."""
        look = ("navigator.serviceWorker ? Promise.race([navigator.serviceWorker.ready.then("
                "r => r.active ? r.active.state : 'none'), new Promise(r => setTimeout(() => r('pending'), 500))])"
                " : 'unsupported'")
        deadline = time.monotonic() + tst_site.STEP_S
        state = self.page.evaluate(look, await_promise=True)
        while state not in ("activated", "unsupported") and time.monotonic() < deadline:
            time.sleep(0.1)
            state = self.page.evaluate(look, await_promise=True)
        if state != "activated":
            self.fail(f"no service worker became active after the first visit (state {state!r})")
        # Firefox cuts a page's network but not its service worker's: the
        # server drops every request, as a server out of reach does, and the
        # worker can only fall back to its own copy. (BiDi's cache bypass
        # would bypass the worker as well.)
        self.page.set_offline(True)
        self.server.refusing = True
        mark = len(self.server.refused)
        try:
            started = self.page.reload(timeout=tst_site.START_S)
        except bidi.BidiError as error:
            self.fail(f"without a network the page itself did not load: {error}")
        if self.page.evaluate("document.title") != "Исследование линейной функции":
            self.fail(f"without a network the page itself did not load: {self.page.evaluate('location.href')}")
        painted_ms, origin, _ = self.wait_menu(started, "reload without a network")
        served = self.page.evaluate(
            "(() => { const entries = performance.getEntriesByType('resource');"
            " return {controlled: !!(navigator.serviceWorker && navigator.serviceWorker.controller),"
            " onLine: navigator.onLine, program: entries.filter(e => /linfunc\\.wasm/.test(e.name)).length,"
            " transferred: entries.reduce((n, e) => n + e.transferSize, 0)}; })()")
        if served["onLine"]:
            self.fail("with the network cut, the page still says it is online")
        if not served["controlled"]:
            self.fail(f"without a network the page is not the service worker's: {served}")
        if not served["program"] or served["transferred"]:
            self.fail(f"without a network the program did not come from a copy in the browser: {served}")
        refused = sorted(set(self.server.refused[mark:]))
        if "/" not in refused:
            self.fail(f"the worker never asked the server for the page, so the test cut nothing: {refused}")
        if origin != self.at(tst_site.MENU[0], tst_site.MENU[1]):
            self.fail(f"without a network, the menu's picture stands at {origin}")
        self.ok(f"with the network off and the server out of reach (it dropped the worker's asks for {refused}), "
                "a reload started the program from the service worker's copy and painted the menu")
        self.figure("menu_painted_after_offline_reload", round(painted_ms), "ms")
        self.server.refusing = False
        self.page.set_offline(False)

    def run(self) -> int:
        try:
            self.start()
            self.check_page()
            self.check_build_and_clear()
            self.check_offline()
            if self.page.exceptions:
                print(f"note: uncaught JS exceptions: {self.page.exceptions[:3]}", flush=True)
            return 0
        except tst_site.Failed as failure:
            print(f"FAIL: {failure}", file=sys.stderr)
            return 1
        except cdp.CdpError as error:
            self.save_screen("failure")
            print(f"FAIL: the browser: {error}", file=sys.stderr)
            if self.browser:
                print(self.browser.log_tail(), file=sys.stderr)
            return 1
        except Exception:
            self.save_screen("failure")
            print("FAIL: the test itself broke:", file=sys.stderr)
            traceback.print_exc()
            return 1
        finally:
            self.stop()

    def stop(self) -> None:
        if self.browser:
            self.browser.close()
            self.browser = None
        if self.server:
            self.server.stop()
            self.server = None


def never_start(site: str) -> None:
    """The page loads, but its script never calls for the program."""
    path = os.path.join(site, "index.html")
    with open(path, encoding="utf-8") as f:
        page = f.read()
    if "\nstart();\n" not in page:
        raise SystemExit(f"{path} has no start() call to plant the fault in")
    with open(path, "w", encoding="utf-8") as f:
        f.write(page.replace("\nstart();\n", "\n", 1))
    os.remove(path + ".gz")


def swallow(site: str, kinds: list[str]) -> None:
    """The page catches every event of KINDS before the program sees it."""
    path = os.path.join(site, "index.html")
    with open(path, encoding="utf-8") as f:
        page = f.read()
    script = (f"<script>for (const kind of {kinds!r}) window.addEventListener(kind, "
              "e => e.stopImmediatePropagation(), true);</script></head>")
    with open(path, "w", encoding="utf-8") as f:
        f.write(page.replace("</head>", script, 1))
    os.remove(path + ".gz")


def lose_keys(site: str) -> None:
    """Every key, and the text it types, is lost."""
    swallow(site, ["keydown", "keypress", "keyup", "beforeinput", "input"])


def lose_clicks(site: str) -> None:
    """Every press and release of the mouse is lost."""
    swallow(site, ["pointerdown", "pointerup", "mousedown", "mouseup", "click"])


def worker_serves_nothing(site: str) -> None:
    """The service worker keeps its copy but never hands it out."""
    path = os.path.join(site, "sw.js")
    with open(path, encoding="utf-8") as f:
        worker = f.read()
    cut = worker.find('self.addEventListener("fetch"')
    if cut < 0:
        raise SystemExit(f"{path} has no fetch handler to plant the fault in")
    with open(path, "w", encoding="utf-8") as f:
        f.write(worker[:cut])
    os.remove(path + ".gz")


# Each broken site: how it is broken, the step that must fail, and words the
# failure must hold.
FAULTS = {
    "the program never started": (never_start, "check_page",
                                  f"the menu's picture never appeared within {FAULT_START_S:g} s"),
    "the program truncated": (tst_site_faults.truncate_program, "check_page",
                              "the page stopped before the menu's picture appeared"),
    "the clicks lost": (lose_clicks, "check_build_and_clear", "a click on the menu's third button did not open"),
    "the keys lost": (lose_keys, "check_build_and_clear", "the curve colour"),
    "the worker serving nothing": (worker_serves_nothing, "check_offline",
                                   "without a network the page itself did not load"),
}


def check_faults(site: str, workdir: str) -> list[str]:
    wrong = []
    for number, (fault, (plant, step, reason)) in enumerate(FAULTS.items()):
        copy = os.path.join(workdir, f"site{number}")
        shutil.rmtree(copy, ignore_errors=True)
        shutil.copytree(site, copy)
        plant(copy)
        test = FirefoxSiteTest(copy, os.path.join(workdir, f"run{number}"))
        test.start_s = FAULT_START_S
        test.step_s = FAULT_STEP_S
        test.figures = False
        started = time.monotonic()
        try:
            test.start()
            test.check_page()
            if step != "check_page":
                getattr(test, step)()
            wrong.append(f"{fault}: the Firefox site test passed {step}")
        except tst_site.Failed as failure:
            seconds = time.monotonic() - started
            if reason not in str(failure):
                wrong.append(f"{fault}: failed for another reason: {failure}")
            else:
                print(f"ok: {fault}: the Firefox site test failed in {seconds:.1f} s: {failure}", flush=True)
        finally:
            test.stop()
            shutil.rmtree(copy, ignore_errors=True)
    return wrong


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    site, workdir = (os.path.abspath(a) for a in sys.argv[1:3])
    try:
        bidi.find_firefox()
    except bidi.BidiError as error:
        print(f"SKIP: {error}", file=sys.stderr)
        return 77
    started = time.monotonic()
    wrong = check_faults(site, os.path.join(workdir, "faults"))
    for line in wrong:
        print(f"FAIL: {line}", file=sys.stderr)
    if wrong:
        return 1
    print(f"ok: the Firefox site test failed on all {len(FAULTS)} broken sites, each for its reason", flush=True)
    status = FirefoxSiteTest(site, os.path.join(workdir, "site")).run()
    print(f"figure: firefox.test_time {time.monotonic() - started:.1f} s", flush=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
