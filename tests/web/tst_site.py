#!/usr/bin/env python3
"""The web edition in a real browser, as the real-window tests drive the
desktop program: the page and its loading text, the menu painted at its
place, a graph built in Form3 with the keyboard and the mouse and cleared
again, a plot window closed through its title bar, taps, the whole screen
drawn smaller on a laptop's and a projector's page, a start without a
network, and what the site costs to fetch.

Usage: tst_site.py SITE_DIR WORKDIR
Prints "ok: ..." per passed check and "figure: NAME VALUE UNIT" per figure;
the first failure prints "FAIL: ..." to stderr, leaves a screenshot in
WORKDIR and ends with status 1. Status 77: no Chromium on this machine.
"""

from __future__ import annotations

import base64
import os
import re
import sys
import time
import traceback
from typing import Callable, TypeVar

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cdp  # noqa: E402
import serve  # noqa: E402

T = TypeVar("T")

# Every wait is bounded. The first start compiles some 19 MB of WebAssembly
# with a software GPU, so it gets longer than a step.
STEP_S = 15.0
START_S = 90.0
PHONE_AGENT = ("Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) "
               "Chrome/156.0.0.0 Mobile Safari/537.36")
# A phone held upright (CSS pixels of its screen at a zoom of 1).
PHONE = (412, 915)
# What a first visit may cost a school's network, compressed.
SENT_LIMIT = 5_000_000
# A second or more after a navigation, Chromium checks the service worker's
# script for an update, from the browser itself: neither the page's nor
# the worker's cut network covers that ask, and a real one without a
# network fails it and keeps the worker. It is not the page's load.
UPDATE_CHECK = "/sw.js"


def page_asks(refused: list[str]) -> list[str]:
    """What the refusing server was asked for, but the update check."""
    return sorted(set(refused) - {UPDATE_CHECK})

# A page big enough for every window at its place, so that Qt's screen is
# the canvas pixel for pixel.
VIEWPORT = (1366, 900)
# A laptop's and a projector's screens, which are smaller than the windows'
# places need: the page draws Qt's screen smaller to fit them.
SMALL_SCREENS = ((1366, 768), (1024, 768))

BACK = 0x8080FF
SILVER, CYAN, BLACK, WHITE, GREEN = 0xC0C0C0, 0x00FFFF, 0x000000, 0xFFFFFF, 0x00FF00

# Places in Qt's screen pixels, as on the desktop (tests/x11): client areas
# of the windows, and controls within a client area (left, top, width, height).
MENU = (192, 180, 463, 437)
MENU_BUTTONS = {1: (152, 64, 145, 41), 2: (152, 136, 145, 41), 3: (152, 208, 145, 41), 4: (152, 280, 145, 41),
                5: (152, 360, 145, 41)}
# The widest of the plot windows, "y = |kx + c| + b": its client area.
FORM5 = (192, 226, 870, 634)
PLOT_WINDOWS = {1: ("y = kx", 180, 191, 792, 633), 2: ("y = x + b", 180, 203, 792, 633),
                3: ("y = kx + b", 180, 214, 792, 633), 4: ("y = |kx| + b", 192, 237, 792, 633)}
TEXT_K = (704, 248, 73, 33)
TEXT_B = (704, 312, 73, 33)
BOXES = {1: (TEXT_K,), 2: (TEXT_B,), 3: (TEXT_K, TEXT_B), 4: (TEXT_K, TEXT_B)}
BUILD = (696, 440, 81, 49)
CLEAR = {1: (696, 520, 81, 33), 2: (696, 512, 81, 33), 3: (696, 512, 81, 33), 4: (696, 512, 81, 33)}
PICTURE1 = (88, 8, 585, 561)
LEGEND_STRIP = (0, 0, 86, 30)

# The faces built into the program, as Debian ships them: fonts-liberation2
# on Debian 12, fonts-liberation from Debian 13 on (the same 2.1 faces).
REFERENCE_FACES = next(
    (folder for folder in ("/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/liberation")
     if os.path.exists(os.path.join(folder, "LiberationSerif-Italic.ttf"))),
    "/usr/share/fonts/truetype/liberation2")
# Texts of the menu, with their places in its client area, their colours
# (background, ink), their face and size: 18 pt at 96 dpi.
MENU_TEXTS = (
    ("title", (72, 16, 391, 49), BACK, WHITE, "LiberationSerif-Italic.ttf", 24, "Выберите вид линейной функции"),
    ("first button", (156, 68, 137, 33), 0xF0F0F0, BLACK, "LiberationSerif-Regular.ttf", 24, "y = kx"),
    ("fifth button", (156, 364, 137, 33), 0xF0F0F0, BLACK, "LiberationSerif-Regular.ttf", 24, "y = |kx+b|+c"),
)
# Form3's Clear button: its caption in sans serif, 8.25 pt (11 px).
PLOT_WINDOW_TEXTS = (
    ("Clear button", (700, 516, 73, 25), 0xF0F0F0, BLACK, "LiberationSans-Regular.ttf", 11, "Очистка"),
)

# The menu's 16 x 16 background picture in its client area's very corner.
MENU_PICTURE = ((0, 0, SILVER), (1, 0, CYAN), (2, 1, CYAN), (3, 0, SILVER), (4, 3, SILVER), (5, 3, BLACK),
                (14, 14, BLACK), (15, 15, SILVER), (16, 16, BACK))

# Recorded by the page itself as soon as its document is parsed, before any
# script of the site could have started the program.
EARLY_HOOK = """
(() => {
  // The browser's own bounding boxes, before the page tells Qt its own.
  window.__linfuncBox = Element.prototype.getBoundingClientRect;
  const note = () => {
    const c = document.getElementById("screen");
    const shown = !!c && getComputedStyle(c).display !== "none" && c.getClientRects().length > 0;
    window.__linfuncEarlyPage = {text: document.body ? document.body.innerText : "",
                                 lang: document.documentElement.lang, title: document.title,
                                 canvasShown: shown, at: performance.now()};
  };
  document.addEventListener("DOMContentLoaded", note, {once: true});
  // When the program first asks for WebGL, and how long the browser takes
  // to give it: in software, that is the largest part of the start.
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind) {
    const asked = performance.now();
    const context = getContext.apply(this, arguments);
    if (/webgl/.test(String(kind)) && !window.__linfuncFirstWebGL)
      window.__linfuncFirstWebGL = {asked: asked, took: performance.now() - asked};
    return context;
  };
})();
"""

# Qt's screen: the page's screen element (a canvas for Qt 6.4, a div
# that Qt fills with its windows for later Qts), in page pixels; null while
# it is hidden.
SCREEN_RECT = """
(() => {
  const c = document.getElementById("screen");
  if (!c || getComputedStyle(c).display === "none") return null;
  const r = c.getBoundingClientRect();
  return r.width * r.height === 0 ? null : {left: r.left, top: r.top, width: r.width, height: r.height};
})()
"""


# A window title that Qt writes as HTML (Qt 6.8): its text and face; null
# where Qt draws the titles itself.
TITLE_TEXT = """
(() => {
  const walk = (root) => {
    for (const e of root.querySelectorAll('.window-name')) {
      if (e.textContent.trim()) return {text: e.textContent.trim(), family: getComputedStyle(e).fontFamily};
    }
    for (const e of root.querySelectorAll('*')) {
      if (e.shadowRoot) { const found = walk(e.shadowRoot); if (found) return found; }
    }
    return null;
  };
  return walk(document);
})()
"""


# Qt's windows as HTML elements: their titles and the boxes the browser
# lays them out in (CSS pixels of the page, whatever the zoom).
QT_WINDOWS = """
(() => {
  const box = window.__linfuncBox || Element.prototype.getBoundingClientRect;
  const found = [];
  const walk = (root) => {
    for (const e of root.querySelectorAll('.qt-window')) {
      const name = e.querySelector('.window-name');
      const r = box.call(e);
      found.push({title: name ? name.textContent.trim() : '', left: r.left, top: r.top, width: r.width,
                  height: r.height, qtWidth: e.offsetWidth});
    }
    for (const e of root.querySelectorAll('*')) {
      if (e.shadowRoot) walk(e.shadowRoot);
    }
  };
  walk(document);
  return found;
})()
"""

# What the browser shows of the page: the visual viewport.
VISUAL_VIEWPORT = ("({scale: visualViewport.scale, left: visualViewport.offsetLeft, top: visualViewport.offsetTop,"
                   " width: visualViewport.width, height: visualViewport.height})")


# The page's own message where it has stopped: shown, with no progress bar
# (a failed download, no WebAssembly, the program ended); null otherwise.
PAGE_STOPPED = """
(() => {
  const m = document.getElementById("message"), p = document.getElementById("progress");
  if (!m || getComputedStyle(m).display === "none" || (p && getComputedStyle(p).display !== "none")) return null;
  return m.innerText;
})()
"""


class Failed(Exception):
    pass


def hexc(colour: int) -> str:
    return f"{colour:06x}"


def centre(rect: tuple[int, int, int, int]) -> tuple[int, int]:
    x, y, w, h = rect
    return x + w // 2, y + h // 2


def plot_point(client: tuple[int, int], x: float, y: float) -> tuple[int, int]:
    """Page pixel of user point (x, y) after Scale (-10, 10)-(10, -10): the
    drawing area is 581 x 557 pixels at +2,+2 in Picture1."""
    left = client[0] + PICTURE1[0] + 2
    top = client[1] + PICTURE1[1] + 2
    # round() halves to even; the desktop test rounds halves up.
    return left + int((x + 10) * 580 / 20 + 0.5), top + int((10 - y) * 556 / 20 + 0.5)


def pixel_or_none(img: cdp.Image, x: int, y: int) -> int | None:
    return img.pixel(x, y) if img.contains(x, y) else None


def colour_near(img: cdp.Image, colour: int, x: int, y: int, radius: int) -> tuple[int, int] | None:
    for py in range(y - radius, y + radius + 1):
        for px in range(x - radius, x + radius + 1):
            if pixel_or_none(img, px, py) == colour:
                return px, py
    return None


def find_menu_picture(img: cdp.Image) -> tuple[int, int] | None:
    """Top-left of the menu's client area, found from its picture."""
    for x, y in img.find(CYAN):
        ox, oy = x - 1, y
        if all(pixel_or_none(img, ox + dx, oy + dy) == want for dx, dy, want in MENU_PICTURE):
            return ox, oy
    return None


def run_length(img: cdp.Image, x: int, y: int, dx: int, dy: int, colour: int, limit: int = 2000) -> int:
    """How many pixels from (x, y) on, in steps of (dx, dy), show COLOUR."""
    n = 0
    while n < limit and pixel_or_none(img, x + n * dx, y + n * dy) == colour:
        n += 1
    return n


def commonest(img: cdp.Image, box: tuple[int, int, int, int], skip: set[int] = frozenset()) -> tuple[int, int]:
    counts = img.histogram(box)
    best, n = -1, 0
    for colour, count in counts.items():
        if colour not in skip and count > n:
            best, n = colour, count
    return best, n


def title_band(img: cdp.Image, left: int, top: int, width: int) -> tuple[int, int, int] | None:
    """The title bar Qt draws above a client area: its first and last row and
    its colour. It is the nearest run of rows of one colour, at least 8 high,
    above the client area."""
    rows = []
    for y in range(top - 1, max(top - 48, img.top - 1), -1):
        rows.append((y, commonest(img, (left, y, width, 1))[0]))
    run_start = 0
    for i in range(1, len(rows) + 1):
        if i == len(rows) or rows[i][1] != rows[run_start][1]:
            height = i - run_start
            colour = rows[run_start][1]
            if height >= 8 and colour != BACK:
                return rows[i - 1][0], rows[run_start][0], colour
            run_start = i
    return None


def close_box(img: cdp.Image, left: int, width: int, band: tuple[int, int, int]) -> tuple[int, int] | None:
    """Centre of the rightmost control drawn on a title bar: the close box."""
    first, last, colour = band
    ink_columns: list[int] = []
    ink_rows: list[int] = []
    gap = 0
    for x in range(left + width - 1, left + width // 2, -1):
        column = [pixel_or_none(img, x, y) for y in range(first, last + 1)]
        if colour not in column:
            # Past the bar's end (its frame): no control there either.
            if ink_columns:
                break
            continue
        ink = [first + i for i, p in enumerate(column) if p != colour]
        if ink:
            ink_columns.append(x)
            ink_rows += ink
            gap = 0
        elif ink_columns:
            gap += 1
            if gap > 2:
                break
    if not ink_columns:
        return None
    return (min(ink_columns) + max(ink_columns)) // 2, (min(ink_rows) + max(ink_rows)) // 2


class SiteTest:
    def __init__(self, site: str, workdir: str) -> None:
        self.site = os.path.abspath(site)
        self.workdir = os.path.abspath(workdir)
        os.makedirs(self.workdir, exist_ok=True)
        self.server: serve.SiteServer | None = None
        self.browser: cdp.Browser | None = None
        self.page: cdp.Page | None = None
        self.offset = (0, 0)  # page pixel of Qt's screen point (0, 0)
        self.failures = 0
        self.start_s = START_S
        # When the shots of poll() were asked for: the last that missed, and
        # the one before a hit.
        self.collecting_frames = False

    # -- reporting ---------------------------------------------------------

    def ok(self, text: str) -> None:
        print(f"ok: {text}", flush=True)

    def figure(self, name: str, value: float | int, unit: str) -> None:
        print(f"figure: {name} {value} {unit}", flush=True)

    def fail(self, text: str) -> None:
        self.save_screen("failure")
        # What the program and the page said last tells why it stopped.
        if self.page and self.page.console:
            print("console, last lines:", file=sys.stderr)
            for message in self.page.console[-15:]:
                print(f"  {message['text'][:300]}", file=sys.stderr)
        raise Failed(text)

    def save_screen(self, name: str) -> None:
        if not self.page:
            return
        try:
            self.failures += 1
            path = os.path.join(self.workdir, f"{name}-{self.failures}.png")
            with open(path, "wb") as f:
                f.write(self.page.screenshot(timeout=5))
            print(f"screen at the failure: {path}", file=sys.stderr)
        except (cdp.CdpError, OSError) as error:
            print(f"no screenshot at the failure: {error}", file=sys.stderr)

    # -- the screen --------------------------------------------------------

    def shot(self) -> cdp.Image:
        # Fast encoding writes plain rows, which decode quickly here.
        params: dict = {"format": "png", "optimizeForSpeed": True}
        if self.page.input_scale != 1:
            # Where the page shows Qt's screen shrunk, the shot is taken
            # enlarged by as much again: one pixel of the shot is one of Qt's.
            params["clip"] = {"x": 0, "y": 0, "width": self.viewport[0], "height": self.viewport[1],
                              "scale": 1 / self.page.input_scale}
        data = self.page.send("Page.captureScreenshot", params)["data"]
        return cdp.decode_png(base64.b64decode(data))

    def poll(self, what: Callable[[cdp.Image], T | None], timeout: float = STEP_S) -> tuple[T | None, float, cdp.Image]:
        """Screens until WHAT gives something; that, the time of the shot it
        came from, and the last shot."""
        deadline = time.monotonic() + timeout
        while True:
            img = self.shot()
            # The browser may hold a shot back until its next frame: the
            # picture is known only once the shot is back.
            taken = time.monotonic()
            value = what(img)
            if value is not None and value is not False:
                return value, taken, img
            if time.monotonic() >= deadline:
                return None, taken, img
            time.sleep(0.05)

    def at(self, x: int, y: int) -> tuple[int, int]:
        """Page pixel of a point of Qt's screen."""
        return x + self.offset[0], y + self.offset[1]

    def client(self, form: int) -> tuple[int, int]:
        _, x, y, _, _ = PLOT_WINDOWS[form]
        return self.at(x, y)

    def control(self, client: tuple[int, int], rect: tuple[int, int, int, int]) -> tuple[int, int]:
        x, y = centre(rect)
        return client[0] + x, client[1] + y

    # -- windows -----------------------------------------------------------

    def plot_window_mismatch(self, img: cdp.Image, form: int) -> str | None:
        """Why the picture is not plot window FORM at its place; None if it is."""
        caption, _, _, width, _ = PLOT_WINDOWS[form]
        cx, cy = self.client(form)
        probes = [
            # The client area's edges: background inside, Qt's frame outside.
            ((cx, cy + 300), True, "left edge"), ((cx - 1, cy + 300), False, "left of the left edge"),
            ((cx + width - 1, cy + 100), True, "right edge"), ((cx + width, cy + 100), False, "right of the right edge"),
            ((cx + 700, cy), True, "top edge"), ((cx + 700, cy - 1), False, "above the top edge"),
            # Picture1 stands apart from the background.
            ((cx + PICTURE1[0] - 1, cy + 300), True, "left of Picture1"),
            ((cx + PICTURE1[0] + 10, cy + PICTURE1[1] + 10), False, "inside Picture1"),
        ]
        for (x, y), want_back, where in probes:
            got = pixel_or_none(img, x, y)
            if (got == BACK) != want_back:
                return f"{where} of \"{caption}\" at ({x}, {y}) is {hexc(got) if got is not None else 'off the page'}"
        # The boxes the window has are white inside with background around;
        # where another kind has a box, this one shows background.
        for box in (TEXT_K, TEXT_B):
            bx, by, bw, bh = box
            inside = [(cx + bx + bw - 6, cy + by + 4), (cx + bx + bw - 6, cy + by + bh - 6)]
            around = [(cx + bx + bw + 2, cy + by + bh // 2), (cx + bx + bw // 2, cy + by - 3),
                      (cx + bx + bw // 2, cy + by + bh + 2)]
            if box in BOXES[form]:
                for x, y in inside:
                    if pixel_or_none(img, x, y) != WHITE:
                        return f"the box at {bx},{by} of \"{caption}\" is not white at ({x}, {y})"
                for x, y in around:
                    if pixel_or_none(img, x, y) != BACK:
                        return f"no background around the box at {bx},{by} of \"{caption}\", at ({x}, {y})"
            elif pixel_or_none(img, *inside[0]) != BACK:
                return f"\"{caption}\" shows something at ({inside[0][0]}, {inside[0][1]}), where it has no box"
        return None

    def wait_plot_window(self, form: int, how: str) -> cdp.Image:
        caption = PLOT_WINDOWS[form][0]
        why: list[str] = []

        def shown(img: cdp.Image) -> bool:
            why[:] = [self.plot_window_mismatch(img, form) or ""]
            return not why[0]

        found, _, img = self.poll(shown)
        if not found:
            self.fail(f"{how} did not open \"{caption}\" at its place: {why[0]}")
        _, x, y, w, h = PLOT_WINDOWS[form]
        self.ok(f"{how} opened \"{caption}\" with its client area at {x},{y} ({w} wide) and its boxes")
        return img

    def menu_mismatch(self, img: cdp.Image) -> str | None:
        origin = find_menu_picture(img)
        if origin is None:
            return "the menu's picture is not on the page"
        if origin != self.at(MENU[0], MENU[1]):
            return f"the menu's picture stands at {origin}, not at {self.at(MENU[0], MENU[1])}"
        return None

    def close_plot_window(self, form: int, img: cdp.Image) -> None:
        caption, _, _, width, _ = PLOT_WINDOWS[form]
        cx, cy = self.client(form)
        band = title_band(img, cx, cy, width)
        if band is None:
            self.fail(f"no title bar above \"{caption}\"")
        box = close_box(img, cx, width, band)
        if box is None:
            self.fail(f"no close box on the title bar of \"{caption}\"")
        self.page.click(*box)
        why: list[str] = []

        def gone(img: cdp.Image) -> bool:
            if self.plot_window_mismatch(img, form) is None:
                why[:] = ["it is still there"]
                return False
            why[:] = [self.menu_mismatch(img) or ""]
            return not why[0]

        closed, _, _ = self.poll(gone)
        if not closed:
            self.fail(f"the close box at {box} did not close \"{caption}\" and bare the menu: {why[0]}")
        self.ok(f"the close box of \"{caption}\"'s title bar (at {box[0] - cx},{box[1] - cy} of its client area) "
                "closed it, and the menu is whole again")

    # -- graphs ------------------------------------------------------------

    def legend_ink(self, client: tuple[int, int]) -> tuple[int, int]:
        """The legend's colour: the commonest one in the strip left of
        Picture1 other than the background; the rest is smoothing."""
        strip = (client[0] + LEGEND_STRIP[0], client[1] + LEGEND_STRIP[1], LEGEND_STRIP[2], LEGEND_STRIP[3])
        ink, _, _ = self.poll(lambda img: (lambda c: c if c[1] > 0 else None)(commonest(img, strip, {BACK})))
        if ink is None:
            self.fail("no legend appeared at the top-left of the plot window")
        colour, n = ink
        if colour in (BLACK, GREEN):
            self.fail(f"the legend is in {hexc(colour)}, the colour of the grid or the axes, not a curve colour")
        # The page's own grey, where the program stopped and the page took
        # over the canvas's place.
        if colour == SILVER and n > LEGEND_STRIP[2] * LEGEND_STRIP[3] // 2:
            self.fail("the legend strip is the page's grey: the program is no longer on the screen")
        return colour, n

    def expect_curve(self, client: tuple[int, int], ink: int, formula: Callable[[float], float], name: str,
                     on: list[float], off: list[tuple[float, float]]) -> None:
        # x a quarter past whole numbers keeps every probe clear of the grid.
        points = [(x, formula(x)) for x in on]

        def along(img: cdp.Image) -> list | None:
            missing = [(x, y) for x, y in points if colour_near(img, ink, *plot_point(client, x, y), 2) is None]
            return None if missing else []

        found, _, img = self.poll(along)
        if found is None:
            missing = [(x, y, plot_point(client, x, y)) for x, y in points
                       if colour_near(img, ink, *plot_point(client, x, y), 2) is None]
            x, y, (px, py) = missing[0]
            self.fail(f"the curve colour {hexc(ink)} is missing at ({x}, {y}) of {name}, page ({px}, {py})"
                      f"{' and at ' + str(len(missing) - 1) + ' more probes' if len(missing) > 1 else ''}")
        self.ok(f"the legend colour {hexc(ink)} runs along {name} ({len(points)} probes)")
        for x, y in off:
            px, py = plot_point(client, x, y)
            if not img.contains(px, py):
                self.fail(f"probe ({x}, {y}) beside the line lies off the page at ({px}, {py})")
            if colour_near(img, ink, px, py, 2):
                self.fail(f"the curve colour {hexc(ink)} also stands at ({x}, {y}), off {name}")
        self.ok(f"the curve colour stays off {len(off)} points beside {name}")

    # -- the steps -----------------------------------------------------------

    def start(self) -> None:
        for name in ("index.html", "linfunc.js", "linfunc.wasm", "manifest.webmanifest", "sw.js"):
            if not os.path.isfile(os.path.join(self.site, name)):
                self.fail(f"the site {self.site} has no {name}")
        self.server = serve.SiteServer(self.site).start()
        self.browser = cdp.Browser(os.path.join(self.workdir, "browser"), size=VIEWPORT)
        self.page = self.browser.new_page()
        self.page.enable()
        self.page.set_viewport(*VIEWPORT)
        self.viewport = VIEWPORT
        self.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": EARLY_HOOK})
        self.page.send("Network.enable")
        print(f"browser: {self.browser.version.get('product')}; site served at {self.server.url}", flush=True)

    def wait_menu(self, started: float, how: str) -> tuple[float, tuple[int, int], cdp.Image]:
        """Waits for the painted menu: milliseconds since STARTED, the client
        area's top-left and the shot. A page that has stopped with a message
        of its own (a failed download, the program ended) fails at once."""
        deadline = time.monotonic() + self.start_s
        while True:
            found, taken, img = self.poll(find_menu_picture, min(1.0, max(0.0, deadline - time.monotonic())))
            if found is not None:
                return (taken - started) * 1000, found, img
            try:
                stopped = self.page.evaluate(PAGE_STOPPED)
            except cdp.CdpError:
                # A page that is being replaced has no message yet.
                stopped = None
            if stopped is not None or time.monotonic() >= deadline:
                break
        console = "; ".join(m["text"][:300] for m in self.page.console[-5:])
        console = f"; console: {console}" if console else ""
        if stopped is not None:
            self.fail(f"{how}: the page stopped before the menu's picture appeared, and says: "
                      f"{' '.join(stopped.split())[:300]!r}{console}")
        try:
            # The site says in words what stopped it (no WebGL, say).
            shown = " ".join(str(self.page.evaluate("document.body ? document.body.innerText : ''")).split())
            screen = self.page.evaluate(SCREEN_RECT)
        except cdp.CdpError:
            shown, screen = "", None
        self.fail(f"{how}: the menu's picture never appeared within {self.start_s:g} s"
                  f"{', though the program runs and its screen is shown' if screen else ''}"
                  f"{'; the page says: ' + repr(shown[:300]) if shown else ''}{console}")

    def start_frames(self) -> list[tuple[float, str]]:
        """Every frame the page composites from now on, with its time (s
        since the epoch): shots are slow while the program starts, frames
        tell to the frame when the menu first showed."""
        frames: list[tuple[float, str]] = []
        session = self.page.session

        def keep(message: dict) -> None:
            if message.get("method") != "Page.screencastFrame" or message.get("sessionId") != session:
                return
            params = message["params"]
            if self.collecting_frames:
                frames.append((params["metadata"]["timestamp"], params["data"]))
            self.browser.send_nowait("Page.screencastFrameAck", {"sessionId": params["sessionId"]}, session)

        self.collecting_frames = True
        self.browser.add_listener(keep)
        self.page.send("Page.startScreencast", {"format": "png", "everyNthFrame": 1})
        return frames

    def first_frame_with_menu(self, frames: list[tuple[float, str]]) -> float | None:
        self.collecting_frames = False
        self.page.send("Page.stopScreencast")
        for stamp, data in list(frames):
            if find_menu_picture(cdp.decode_png(base64.b64decode(data))) is not None:
                return stamp
        return None

    def check_page(self) -> None:
        frames = self.start_frames()
        started = self.page.navigate(self.server.url, timeout=START_S)
        early = self.page.wait_for("window.__linfuncEarlyPage", STEP_S)
        if self.page.evaluate("document.documentElement.lang") != "ru" or early["lang"] != "ru":
            self.fail(f"<html lang> is {self.page.evaluate('document.documentElement.lang')!r}, not 'ru'")
        title = self.page.evaluate("document.title")
        if title != "Исследование линейной функции":
            self.fail(f"the page's title is {title!r}")
        self.ok("the page is <html lang=\"ru\"> with the title «Исследование линейной функции»")

        text = " ".join(early["text"].split())
        if not re.search(r"[А-Яа-яЁё]{4,}", text):
            self.fail(f"no Russian text is shown while the program loads; the page shows {text!r}")
        latin = re.findall(r"\b[A-Za-z]{3,}\b", text)
        if latin:
            self.fail(f"the loading text is not all Russian: {latin} in {text!r}")
        if early["canvasShown"]:
            self.fail("the program's screen is shown before anything could have loaded")
        self.ok(f"while loading, the page says «{text}» with the screen hidden")
        self.loading_text = text

        painted_ms, origin, img = self.wait_menu(started, "first start")
        self.check_menu(origin, img)
        # From the navigation's start to the first frame that showed the menu.
        shown_at = self.first_frame_with_menu(frames)
        if shown_at is None:
            self.fail("no composited frame showed the menu, though a shot did")
        origin_ms = self.page.evaluate("performance.timeOrigin")
        self.figure("menu_painted_after_navigation", round(shown_at * 1000 - origin_ms), "ms")
        webgl = self.page.evaluate("window.__linfuncFirstWebGL || null")
        if webgl:
            self.figure("menu_painted.webgl_context_asked_at", round(webgl["asked"]), "ms")
            self.figure("menu_painted.webgl_context_took", round(webgl["took"]), "ms")
        self.figure("menu_seen_by_a_shot_after", round(painted_ms), "ms")
        shown = " ".join(self.page.evaluate("document.body.innerText").split())
        if self.loading_text in shown:
            self.fail(f"the loading text is still shown next to the program: {shown!r}")
        self.ok("the loading text is gone once the program runs")

    def check_menu(self, origin: tuple[int, int], img: cdp.Image) -> None:
        metrics = self.page.evaluate("[innerWidth, innerHeight, devicePixelRatio]")
        if metrics != [VIEWPORT[0], VIEWPORT[1], 1]:
            self.fail(f"the page is {metrics[0]}x{metrics[1]} at {metrics[2]} pixels per CSS pixel, "
                      f"not {VIEWPORT[0]}x{VIEWPORT[1]} at 1")
        canvas = self.page.evaluate(SCREEN_RECT)
        if canvas is None:
            self.fail("the program shows no screen")
        # The screen's place in the page, from the menu's own picture.
        self.offset = (origin[0] - MENU[0], origin[1] - MENU[1])
        if self.offset != (round(canvas["left"]), round(canvas["top"])):
            self.fail(f"the menu's client area stands at {origin[0] - round(canvas['left'])},"
                      f"{origin[1] - round(canvas['top'])} of the canvas, not at {MENU[0]},{MENU[1]}")
        self.ok(f"the menu's picture marks its client area at {MENU[0]},{MENU[1]} of the canvas "
                f"(the canvas at {canvas['left']:g},{canvas['top']:g}, {canvas['width']:g}x{canvas['height']:g})")
        # Bare background along a row and a column clear of the controls
        # reaches exactly to the client area's right and bottom edges.
        x, y = origin
        if pixel_or_none(img, x + 20, y + 200) != BACK:
            self.fail("the menu's background is not red 128, green 128, blue 255 at 20,200 of its client area")
        width = 20 + run_length(img, x + 20, y + 200, 1, 0, BACK)
        height = 20 + run_length(img, x + 20, y + 20, 0, 1, BACK)
        if (width, height) != (MENU[2], MENU[3]):
            self.fail(f"the menu's client area is {width}x{height}, not {MENU[2]}x{MENU[3]}")
        self.ok(f"the menu's client area is painted in 8080ff, {width}x{height}")
        band = title_band(img, x, y, MENU[2])
        if band is None:
            self.fail("Qt drew no title bar above the menu's client area")
        self.ok(f"a title bar in {hexc(band[2])} stands above the menu, rows {band[0] - y} to {band[1] - y}")
        self.check_title_face()

    def check_title_face(self) -> None:
        """Where Qt writes the window titles as HTML, they are in the site's
        own Liberation Sans, whatever face Qt's style names."""
        title = self.page.evaluate(TITLE_TEXT)
        if title is None:
            return
        faces = self.page.evaluate(
            "Promise.all(Array.from(document.fonts).map(f => f.loaded.then(() => f, () => f)))"
            ".then(all => all.filter(f => f.status === 'loaded').map(f => f.family.replace(/\"/g, '')))",
            await_promise=True)
        family = title["family"].split(",")[0].strip().strip("'\"")
        if family not in faces:
            self.fail(f"the title «{title['text']}» is written in {title['family']!r}, "
                      f"which the site does not carry (it loaded {faces})")
        self.ok(f"the title «{title['text']}» is written in the site's own face, named {family!r}")

    def ink_box(self, img: cdp.Image, rect: tuple[int, int, int, int], back: int, ink: int) -> tuple[int, int] | None:
        """Width and height of what is drawn in INK over BACK inside RECT:
        the pixels more than half way from the one colour to the other."""
        x0, y0, w, h = rect

        def part(p: int) -> float:
            got = ((p >> 16) & 255, (p >> 8) & 255, p & 255)
            a = ((back >> 16) & 255, (back >> 8) & 255, back & 255)
            b = ((ink >> 16) & 255, (ink >> 8) & 255, ink & 255)
            span = sum((bi - ai) ** 2 for ai, bi in zip(a, b))
            return sum((gi - ai) * (bi - ai) for ai, bi, gi in zip(a, b, got)) / span

        xs, ys = [], []
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                if img.contains(x, y) and part(img.pixel(x, y)) > 0.5:
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return None
        return max(xs) - min(xs) + 1, max(ys) - min(ys) + 1

    def reference_ink(self, face: str, px: int, text: str) -> tuple[int, int]:
        """The same measure of TEXT drawn by the browser in FACE (a file of
        the Liberation faces) at PX pixels."""
        with open(os.path.join(REFERENCE_FACES, face), "rb") as f:
            data = base64.b64encode(f.read()).decode()
        return tuple(self.page.evaluate(f"""
(async () => {{
  const bytes = Uint8Array.from(atob({data!r}), c => c.charCodeAt(0));
  const face = new FontFace({face!r}, bytes);
  await face.load();
  document.fonts.add(face);
  const canvas = document.createElement("canvas");
  canvas.width = 1200;
  canvas.height = 200;
  const g = canvas.getContext("2d");
  g.font = "{px}px " + JSON.stringify({face!r});
  g.fillText({text!r}, 50, 120);
  const alpha = g.getImageData(0, 0, canvas.width, canvas.height).data;
  let left = 1e9, right = -1, top = 1e9, bottom = -1;
  for (let y = 0; y < canvas.height; ++y)
    for (let x = 0; x < canvas.width; ++x)
      if (alpha[(y * canvas.width + x) * 4 + 3] > 127) {{
        left = Math.min(left, x); right = Math.max(right, x);
        top = Math.min(top, y); bottom = Math.max(bottom, y);
      }}
  document.fonts.delete(face);
  return right < 0 ? [0, 0] : [right - left + 1, bottom - top + 1];
}})()""", await_promise=True))

    def check_faces(self) -> None:
        """Qt draws its texts in the program's own Liberation faces, Cyrillic
        too, and not in a face the browser or Qt falls back on: the texts'
        ink has the size the browser gives the same texts in the same faces,
        within a few pixels, where another face's differs by more. The serif
        faces on the menu, the sans serif on a plot window."""
        self.compare_faces(self.shot(), self.at(MENU[0], MENU[1]), "menu's", MENU_TEXTS)
        self.page.click(*self.control(self.at(MENU[0], MENU[1]), MENU_BUTTONS[3]))
        img = self.wait_plot_window(3, "a click on the menu's third button, for its faces")
        self.compare_faces(img, self.client(3), "plot window's", PLOT_WINDOW_TEXTS)
        self.close_plot_window(3, img)

    def compare_faces(self, img: cdp.Image, origin: tuple[int, int], whose: str, texts: tuple) -> None:
        for what, rect, back, ink, face, px, text in texts:
            x, y, w, h = rect
            drawn = self.ink_box(img, (origin[0] + x, origin[1] + y, w, h), back, ink)
            if drawn is None:
                self.fail(f"the {whose} {what} «{text}» is not drawn at all")
            want = self.reference_ink(face, px, text)
            self.figure(f"face[{what}].ink_width", drawn[0], "px")
            self.figure(f"face[{what}].reference_ink_width", want[0], "px")
            if abs(drawn[0] - want[0]) > max(3, want[0] * 0.03) or abs(drawn[1] - want[1]) > 2:
                self.fail(f"the {whose} {what} «{text}» is drawn {drawn[0]}x{drawn[1]} pixels large, where {face} "
                          f"at {px} px gives {want[0]}x{want[1]}: Qt drew it in another face")
            self.ok(f"the {whose} {what} «{text}» is drawn in {face}: {drawn[0]}x{drawn[1]} pixels of ink, "
                    f"as the browser draws it in that face ({want[0]}x{want[1]})")

    def check_build_and_clear(self) -> None:
        menu = self.at(MENU[0], MENU[1])
        self.page.click(*self.control(menu, MENU_BUTTONS[3]))
        img = self.wait_plot_window(3, "a click on the menu's third button")
        client = self.client(3)
        strip = (client[0], client[1], LEGEND_STRIP[2], LEGEND_STRIP[3])
        # The colour finder below relies on a bare strip before the build.
        if commonest(img, strip, {BACK})[1]:
            self.fail("the legend strip of a new \"y = kx + b\" is not bare")

        self.page.click(*self.control(client, TEXT_K))
        self.page.type_text("2")
        self.page.click(*self.control(client, TEXT_B))
        self.page.type_text("-3")
        self.page.click(*self.control(client, BUILD))
        ink, n = self.legend_ink(client)
        print(f"legend colour {hexc(ink)} ({n} pixels)", flush=True)
        on = [-3.25, -1.75, -0.25, 1.25, 2.75, 4.25, 6.25]
        self.expect_curve(client, ink, lambda x: 2 * x - 3, "y = 2x - 3", on,
                          [(x, 2 * x - 3 + 4) for x in (-1.75, 2.75, 4.25)])

        # Clear empties the boxes and wipes the graph and the legend.
        before = self.shot()
        box_inside = [(client[0] + bx + 3, client[1] + by + 3, bw - 6, bh - 6) for bx, by, bw, bh in BOXES[3]]
        if not all(commonest(before, b, {WHITE})[1] for b in box_inside):
            self.fail("the typed coefficients are not to be seen in their boxes")
        self.page.click(*self.control(client, CLEAR[3]))
        points = [plot_point(client, x, 2 * x - 3) for x in on]

        def wiped(img: cdp.Image) -> bool:
            return (img.histogram(strip) == {BACK: strip[2] * strip[3]}
                    and not any(colour_near(img, ink, px, py, 2) for px, py in points)
                    and all(not commonest(img, b, {WHITE})[1] for b in box_inside))

        done, _, img = self.poll(wiped)
        if not done:
            left = commonest(img, strip, {BACK})
            kept = sum(1 for p in points if colour_near(img, ink, *p, 2))
            boxes = sum(1 for b in box_inside if commonest(img, b, {WHITE})[1])
            self.fail(f"«Очистка» did not clear: {left[1]} pixels other than the background in the legend strip, "
                      f"{kept} of {len(points)} probes keep the curve colour, {boxes} boxes still show text")
        self.ok("«Очистка» wiped the legend, the curve and both boxes")
        self.close_plot_window(3, img)

        self.page.click(*self.control(menu, MENU_BUTTONS[1]))
        img = self.wait_plot_window(1, "after that, a click on the menu's first button")
        self.close_plot_window(1, img)

    def check_save_download(self) -> None:
        """Ctrl+S on the plot area hands the graph to the browser as a PNG download."""
        downloads = os.path.join(self.workdir, "downloads")
        os.makedirs(downloads, exist_ok=True)
        self.browser.send("Browser.setDownloadBehavior",
                          {"behavior": "allowAndName", "downloadPath": downloads, "eventsEnabled": True})
        menu = self.at(MENU[0], MENU[1])
        self.page.click(*self.control(menu, MENU_BUTTONS[3]))
        self.wait_plot_window(3, "a click on the menu's third button, to save a graph")
        client = self.client(3)
        self.page.click(*self.control(client, TEXT_K))
        self.page.type_text("2")
        self.page.click(*self.control(client, BUILD))
        self.legend_ink(client)
        # A click gives the plot area the keyboard; Ctrl+S is then its own.
        self.page.click(*self.control(client, (PICTURE1[0] + 100, PICTURE1[1] + 100, 1, 1)))
        mark = self.browser.mark()
        key = {"key": "s", "code": "KeyS", "windowsVirtualKeyCode": 83, "nativeVirtualKeyCode": 83, "modifiers": 2}
        self.page.send("Input.dispatchKeyEvent", {"type": "rawKeyDown", **key})
        self.page.send("Input.dispatchKeyEvent", {"type": "keyUp", **key})
        try:
            begun = self.browser.wait_event("Browser.downloadWillBegin", after=mark, timeout=STEP_S)
            done = self.browser.wait_event("Browser.downloadProgress", after=mark, timeout=STEP_S,
                                           predicate=lambda p: p.get("guid") == begun["guid"]
                                           and p.get("state") in ("completed", "canceled"))
        except cdp.CdpTimeout:
            self.fail("Ctrl+S on the plot area started no download")
        name = begun.get("suggestedFilename", "")
        if done["state"] != "completed" or name != "График y = kx + b.png":
            self.fail(f"the download {name!r} ended {done['state']}")
        with open(os.path.join(downloads, begun["guid"]), "rb") as saved:
            picture = cdp.decode_png(saved.read())
        # The legend strip and the framed plot area, as the desktop saves them.
        size = (PICTURE1[0] + PICTURE1[2], PICTURE1[1] + PICTURE1[3])
        if (picture.width, picture.height) != size:
            self.fail(f"the downloaded picture is {picture.width} x {picture.height}, not {size[0]} x {size[1]}")
        self.ok(f"Ctrl+S on the plot area downloaded {name!r}, a {size[0]} x {size[1]} PNG")
        self.close_plot_window(3, self.shot())

    def check_taps(self) -> None:
        self.page.enable_touch()
        menu = self.at(MENU[0], MENU[1])
        self.page.tap(*self.control(menu, MENU_BUTTONS[4]))
        img = self.wait_plot_window(4, "a tap on the menu's fourth button")
        client = self.client(4)
        # b first: whichever box holds the focus when the window opens, text
        # that does not follow the taps ends up in the wrong box.
        self.page.tap(*self.control(client, TEXT_B))
        self.page.type_text("-2")
        self.page.tap(*self.control(client, TEXT_K))
        self.page.type_text("1")
        self.page.tap(*self.control(client, BUILD))
        ink, _ = self.legend_ink(client)
        self.expect_curve(client, ink, lambda x: abs(x) - 2, "y = |x| - 2",
                          [-6.25, -3.25, -1.75, 1.25, 2.75, 4.25, 6.25],
                          # y = x - 2 left of 0, and 4 above the line.
                          [(-3.25, -5.25), (-6.25, -8.25), (2.75, 4.75)])
        self.ok("taps on the boxes focused them: what was typed after each tap landed there")
        self.close_plot_window(4, self.shot())

    def check_small_screens(self) -> None:
        """On screens smaller than the windows' places need, the whole of
        Qt's screen is drawn smaller: every window is seen whole, and
        clicks and taps land where they are aimed."""
        self.page.enable_touch()
        for width, height in SMALL_SCREENS:
            self.page.set_viewport(width, height)
            self.viewport = (width, height)
            # The box the canvas really takes on the page, not the one the
            # page tells Qt; the page redraws it at its next resize event.
            really_shown = SCREEN_RECT.replace("c.getBoundingClientRect()",
                                               "box.call(c)").replace(
                "(() => {", "(() => { const box = window.__linfuncBox || HTMLElement.prototype.getBoundingClientRect;", 1)
            fits = (f"(() => {{ const r = {really_shown.strip()}; return scale < 1 && innerWidth === {width}"
                    f" && r.left + r.width <= {width} && r.top + r.height <= {height}; }})()")
            try:
                self.page.wait_for(fits, STEP_S)
            except cdp.CdpTimeout:
                shown = self.page.evaluate(really_shown)
                self.fail(f"at {width}x{height} Qt's screen is shown {shown['width']:g}x{shown['height']:g} "
                          f"at {shown['left']:g},{shown['top']:g}, past the page's edge")
            scale = self.page.evaluate("scale")
            self.page.input_scale = scale
            name = f"at {width}x{height} (drawn at {scale:.3f})"
            found, _, img = self.poll(find_menu_picture)
            if found is None or found != self.at(MENU[0], MENU[1]):
                self.fail(f"{name} the menu's picture is not at its place: {self.menu_mismatch(img)}")
            self.check_widest_window(name)
            self.check_tapped_build(name)
            self.page.input_scale = 1
        self.page.set_viewport(*VIEWPORT)
        self.viewport = VIEWPORT
        self.page.wait_for("scale === 1", STEP_S)

    def check_widest_window(self, name: str) -> None:
        menu = self.at(MENU[0], MENU[1])
        self.page.click(*self.control(menu, MENU_BUTTONS[5]))
        left, top, width, height = FORM5
        cx, cy = self.at(left, top)
        corners = [(cx, cy), (cx + width - 1, cy), (cx, cy + height - 1), (cx + width - 1, cy + height - 1)]

        def whole(img: cdp.Image) -> bool:
            # Qt's frame lies round the client area, inside the page.
            return (all(pixel_or_none(img, x, y) == BACK for x, y in corners)
                    and pixel_or_none(img, cx + width, cy + height) not in (None, BACK)
                    and pixel_or_none(img, cx + width + 1, cy + height + 1) is not None)

        done, _, img = self.poll(whole)
        if not done:
            seen = [hexc(pixel_or_none(img, x, y)) if pixel_or_none(img, x, y) is not None else "off the page"
                    for x, y in corners]
            self.fail(f"{name} the widest plot window is not seen whole: its client area's corners show {seen}")
        band = title_band(img, cx, cy, width)
        box = close_box(img, cx, width, band) if band else None
        if box is None:
            self.fail(f"{name} the widest plot window shows no title bar with a close box")
        self.page.click(*box)
        gone, _, img = self.poll(lambda img: pixel_or_none(img, cx + width - 1, cy + height - 1) != BACK
                                 and self.menu_mismatch(img) is None)
        if not gone:
            corner = pixel_or_none(img, cx + width - 1, cy + height - 1)
            self.fail(f"{name} a click on the close box of the widest plot window at {box} did not close it "
                      f"and bare the menu: {'it is still there' if corner == BACK else self.menu_mismatch(img)}")
        self.ok(f"{name} the widest plot window is seen whole, frame and all, and its close box closes it")

    def check_tapped_build(self, name: str) -> None:
        menu = self.at(MENU[0], MENU[1])
        self.page.tap(*self.control(menu, MENU_BUTTONS[3]))
        self.wait_plot_window(3, f"{name} a tap on the menu's third button")
        client = self.client(3)
        self.page.tap(*self.control(client, TEXT_K))
        self.page.type_text("2")
        self.page.tap(*self.control(client, TEXT_B))
        self.page.type_text("-3")
        self.page.tap(*self.control(client, BUILD))
        ink, _ = self.legend_ink(client)
        self.expect_curve(client, ink, lambda x: 2 * x - 3, "y = 2x - 3", [-1.75, 1.25, 4.25, 6.25],
                          [(x, 2 * x - 3 + 4) for x in (-1.75, 2.75)])
        self.ok(f"{name} taps opened \"y = kx + b\", reached its boxes and its button, and built the graph")
        self.close_plot_window(3, self.shot())

    def open_form3_with_k(self, how: str, slope: str) -> tuple[int, int]:
        menu = self.at(MENU[0], MENU[1])
        self.page.click(*self.control(menu, MENU_BUTTONS[3]))
        self.wait_plot_window(3, how)
        client = self.client(3)
        self.page.click(*self.control(client, TEXT_K))
        self.page.type_text(slope)
        self.page.click(*self.control(client, BUILD))
        self.legend_ink(client)
        return client

    def check_context_menu(self) -> None:
        """A right-click on the plot area opens its menu and the page stays
        alive: a click beside it or Escape closes the menu, and the next click
        and key still reach the boxes; the menu's own action saves the graph."""
        client = self.open_form3_with_k("a click on the menu's third button, for the plot area's menu", "1")
        area = self.control(client, (PICTURE1[0] + 200, PICTURE1[1] + 200, 1, 1))
        before = self.shot()
        spot = (area[0] + 4, area[1] + 4, 120, 40)

        def right_click() -> None:
            self.page.mouse("mouseMoved", *area)
            self.page.mouse("mousePressed", *area, "right", 2, 1)
            time.sleep(0.05)
            self.page.mouse("mouseReleased", *area, "right", 0, 1)

        def menu_shown(img: cdp.Image) -> bool:
            return img.histogram(spot) != before.histogram(spot)

        right_click()
        shown, _, _ = self.poll(menu_shown)
        if not shown:
            self.fail("a right-click on the plot area opened no menu there")
        alive = self.page.evaluate("new Promise(r => setTimeout(() => r('alive'), 50))", await_promise=True,
                                   timeout=5)
        if alive != "alive":
            self.fail(f"with the plot area's menu open, the page does not answer: {alive!r}")
        # On the window's background, clear of the menu and the controls.
        self.page.click(*self.control(client, (20, 300, 1, 1)))
        closed, _, _ = self.poll(lambda img: not menu_shown(img))
        if not closed:
            self.fail("a click beside the plot area's menu did not close it")
        self.ok("a right-click on the plot area opened its menu, the page stayed alive, and a click beside it "
                "closed it")
        # Escape closes it as well, as a menu's key.
        right_click()
        shown, _, _ = self.poll(menu_shown)
        if not shown:
            self.fail("a second right-click on the plot area opened no menu")
        self.page.key("Escape")
        closed, _, _ = self.poll(lambda img: not menu_shown(img))
        if not closed:
            self.fail("Escape did not close the plot area's menu")
        self.ok("Escape closed the plot area's menu")
        # Right after: a click in the k box and a typed digit must land there.
        self.page.click(*self.control(client, TEXT_K))
        self.page.key("End")
        self.page.key("Backspace")
        self.page.type_text("2")
        self.page.click(*self.control(client, BUILD))
        ink = None
        deadline = time.monotonic() + STEP_S
        img = self.shot()
        while time.monotonic() < deadline:
            img = self.shot()
            # y = 2x at x = 2.25; the earlier y = x runs well away from it.
            ink = commonest(img, (*[v - 2 for v in plot_point(client, 2.25, 4.5)], 5, 5),
                            {BACK, WHITE, BLACK, GREEN, 0xF0F0F0})
            if ink[1]:
                break
            time.sleep(0.1)
        if not ink or not ink[1]:
            self.fail("after the plot area's menu was closed with Escape, a click on the k box, a typed 2 and "
                      "Build drew no y = 2x: the click or the key was lost")
        self.ok("after the menu closed with Escape, a click on the k box and a typed 2 reached it, "
                "and Build drew y = 2x")

        # The menu's «Сохранить рисунок…» works on the web too.
        downloads = os.path.join(self.workdir, "downloads")
        os.makedirs(downloads, exist_ok=True)
        self.browser.send("Browser.setDownloadBehavior",
                          {"behavior": "allowAndName", "downloadPath": downloads, "eventsEnabled": True})
        right_click()
        shown, _, img = self.poll(menu_shown)
        if not shown:
            self.fail("a third right-click on the plot area opened no menu")
        mark = self.browser.mark()
        # Its second line, «Сохранить рисунок…», a line below the menu's top.
        self.page.click(area[0] + 40, area[1] + 12 + 25)
        try:
            begun = self.browser.wait_event("Browser.downloadWillBegin", after=mark, timeout=STEP_S)
        except cdp.CdpTimeout:
            self.fail("«Сохранить рисунок…» from the plot area's menu started no download")
        if begun.get("suggestedFilename") != "График y = kx + b.png":
            self.fail(f"the menu's save downloaded {begun.get('suggestedFilename')!r}")
        self.ok("«Сохранить рисунок…» from the plot area's menu downloaded the graph")
        self.close_plot_window(3, self.shot())

    def check_box_menu(self) -> None:
        """A right-click on a coefficient box opens its own menu (Qt's, for
        cutting and pasting), which closes on Escape as on the desktop; the
        next click on the box and a typed digit are not lost."""
        self.page.click(*self.control(self.at(MENU[0], MENU[1]), MENU_BUTTONS[3]))
        self.wait_plot_window(3, "a click on the menu's third button, for a box's own menu")
        client = self.client(3)
        box = self.control(client, TEXT_K)
        # Focused first, as the right-click leaves it: the box's frame
        # changes with its focus. The caret blinks at its left end, outside
        # the spot.
        self.page.click(*box)
        time.sleep(0.3)
        before = self.shot()
        # Right of and below the pointer, where the menu opens: the box's
        # right end and the window's background beside it.
        spot = (box[0] + 4, box[1] + 4, 120, 60)

        def shown(img: cdp.Image) -> bool:
            return img.histogram(spot) != before.histogram(spot)

        def right_click() -> None:
            self.page.mouse("mouseMoved", *box)
            self.page.mouse("mousePressed", *box, "right", 2, 1)
            time.sleep(0.05)
            self.page.mouse("mouseReleased", *box, "right", 0, 1)

        right_click()
        found, _, _ = self.poll(shown)
        if not found:
            self.fail("a right-click on the k box opened no menu there")
        self.page.key("Escape")
        closed, _, _ = self.poll(lambda img: not shown(img), 5.0)
        if not closed:
            self.fail("Escape did not close the k box's own menu")
        self.ok("a right-click on the k box opened its own menu, and Escape closed it")
        # A second time, then a click on the box and a key at once.
        right_click()
        found, _, _ = self.poll(shown)
        if not found:
            self.fail("a second right-click on the k box opened no menu")
        self.page.key("Escape")
        self.page.click(*box)
        self.page.type_text("2")
        self.page.click(*self.control(client, BUILD))
        ink, _ = self.legend_ink(client)
        self.expect_curve(client, ink, lambda x: 2 * x, "y = 2x, typed after the box's menu closed on Escape",
                          [-3.25, 1.25, 4.25], [(0.25, 5.5), (-0.25, -5.5)])
        self.ok("after the k box's menu closed on Escape, a click on the box and a typed 2 reached it, "
                "and Build drew y = 2x")
        self.close_plot_window(3, self.shot())

    def check_no_maximise(self) -> None:
        """The windows keep their size, as on the desktop, so their title
        bars offer no maximise box beside the close box: it would only grow
        a frame round the same client area and leave the page half painted."""
        menu = self.at(MENU[0], MENU[1])
        self.page.click(*self.control(menu, MENU_BUTTONS[3]))
        img = self.wait_plot_window(3, "a click on the menu's third button, for its title bar")
        caption, _, _, width, _ = PLOT_WINDOWS[3]
        cx, cy = self.client(3)
        band = title_band(img, cx, cy, width)
        box = close_box(img, cx, width, band) if band else None
        if box is None:
            self.fail(f"no close box on the title bar of \"{caption}\"")
        first, last, colour = band
        # Left of the close box, beyond its own width, up to where a caption
        # could reach: bare title bar only.
        beside = [(x, y) for x in range(box[0] - 48, box[0] - 12) for y in range(first + 2, last - 1)
                  if pixel_or_none(img, x, y) not in (colour, None)]
        if beside:
            self.fail(f"the title bar of \"{caption}\" offers another box beside the close box, "
                      f"at {beside[0][0] - cx},{beside[0][1] - cy} of its client area")
        self.ok(f"the title bar of \"{caption}\" offers the close box and no maximise box")
        self.close_plot_window(3, img)

    def check_tapped_close_box(self) -> None:
        """A pupil with only a touch screen closes a plot window with a tap."""
        self.page.enable_touch()
        menu = self.at(MENU[0], MENU[1])
        self.page.tap(*self.control(menu, MENU_BUTTONS[2]))
        img = self.wait_plot_window(2, "a tap on the menu's second button")
        caption, _, _, width, _ = PLOT_WINDOWS[2]
        cx, cy = self.client(2)
        band = title_band(img, cx, cy, width)
        box = close_box(img, cx, width, band) if band else None
        if box is None:
            self.fail(f"no close box on the title bar of \"{caption}\"")
        self.page.tap(*box)
        gone, _, _ = self.poll(lambda img: self.plot_window_mismatch(img, 2) is not None
                               and self.menu_mismatch(img) is None)
        if not gone:
            self.fail(f"a tap on the close box of \"{caption}\" did not close it")
        self.ok(f"a tap on the close box of \"{caption}\" closed it")

    def check_browser_shortcuts(self) -> None:
        """Inside the program its own Ctrl+S wins: in a coefficient box the
        browser's Save-page does not start (the key's default is stopped).
        Ctrl+P stays the browser's: on the web, printing is the page's."""
        menu = self.at(MENU[0], MENU[1])
        self.page.click(*self.control(menu, MENU_BUTTONS[3]))
        self.wait_plot_window(3, "a click on the menu's third button, for the browser's shortcuts")
        client = self.client(3)
        self.page.click(*self.control(client, TEXT_K))
        # Seen on the way in, after the page's own handlers: Qt may keep the
        # key from bubbling back up.
        self.page.evaluate("window.__linfuncDefaults = []; addEventListener('keydown', e => "
                           "window.__linfuncDefaults.push(e.key + ':' + e.defaultPrevented), true); true")
        for letter, code in (("s", 83), ("p", 80)):
            key = {"key": letter, "code": "Key" + letter.upper(), "windowsVirtualKeyCode": code,
                   "nativeVirtualKeyCode": code, "modifiers": 2}
            self.page.send("Input.dispatchKeyEvent", {"type": "rawKeyDown", **key})
            self.page.send("Input.dispatchKeyEvent", {"type": "keyUp", **key})
        seen = self.page.wait_for("window.__linfuncDefaults.length >= 2 && window.__linfuncDefaults", STEP_S)
        if seen != ["s:true", "p:false"]:
            self.fail(f"in the k box, Ctrl+S must be the program's and Ctrl+P the browser's: {seen}")
        self.ok("in the k box, Ctrl+S is the program's (the browser's Save-page does not start), "
                "Ctrl+P the browser's print")
        self.close_plot_window(3, self.shot())

    def check_menu_close_box(self) -> None:
        """The menu's close box ends the program, as on the desktop, and the
        page says so in its own words instead of leaving a blank title bar."""
        img = self.shot()
        origin = self.at(MENU[0], MENU[1])
        band = title_band(img, origin[0], origin[1], MENU[2])
        box = close_box(img, origin[0], MENU[2], band) if band else None
        if box is None:
            self.fail("no close box on the menu's title bar")
        self.page.click(*box)
        try:
            said = self.page.wait_for(
                "(() => { const m = document.getElementById('message');"
                " return getComputedStyle(m).display !== 'none' ? document.getElementById('status').textContent"
                " : ''; })()", STEP_S)
        except cdp.CdpTimeout:
            self.fail("the menu's close box did not end the program: the page says nothing of it")
        if "закрыта" not in said:
            self.fail(f"after the menu's close box the page says {said!r}")
        if self.page.evaluate(SCREEN_RECT) is not None:
            self.fail("after the menu's close box the program's screen is still shown")
        self.ok(f"the menu's close box ended the program, and the page says «{said}»")

    def check_missing_features(self) -> None:
        """A browser without WebAssembly gets a Russian sentence that says so
        instead of a blank page; one with WebGL off runs the program all the
        same, with no uncaught error."""
        page = self.browser.new_page()
        page.enable()
        page.send("Page.addScriptToEvaluateOnNewDocument", {"source": "delete window.WebAssembly;"})
        page.navigate(self.server.url, timeout=START_S)
        said = page.wait_for(
            "(() => { const t = document.getElementById('status').textContent;"
            " return t.indexOf('WebAssembly') >= 0 ? t : ''; })()", STEP_S)
        if not said or not re.search("[а-яё]{4}", said):
            self.fail(f"no WebAssembly: the page says {said!r}, not a Russian sentence naming WebAssembly")
        if page.evaluate("getComputedStyle(document.getElementById('message')).display") == "none":
            self.fail("no WebAssembly: the message is not shown")
        self.ok(f"no WebAssembly: the page says «{said}»")
        self.browser.send("Target.closeTarget", {"targetId": page.target_id})

        # WebGL off, as a browser's settings or a blocklisted GPU leave it.
        page = self.browser.new_page()
        page.enable()
        page.send("Page.addScriptToEvaluateOnNewDocument", {"source": (
            "(function () { const get = HTMLCanvasElement.prototype.getContext;"
            " HTMLCanvasElement.prototype.getContext = function (kind) {"
            " return /webgl/.test(kind) ? null : get.apply(this, arguments); }; })();")})
        page.set_viewport(*VIEWPORT)
        main, self.page = self.page, page
        try:
            started = page.navigate(self.server.url, timeout=START_S)
            _, origin, _ = self.wait_menu(started, "with WebGL off")
            if origin != self.at(MENU[0], MENU[1]):
                self.fail(f"with WebGL off, the menu's picture stands at {origin}")
            self.page.click(*self.control(origin, MENU_BUTTONS[3]))
            self.wait_plot_window(3, "with WebGL off, a click on the menu's third button")
            client = self.client(3)
            self.page.click(*self.control(client, TEXT_K))
            self.page.type_text("2")
            self.page.click(*self.control(client, BUILD))
            ink, _ = self.legend_ink(client)
            self.expect_curve(client, ink, lambda x: 2 * x, "y = 2x, with WebGL off", [-3.25, 1.25, 4.25],
                              [(x, 2 * x + 4) for x in (-1.75, 2.75)])
            if page.exceptions:
                self.fail(f"with WebGL off, uncaught errors: {page.exceptions[:3]}")
            self.ok("with WebGL off, the program runs: the menu, a plot window and a Build, no uncaught error")
        finally:
            self.page = main
        self.browser.send("Target.closeTarget", {"targetId": page.target_id})

    def check_phone_keyboard(self) -> None:
        """As a phone's browser: a tapped box gets the page's text field
        that raises the on-screen keyboard, and its keys, one character at a
        time as such keyboards send them, land in the box."""
        self.page.send("Emulation.setUserAgentOverride", {"userAgent": PHONE_AGENT})
        started = self.page.reload(timeout=START_S)
        _, origin, _ = self.wait_menu(started, "as a phone's browser")
        if origin != self.at(MENU[0], MENU[1]):
            self.fail(f"as a phone's browser, the menu's picture stands at {origin}")
        self.page.tap(*self.control(origin, MENU_BUTTONS[3]))
        self.wait_plot_window(3, "a tap on the menu's third button, as a phone's browser")
        client = self.client(3)
        self.page.tap(*self.control(client, TEXT_K))
        field = self.page.wait_for(
            "document.activeElement && document.activeElement.tagName === 'INPUT' && document.activeElement.type",
            STEP_S)
        if field != "text":
            self.fail(f"a tapped box gave the page no focused text field for the keyboard: {field!r}")
        for ch in "2":
            self.page.send("Input.insertText", {"text": ch})
        self.page.tap(*self.control(client, TEXT_B))
        for ch in "-3":
            self.page.send("Input.insertText", {"text": ch})
        self.page.tap(*self.control(client, BUILD))
        ink, _ = self.legend_ink(client)
        self.expect_curve(client, ink, lambda x: 2 * x - 3, "y = 2x - 3", [-3.25, -0.25, 2.75, 6.25],
                          # b read as +3, had the minus been lost.
                          [(x, 2 * x + 3) for x in (-1.75, 1.25)])
        self.ok("as a phone's browser, a tapped box focuses a text field for the on-screen keyboard, "
                "and its keys, one at a time, reach the box")
        # A hardware keyboard on the phone sends real key events: each
        # character once, not twice ("2" read as "22").
        self.page.tap(*self.control(client, CLEAR[3]))
        self.page.tap(*self.control(client, TEXT_K))
        self.page.type_text("2")
        self.page.tap(*self.control(client, BUILD))
        ink, _ = self.legend_ink(client)
        self.expect_curve(client, ink, lambda x: 2 * x, "y = 2x, typed on a phone's hardware keyboard",
                          [-3.25, 1.25, 4.25], [(0.25, 5.5), (-0.25, -5.5)])
        self.ok("as a phone's browser, keys of a hardware keyboard reach the box once each")
        self.close_plot_window(3, self.shot())

    def check_phone_zoom(self) -> None:
        """On a phone held upright, the page is laid out as wide as the
        windows need and shown zoomed out: the whole menu shows at first,
        with Qt drawing at its own size in CSS pixels. The browser's zoom
        and pan work, by a touchpad's pinch (Ctrl+wheel to the page) and by
        fingers, and taps on the zoomed page hit the controls they aim at."""
        page = self.browser.new_page()
        page.enable()
        page.send("Page.addScriptToEvaluateOnNewDocument", {"source": EARLY_HOOK})
        # One device pixel per CSS pixel: Qt draws at the zoom's share of
        # it, which is whole once zoomed in past 1, so that the built graph
        # can be read pixel for pixel.
        page.send("Emulation.setDeviceMetricsOverride",
                  {"width": PHONE[0], "height": PHONE[1], "deviceScaleFactor": 1, "mobile": True})
        page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        page.send("Emulation.setUserAgentOverride", {"userAgent": PHONE_AGENT})
        main, main_offset, self.page = self.page, self.offset, page
        name = f"on a {PHONE[0]}x{PHONE[1]} phone"
        try:
            page.navigate(self.server.url, timeout=START_S)
            try:
                menu = page.wait_for(f"(() => {{ const w = {QT_WINDOWS.strip()};"
                                     " return w.length && w[0].width > 0 && w[0]; })()", START_S)
            except cdp.CdpTimeout:
                self.fail(f"{name}, the menu's window never appeared")
            view = page.evaluate(VISUAL_VIEWPORT)
            # Qt's pixels per CSS pixel: the menu's box as laid out against
            # its width in Qt's screen.
            ratio = menu["width"] / menu["qtWidth"]
            if abs(ratio - 1) > 0.01:
                self.fail(f"{name}, Qt's screen is drawn at {ratio:.3f} CSS pixels per pixel of Qt's, "
                          f"so its texts are {ratio:.3f} times their size")
            inside = (menu["left"] >= view["left"] - 1 and menu["top"] >= view["top"] - 1
                      and menu["left"] + menu["width"] <= view["left"] + view["width"] + 1
                      and menu["top"] + menu["height"] <= view["top"] + view["height"] + 1)
            if not inside:
                self.fail(f"{name}, the menu ({menu['width']:g}x{menu['height']:g} at {menu['left']:g},"
                          f"{menu['top']:g}) is not seen whole at first: the browser shows {view}")
            self.ok(f"{name}, the page shows the whole menu at first (zoom {view['scale']:.3f}), "
                    "with Qt's pixels at one CSS pixel each")
            self.phone_zoom(name)
            self.phone_taps(name)
        finally:
            self.page, self.offset = main, main_offset
            self.browser.send("Target.closeTarget", {"targetId": page.target_id})

    def viewport_now(self) -> dict:
        return self.page.evaluate(VISUAL_VIEWPORT)

    def on_glass(self, x: float, y: float) -> tuple[float, float]:
        """Where the protocol's touches reach page point (x, y): CSS pixels
        from the shown part's top-left corner, not multiplied by the zoom."""
        view = self.viewport_now()
        return x - view["left"], y - view["top"]

    def drag_finger(self, x: float, y: float, dx: float, dy: float, steps: int = 15) -> None:
        """One finger from (x, y) by (dx, dy), slowly, held still at the end
        so that nothing flings on."""
        def point(px: float, py: float) -> dict:
            return {"x": px, "y": py, "radiusX": 1, "radiusY": 1, "force": 1, "id": 1}

        self.page.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [point(x, y)]})
        for i in range(1, steps + 1):
            self.page.send("Input.dispatchTouchEvent",
                           {"type": "touchMove", "touchPoints": [point(x + dx * i / steps, y + dy * i / steps)]})
            time.sleep(0.02)
        time.sleep(0.3)
        self.page.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def settled_viewport(self, before: dict) -> dict:
        """The visual viewport once it has stopped changing after a gesture."""
        deadline = time.monotonic() + STEP_S
        last = self.viewport_now()
        while time.monotonic() < deadline:
            time.sleep(0.2)
            now = self.viewport_now()
            if now == last and now != before:
                return now
            last = now
        return last

    def phone_zoom(self, name: str) -> None:
        start = self.viewport_now()
        button = self.control(self.at(MENU[0], MENU[1]), MENU_BUTTONS[3])
        # A touchpad's pinch: the browser sends it to the page as Ctrl+wheel.
        x, y = self.on_glass(*button)
        self.page.send("Input.synthesizePinchGesture", {"x": x, "y": y, "scaleFactor": 3,
                                                       "gestureSourceType": "mouse"}, timeout=30)
        pinched = self.settled_viewport(start)
        if not pinched["scale"] > start["scale"] * 2:
            self.fail(f"{name}, a touchpad's pinch did not zoom the page: zoom {start['scale']:.3f}, "
                      f"then {pinched['scale']:.3f}")
        self.ok(f"{name}, a touchpad's pinch zoomed the page from {start['scale']:.3f} to {pinched['scale']:.3f}")
        spread = pinched
        if spread["scale"] < 1:
            self.fail(f"{name}, the zoom is {spread['scale']:.3f}, less than the 1 the next steps need")
        # One finger pans the zoomed page, over Qt's windows too: across,
        # then down (a drag mostly along one axis keeps to it).
        x, y = self.on_glass(*button)
        self.drag_finger(x, y, -100, 0)
        across = self.settled_viewport(spread)
        x, y = self.on_glass(*button)
        self.drag_finger(x, y, 0, -100)
        panned = self.settled_viewport(across)
        if not (across["left"] > spread["left"] + 40 and panned["top"] > across["top"] + 40):
            self.fail(f"{name}, a finger dragged left, then up, over the menu did not pan the page: "
                      f"{spread}, then {across}, then {panned}")
        self.ok(f"{name}, a finger dragged over the menu panned the zoomed page by "
                f"{panned['left'] - spread['left']:.0f},{panned['top'] - spread['top']:.0f} CSS pixels")

    def phone_tap(self, x: float, y: float) -> None:
        """A tap at page point (x, y), the page panned first if it is off the phone's screen."""
        for _ in range(12):
            view = self.viewport_now()
            gx, gy = x - view["left"], y - view["top"]
            margin = 30
            if margin <= gx <= view["width"] - margin and margin <= gy <= view["height"] - margin:
                self.page.tap(gx, gy)
                return
            # The finger moves the page with it: the point towards the
            # middle of what is shown, one axis at a time.
            mid = (view["width"] / 2, view["height"] / 2)
            dx = max(-mid[0] + margin, min(mid[0] - margin, mid[0] - gx))
            dy = max(-mid[1] + margin, min(mid[1] - margin, mid[1] - gy))
            if not margin <= gx <= view["width"] - margin:
                self.drag_finger(mid[0] - dx / 2, mid[1], dx, 0)
            else:
                self.drag_finger(mid[0], mid[1] - dy / 2, 0, dy)
            self.settled_viewport(view)
        self.fail(f"panning never brought page point ({x:g}, {y:g}) onto the phone's screen: {self.viewport_now()}")

    def phone_taps(self, name: str) -> None:
        menu = self.at(MENU[0], MENU[1])
        self.phone_tap(*self.control(menu, MENU_BUTTONS[3]))
        caption = PLOT_WINDOWS[3][0]
        try:
            self.page.wait_for(f"{QT_WINDOWS.strip()}.some(w => w.title === {caption!r})", STEP_S)
        except cdp.CdpTimeout:
            self.fail(f"{name}, zoomed in, a tap on the menu's third button did not open \"{caption}\"")
        self.ok(f"{name}, zoomed in ({self.viewport_now()['scale']:.2f}), a tap on the menu's third button "
                f"opened \"{caption}\"")
        client = self.client(3)
        self.phone_tap(*self.control(client, TEXT_K))
        self.page.type_text("2")
        self.phone_tap(*self.control(client, TEXT_B))
        self.page.type_text("-3")
        self.phone_tap(*self.control(client, BUILD))
        # Read back on a desktop's page, where Qt's screen is the shot's,
        # pixel for pixel; Qt draws at one device pixel per pixel either way.
        self.page.send("Emulation.setDeviceMetricsOverride",
                       {"width": VIEWPORT[0], "height": VIEWPORT[1], "deviceScaleFactor": 1, "mobile": False})
        self.page.wait_for(f"innerWidth === {VIEWPORT[0]} && visualViewport.scale === 1 && scale === 1", STEP_S)
        ink, _ = self.legend_ink(client)
        self.expect_curve(client, ink, lambda x: 2 * x - 3, "y = 2x - 3, tapped and typed on the zoomed phone",
                          [-1.75, 1.25, 4.25, 6.25], [(x, 2 * x - 3 + 4) for x in (-1.75, 2.75)])
        self.ok(f"{name}, zoomed in, taps reached the boxes and Build of \"{caption}\", and what was typed "
                "built y = 2x - 3")

    def take_workers_offline(self) -> None:
        """The worker fetches for the page on its own network: it is cut
        too. An idle worker is stopped by the browser (after 30 s, on a slow
        machine before the page is reloaded) and has no target then: a
        message starts it again."""
        deadline = time.monotonic() + STEP_S
        workers: list[dict] = []
        while not workers and time.monotonic() < deadline:
            self.page.evaluate("navigator.serviceWorker.ready.then(r => r.active && r.active.postMessage('wake'))"
                               ".then(() => true)", await_promise=True)
            workers = [t for t in self.browser.send("Target.getTargets")["targetInfos"]
                       if t["type"] == "service_worker"]
            if not workers:
                time.sleep(0.2)
        if not workers:
            self.fail("the service worker has no target to take its network away")
        for worker in workers:
            session = self.browser.send("Target.attachToTarget", {"targetId": worker["targetId"],
                                                                  "flatten": True})["sessionId"]
            cdp.set_offline(self.browser, session, True)

    def check_offline(self) -> None:
        # ready never settles on a page without a worker: each look is bounded.
        look = ("navigator.serviceWorker ? Promise.race([navigator.serviceWorker.ready.then("
                "r => r.active ? r.active.state : 'none'), new Promise(r => setTimeout(() => r('pending'), 500))])"
                " : 'unsupported'")
        deadline = time.monotonic() + STEP_S
        state = self.page.evaluate(look, await_promise=True)
        while state != "activated" and state != "unsupported" and time.monotonic() < deadline:
            time.sleep(0.1)
            state = self.page.evaluate(look, await_promise=True)
        if state != "activated":
            self.fail(f"no service worker became active after the first visit (state {state!r})")
        self.take_workers_offline()
        self.page.set_offline(True)
        self.page.send("Network.setCacheDisabled", {"cacheDisabled": True})
        # Should anything still get through, the server drops it, and says so.
        self.server.refusing = True
        started = self.page.reload(timeout=START_S)
        if self.page.evaluate("document.title") != "Исследование линейной функции":
            self.fail(f"without a network the page itself did not load: {self.page.evaluate('location.href')}")
        painted_ms, origin, img = self.wait_menu(started, "reload without a network")
        # What a user meets: the page came from the worker. navigator.onLine
        # is no judge of that: Debian 12's first Chromium (150) gives the
        # reloaded page the machine's own online state again, true while the
        # emulated network stays cut; its security update (156) keeps false.
        served = self.page.evaluate(
            "(() => { const n = performance.getEntriesByType('navigation')[0];"
            " return {controlled: !!(navigator.serviceWorker && navigator.serviceWorker.controller),"
            " workerStart: n ? n.workerStart : 0, onLine: navigator.onLine}; })()")
        if not served["controlled"] or not served["workerStart"] > 0:
            self.fail(f"without a network the page did not come from the service worker: {served}")
        print(f"note: navigator.onLine was {served['onLine']} with the network off", flush=True)
        if page_asks(self.server.refused):
            self.fail(f"the reload reached the server with the network off: {page_asks(self.server.refused)}")
        if UPDATE_CHECK in self.server.refused:
            print(f"note: the browser's own update check asked for {UPDATE_CHECK}, refused", flush=True)
        if origin != self.at(MENU[0], MENU[1]):
            self.fail(f"without a network, the menu's picture stands at {origin}")
        self.ok("with the network off, a reload started the program from the service worker's copy "
                "and painted the menu; nothing of the page reached the server")
        self.figure("menu_painted_after_offline_reload", round(painted_ms), "ms")
        self.server.refusing = False

    def report_sizes(self, fetches: list[serve.Fetch]) -> None:
        files = serve.size_report(fetches)
        for path, raw, sent, encoding in files:
            name = path.lstrip("/") or "./"
            self.figure(f"fetched[{name}].raw", raw, "B")
            self.figure(f"fetched[{name}].sent", sent, f"B{' gzip' if encoding else ''}")
        self.figure("fetched_urls", len(files), "urls")
        self.figure("fetched_total_raw", sum(f[1] for f in files), "B")
        self.figure("fetched_total_sent", sum(f[2] for f in files), "B")
        # The service worker fetches its own copies on the first visit.
        ok = [f for f in fetches if f.status == 200]
        self.figure("first_visit_requests", len(ok), "requests")
        self.figure("first_visit_not_modified", sum(1 for f in fetches if f.status == 304), "requests")
        self.figure("first_visit_sent_all_requests", sum(f.sent_bytes for f in ok), "B")
        missing = [f.path for f in fetches if f.status not in (200, 304)]
        if missing:
            print(f"note: not found on the server: {sorted(set(missing))}", flush=True)
        total = sum(f[2] for f in files)
        if total > SENT_LIMIT:
            self.fail(f"the browser fetched {total} bytes, more than {SENT_LIMIT}")
        self.ok(f"the browser fetched {total} bytes in all, gzip-compressed where the site has copies "
                f"(at most {SENT_LIMIT})")

    def run(self) -> int:
        try:
            self.start()
            self.check_page()
            self.check_faces()
            self.check_build_and_clear()
            self.check_save_download()
            self.check_taps()
            self.check_tapped_close_box()
            self.check_no_maximise()
            self.check_context_menu()
            self.check_box_menu()
            self.check_browser_shortcuts()
            self.check_small_screens()
            first_visit = self.server.fetched()
            self.check_offline()
            self.report_sizes(first_visit)
            self.server.refusing = False
            self.page.set_offline(False)
            self.check_phone_keyboard()
            self.check_phone_zoom()
            self.check_missing_features()
            self.check_menu_close_box()
            if self.page.exceptions:
                print(f"note: uncaught JS exceptions: {self.page.exceptions[:3]}", flush=True)
            return 0
        except Failed as failure:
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
            if self.browser:
                self.browser.close()
            if self.server:
                self.server.stop()


def main() -> int:
    if len(sys.argv) != 3:
        print("usage: tst_site.py SITE_DIR WORKDIR", file=sys.stderr)
        return 2
    try:
        cdp.find_chromium()
    except cdp.CdpError as error:
        print(f"SKIP: {error}", file=sys.stderr)
        return 77
    return SiteTest(sys.argv[1], sys.argv[2]).run()


if __name__ == "__main__":
    sys.exit(main())
