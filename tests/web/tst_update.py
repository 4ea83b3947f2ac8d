#!/usr/bin/env python3
"""A new version of the site reaches a returning visitor, from a plain
static server (no Cache-Control, files a year old): two real builds of
different versions, served one after the other.

- A visitor opens version A; its service worker keeps it.
- B is put on the server in A's place. At the latest on the second load
  after that, the page is B's, every file it loaded is B's, and the program
  runs.
- Without a network, a reload then starts B from the kept copy, and asks
  the server for nothing.
- While it loads, the page counts the bytes of the total; a download that
  failed says so in Russian, and its «Попробовать снова» loads the program.
- A server half updated (B's page, another build's program under its name)
  never runs a mix: the page says in Russian that the program could not be
  loaded and offers to try again.

Usage: tst_update.py SITE_A SITE_B WORKDIR
"""

from __future__ import annotations

import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cdp  # noqa: E402
import serve  # noqa: E402
import tst_site  # noqa: E402
from tst_site import Failed  # noqa: E402

VERSION = ("(() => { const m = document.querySelector('meta[name=linfunc-version]');"
           " return m ? m.content : null; })()")
# Every script and program file the page loaded, as the browser recorded it.
LOADED = ("performance.getEntriesByType('resource').map(e => new URL(e.name).pathname + new URL(e.name).search)"
          ".filter(p => /\\.(js|wasm)/.test(p))")


def site_version(site: str) -> str:
    with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
        found = re.search(r'<meta name="linfunc-version" content="([^"]*)">', f.read())
    if not found:
        raise SystemExit(f"{site}/index.html names no version")
    return found.group(1)


def site_urls(site: str) -> set[str]:
    """The script and program URLs the site's page loads."""
    with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
        return {"/" + u for u in re.findall(r'url: "([^"]+\.(?:js|wasm)\?v=[0-9a-f]+)"', f.read())}


class UpdateTest(tst_site.SiteTest):
    def __init__(self, site_a: str, site_b: str, workdir: str) -> None:
        super().__init__(site_a, workdir)
        self.site_b = os.path.abspath(site_b)
        self.version_a = site_version(self.site)
        self.version_b = site_version(self.site_b)
        if self.version_a == self.version_b:
            raise SystemExit(f"both sites are version {self.version_a}")

    def running(self, how: str) -> tuple[str, list[str]]:
        """Waits for the painted menu; the page's version and what it loaded."""
        started = time.monotonic()
        _, origin, _ = self.wait_menu(started, how)
        if origin != self.at(tst_site.MENU[0], tst_site.MENU[1]):
            self.fail(f"{how}: the menu's picture stands at {origin}")
        return self.page.evaluate(VERSION), self.page.evaluate(LOADED)

    def check_update(self) -> None:
        self.server = serve.SiteServer(self.site, plain=True).start()
        self.browser = cdp.Browser(os.path.join(self.workdir, "browser"), size=tst_site.VIEWPORT)
        self.page = self.browser.new_page()
        self.page.enable()
        self.page.set_viewport(*tst_site.VIEWPORT)
        self.viewport = tst_site.VIEWPORT
        self.page.navigate(self.server.url, timeout=tst_site.START_S)
        version, _ = self.running(f"version {self.version_a}, first visit")
        if version != self.version_a:
            self.fail(f"the first visit shows version {version!r}, not {self.version_a}")
        self.wait_worker()
        # A second visit the same day: now everything may come from caches.
        self.page.reload(timeout=tst_site.START_S)
        self.running(f"version {self.version_a}, second visit")
        self.ok(f"version {self.version_a} ran on two visits, with its service worker active")

        self.server.root = self.site_b
        want = site_urls(self.site_b)
        for load in (1, 2):
            self.page.reload(timeout=tst_site.START_S)
            version, loaded = self.running(f"load {load} after version {self.version_b} was put up")
            if version == self.version_b:
                break
        if version != self.version_b:
            self.fail(f"two loads after version {self.version_b} was put up, the page is still {version!r}")
        strays = sorted(set(loaded) - want)
        if strays or not want <= set(loaded):
            self.fail(f"version {self.version_b}'s page loaded {sorted(set(loaded))}, not its own {sorted(want)}")
        self.ok(f"version {self.version_b} ran on load {load} after it was put up, with its own files only")
        self.figure("update.loads_until_new_version", load, "loads")

        self.wait_worker(self.version_b)
        self.take_workers_offline()
        self.page.set_offline(True)
        self.server.refusing = True
        self.page.reload(timeout=tst_site.START_S)
        version, loaded = self.running("an offline reload after the update")
        if version != self.version_b or set(loaded) - want:
            self.fail(f"offline, the page is {version!r} and loaded {sorted(set(loaded))}")
        if tst_site.page_asks(self.server.refused):
            self.fail(f"offline, the reload reached the server: {tst_site.page_asks(self.server.refused)}")
        if tst_site.UPDATE_CHECK in self.server.refused:
            print(f"note: the browser's own update check asked for {tst_site.UPDATE_CHECK}, refused", flush=True)
        self.ok(f"offline, a reload started version {self.version_b} from the kept copy; nothing of the page reached the server")
        self.server.refusing = False
        self.page.set_offline(False)
        self.browser.close()
        self.browser = None
        self.server.stop()
        self.server = None

    def wait_worker(self, version: str | None = None) -> None:
        """Until the active worker keeps a whole copy (of VERSION's page)."""
        look = ("(async () => { const r = await Promise.race([navigator.serviceWorker.ready,"
                " new Promise(r => setTimeout(() => r(null), 500))]);"
                " if (!r || !r.active || r.active.state !== 'activated') return null;"
                " const names = (await caches.keys()).filter(n => n.startsWith('linfunc-'));"
                " if (names.length !== 1) return null;"
                " const page = await (await caches.open(names[0])).match(new URL('./', location.href).href);"
                " return page ? (await page.text()).match(/linfunc-version\" content=\"([^\"]*)/)[1] : null; })()")
        deadline = time.monotonic() + tst_site.STEP_S * 2
        kept = None
        while time.monotonic() < deadline:
            kept = self.page.evaluate(look, await_promise=True)
            if kept and (version is None or kept == version):
                return
            time.sleep(0.2)
        self.fail(f"the service worker keeps no whole copy{' of version ' + version if version else ''} "
                  f"(it keeps {kept!r})")

    def check_half_updated(self) -> None:
        """B's page with a program that is not B's under its name."""
        mixed = os.path.join(self.workdir, "half-updated")
        shutil.rmtree(mixed, ignore_errors=True)
        shutil.copytree(self.site_b, mixed)
        # Any other build of the program will do: a few bytes changed.
        with open(os.path.join(mixed, "linfunc.wasm"), "r+b") as f:
            f.seek(-64, os.SEEK_END)
            tail = f.read()
            f.seek(-64, os.SEEK_END)
            f.write(bytes(b ^ 0x5A for b in tail))
        os.remove(os.path.join(mixed, "linfunc.wasm.gz"))
        self.server = serve.SiteServer(mixed, plain=True).start()
        self.browser = cdp.Browser(os.path.join(self.workdir, "browser-mixed"), size=tst_site.VIEWPORT)
        self.page = self.browser.new_page()
        self.page.enable()
        self.page.navigate(self.server.url, timeout=tst_site.START_S)
        said = self.page.wait_for(
            "(() => { const b = document.getElementById('retry');"
            " return b && getComputedStyle(b).display !== 'none'"
            " ? document.getElementById('status').textContent + ' | ' + b.textContent : ''; })()",
            tst_site.START_S)
        if not said or not re.search("[а-яё]{4}", said) or "снова" not in said:
            self.fail(f"a half-updated server: the page says {said!r}")
        if self.page.evaluate("getComputedStyle(document.getElementById('screen')).display") != "none":
            self.fail("a half-updated server: the program's screen is shown")
        self.ok(f"a half-updated server: the page ran nothing and says «{said}»")

    def check_loading(self) -> None:
        """While it loads, the page counts the bytes of the total; a failed
        download says so in Russian, and its button tries again."""
        broken = os.path.join(self.workdir, "no-program")
        shutil.rmtree(broken, ignore_errors=True)
        shutil.copytree(self.site_b, broken)
        kept = os.path.join(self.workdir, "program")
        os.makedirs(kept, exist_ok=True)
        for name in ("linfunc.wasm", "linfunc.wasm.gz"):
            shutil.move(os.path.join(broken, name), os.path.join(kept, name))
        self.server = serve.SiteServer(broken, plain=True).start()
        self.browser = cdp.Browser(os.path.join(self.workdir, "browser-loading"), size=tst_site.VIEWPORT)
        self.page = self.browser.new_page()
        self.page.enable()
        self.page.set_viewport(*tst_site.VIEWPORT)
        self.viewport = tst_site.VIEWPORT
        self.page.navigate(self.server.url, timeout=tst_site.START_S)
        retry = ("(() => { const b = document.getElementById('retry');"
                 " if (!b || getComputedStyle(b).display === 'none') return null;"
                 " const r = b.getBoundingClientRect();"
                 " return {x: r.left + r.width / 2, y: r.top + r.height / 2,"
                 " text: document.getElementById('status').textContent}; })()")
        offered = self.page.wait_for(retry, tst_site.STEP_S)
        if "не удалось" not in offered["text"]:
            self.fail(f"a failed download: the page says {offered['text']!r}, not that it failed")
        self.ok(f"a failed download: the page says «{offered['text']}» and offers to try again")
        for name in ("linfunc.wasm", "linfunc.wasm.gz"):
            shutil.move(os.path.join(kept, name), os.path.join(broken, name))
        # Slow enough to watch the bytes come: 16 Mbit/s.
        self.server.rate = 2_000_000
        self.page.click(offered["x"], offered["y"])
        seen: list[str] = []
        deadline = time.monotonic() + tst_site.START_S
        while time.monotonic() < deadline:
            try:
                text = self.page.evaluate("document.getElementById('status').textContent", timeout=5)
            except cdp.CdpError:
                time.sleep(0.1)
                continue
            if not seen or seen[-1] != text:
                seen.append(text)
            if self.page.evaluate("getComputedStyle(document.getElementById('screen')).display") != "none":
                break
            time.sleep(0.1)
        counts = [float(m.group(1).replace(",", ".")) for m in
                  (re.search(r"([0-9]+,[0-9]) из ([0-9]+,[0-9]) МБ", t) for t in seen) if m]
        if len(counts) < 3 or counts != sorted(counts) or counts[-1] <= counts[0]:
            self.fail(f"while loading, the page did not count the bytes up: {seen}")
        self.server.rate = 0
        self.running("the try again after a failed download")
        self.ok(f"«Попробовать снова» loaded the program, the page counting {len(counts)} steps of the bytes "
                f"({seen[1] if len(seen) > 1 else seen[0]} … {seen[-2] if len(seen) > 1 else ''})")
        self.browser.close()
        self.browser = None
        self.server.stop()
        self.server = None

    def run(self) -> int:
        try:
            self.check_update()
            self.check_loading()
            self.check_half_updated()
            return 0
        except Failed as failure:
            print(f"FAIL: {failure}", file=sys.stderr)
            return 1
        except cdp.CdpError as error:
            self.save_screen("failure")
            print(f"FAIL: the browser: {error}", file=sys.stderr)
            return 1
        finally:
            if self.browser:
                self.browser.close()
            if self.server:
                self.server.stop()


def main() -> int:
    if len(sys.argv) != 4:
        print("usage: tst_update.py SITE_A SITE_B WORKDIR", file=sys.stderr)
        return 2
    try:
        cdp.find_chromium()
    except cdp.CdpError as error:
        print(f"SKIP: {error}", file=sys.stderr)
        return 77
    return UpdateTest(sys.argv[1], sys.argv[2], sys.argv[3]).run()


if __name__ == "__main__":
    sys.exit(main())
