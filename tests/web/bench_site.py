#!/usr/bin/env python3
"""The web edition's figures, each the median of five: the menu painted on
a first visit, in a browser with a profile of its own; the menu painted
after a reload with the network off, in each of those browsers; and a Build
in Form3, from the click's release to the first frame with the curve.

Usage: bench_site.py [--limits] SITE_DIR WORKDIR
Prints "figure: NAME VALUE UNIT" per figure; with --limits, fails (status 1)
when a median is over its limit: 1 s for the menu, both times, and 50 ms for
a Build. The limits are those of the test machine: a 2-core one that runs
other builds beside takes longer.
"""

from __future__ import annotations

import base64
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cdp  # noqa: E402
import serve  # noqa: E402
import tst_site  # noqa: E402
from tst_site import BUILD, MENU, MENU_BUTTONS, TEXT_K, Failed, find_menu_picture  # noqa: E402

RUNS = 5
MENU_LIMIT_MS = 1000
BUILD_LIMIT_MS = 50
# Build's slopes, one new line each: a probe on each is ink only once it is drawn.
SLOPES = ("1", "2", "3", "-1", "-2")


class Bench(tst_site.SiteTest):
    split: list[tuple[float, float, float]] = []

    def frames_until(self, frames: list, found, timeout: float) -> float | None:
        """The time stamp (s since the epoch) of the first screencast frame
        in which FOUND sees something, waiting at most TIMEOUT."""
        deadline = time.monotonic() + timeout
        seen = 0
        while time.monotonic() < deadline:
            while seen < len(frames):
                stamp, data = frames[seen]
                seen += 1
                if found(cdp.decode_png(base64.b64decode(data))):
                    return stamp
            time.sleep(0.02)
        return None

    def one_browser(self, run: int) -> tuple[float, float, list[float]]:
        self.browser = cdp.Browser(os.path.join(self.workdir, f"browser-{run}"), size=tst_site.VIEWPORT)
        self.page = self.browser.new_page()
        self.page.enable()
        self.page.set_viewport(*tst_site.VIEWPORT)
        self.viewport = tst_site.VIEWPORT
        self.page.send("Network.enable")
        frames = self.start_frames()
        self.page.navigate(self.server.url, timeout=tst_site.START_S)
        shown = self.frames_until(frames, find_menu_picture, tst_site.START_S)
        if shown is None:
            self.fail(f"run {run}: the menu never painted")
        first_ms = shown * 1000 - self.page.evaluate("performance.timeOrigin")
        self.collecting_frames = False
        self.page.send("Page.stopScreencast")
        origin = find_menu_picture(self.shot())
        self.offset = (origin[0] - MENU[0], origin[1] - MENU[1])

        builds = []
        self.page.click(*self.control(origin, MENU_BUTTONS[3]))
        self.wait_plot_window(3, f"run {run}: a click on the menu's third button")
        client = self.client(3)
        build = self.control(client, BUILD)
        for slope in SLOPES:
            self.page.click(*self.control(client, TEXT_K))
            self.page.key("End")
            for _ in range(3):
                self.page.key("Backspace")
            self.page.type_text(slope)
            time.sleep(0.2)
            k = float(slope)
            # Where y = kx runs and no line of another slope does.
            probe = tst_site.plot_point(client, 2.25, 2.25 * k)
            spot = (probe[0] - 2, probe[1] - 2, 5, 5)
            before = self.shot().histogram(spot)
            # The release's time on the browser's clock, which stamps the frames.
            self.page.evaluate("window.__linfuncUp = null; addEventListener('pointerup', e => "
                               "{ window.__linfuncUp = performance.timeOrigin + e.timeStamp; },"
                               " {capture: true, once: true}); true")
            # Where the time goes: when Qt hands its window's picture to the
            # browser (a 2D canvas's putImageData, Qt 6.8) and how long that takes.
            self.page.evaluate("""(() => {
              window.__linfuncPuts = [];
              const proto = CanvasRenderingContext2D.prototype;
              if (!proto.__linfuncPut) {
                proto.__linfuncPut = proto.putImageData;
                proto.putImageData = function () {
                  const start = performance.timeOrigin + performance.now();
                  const result = proto.__linfuncPut.apply(this, arguments);
                  window.__linfuncPuts.push([start, performance.timeOrigin + performance.now(),
                                             arguments[0].width * arguments[0].height]);
                  return result;
                };
              }
              return true; })()""")
            frames = self.start_frames()
            self.page.mouse("mouseMoved", *build)
            self.page.mouse("mousePressed", *build, "left", 1, 1)
            time.sleep(0.05)
            self.page.mouse("mouseReleased", *build, "left", 0, 1)
            drawn = self.frames_until(frames, lambda img: tst_site.commonest(
                img, spot, set(before))[1] > 0, tst_site.STEP_S)
            self.collecting_frames = False
            self.page.send("Page.stopScreencast")
            if drawn is None:
                self.fail(f"run {run}: a Build with k = {slope} drew nothing at {probe}")
            released = self.page.evaluate("window.__linfuncUp")
            if released is None:
                self.fail(f"run {run}: the page saw no release of the button")
            builds.append(drawn * 1000 - released)
            puts = [p for p in self.page.evaluate("window.__linfuncPuts") if p[0] >= released]
            if puts:
                self.split.append((puts[0][0] - released, sum(p[1] - p[0] for p in puts if p[0] < drawn * 1000),
                                   drawn * 1000 - puts[-1][1] if puts[-1][1] < drawn * 1000 else 0.0))

        self.check_offline_ready()
        self.take_workers_offline()
        self.page.set_offline(True)
        self.server.refusing = True
        frames = self.start_frames()
        self.page.reload(timeout=tst_site.START_S)
        shown = self.frames_until(frames, find_menu_picture, tst_site.START_S)
        if shown is None:
            self.fail(f"run {run}: after an offline reload the menu never painted")
        offline_ms = shown * 1000 - self.page.evaluate("performance.timeOrigin")
        self.collecting_frames = False
        self.server.refusing = False
        self.browser.close()
        self.browser = None
        return first_ms, offline_ms, builds

    def check_offline_ready(self) -> None:
        look = ("Promise.race([navigator.serviceWorker.ready.then(r => r.active ? r.active.state : 'none'),"
                " new Promise(r => setTimeout(() => r('pending'), 500))])")
        deadline = time.monotonic() + tst_site.STEP_S
        while self.page.evaluate(look, await_promise=True) != "activated":
            if time.monotonic() > deadline:
                self.fail("no service worker became active")
            time.sleep(0.1)

    def bench(self, limits: bool) -> int:
        self.server = serve.SiteServer(self.site).start()
        try:
            menus, offline, builds = [], [], []
            for run in range(RUNS):
                first_ms, offline_ms, build_ms = self.one_browser(run)
                menus.append(first_ms)
                offline.append(offline_ms)
                builds += build_ms
                print(f"run {run}: menu {first_ms:.0f} ms, offline {offline_ms:.0f} ms, "
                      f"builds {', '.join(f'{b:.0f}' for b in build_ms)} ms", flush=True)
            # Each browser's first Build is the one a pupil waits for.
            first_builds = builds[::len(SLOPES)]
            figures = [("bench.menu_painted_first_visit", statistics.median(menus), MENU_LIMIT_MS),
                       ("bench.menu_painted_offline_reload", statistics.median(offline), MENU_LIMIT_MS),
                       ("bench.build_click_to_plot", statistics.median(first_builds), BUILD_LIMIT_MS)]
            self.figure("bench.build_click_to_plot_all", round(statistics.median(builds)), "ms")
            if self.split:
                for i, name in enumerate(("release_to_first_put", "putting_pictures", "last_put_to_frame")):
                    self.figure(f"bench.build.{name}", round(statistics.median(s[i] for s in self.split), 1), "ms")
            over = []
            for name, value, limit in figures:
                self.figure(name, round(value), "ms")
                if value > limit:
                    over.append(f"{name} {value:.0f} ms > {limit} ms")
            if over:
                print(f"{'FAIL' if limits else 'note'}: {'; '.join(over)}", file=sys.stderr)
                return 1 if limits else 0
            return 0
        except Failed as failure:
            print(f"FAIL: {failure}", file=sys.stderr)
            return 1
        finally:
            if self.browser:
                self.browser.close()
            self.server.stop()


def main() -> int:
    args = sys.argv[1:]
    limits = args[:1] == ["--limits"]
    if limits:
        args = args[1:]
    if len(args) != 2:
        print("usage: bench_site.py [--limits] SITE_DIR WORKDIR", file=sys.stderr)
        return 2
    try:
        cdp.find_chromium()
    except cdp.CdpError as error:
        print(f"SKIP: {error}", file=sys.stderr)
        return 77
    return Bench(args[0], args[1]).bench(limits)


if __name__ == "__main__":
    sys.exit(main())
