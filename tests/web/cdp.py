"""A small Chrome DevTools Protocol client for the browser tests.

It starts Chromium with --remote-debugging-pipe and speaks the protocol over
two pipes: the browser reads commands from its fd 3 and writes replies and
events to its fd 4, each message JSON ended by a NUL byte. Only the standard
library is used, so the tests run wherever Python 3.11 and Chromium are.
"""

from __future__ import annotations

import base64
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import threading
import time
import zlib
from typing import Any, Callable

DEFAULT_TIMEOUT = 15.0


class CdpError(RuntimeError):
    """The browser answered a command with an error, or not at all."""


class CdpTimeout(CdpError):
    pass


def find_chromium() -> str:
    """Chromium from LINFUNC_CHROMIUM, else the first one on PATH."""
    setting = os.environ.get("LINFUNC_CHROMIUM")
    if setting:
        return setting
    for name in ("chromium", "chromium-browser", "google-chrome", "chrome"):
        found = shutil.which(name)
        if found:
            return found
    raise CdpError("no Chromium on PATH; set LINFUNC_CHROMIUM to its path")


# The child gets the two pipe ends as fds 3 and 4. subprocess keeps passed
# fds under their own numbers only, so a tiny trampoline moves them before it
# turns into the browser; preexec_fn would not be safe with the test's
# server threads running.
_TRAMPOLINE = """
import fcntl, os, sys
r = fcntl.fcntl(int(sys.argv[1]), fcntl.F_DUPFD, 10)
w = fcntl.fcntl(int(sys.argv[2]), fcntl.F_DUPFD, 10)
os.dup2(r, 3)
os.dup2(w, 4)
for fd in {r, w, int(sys.argv[1]), int(sys.argv[2])} - {3, 4}:
    os.close(fd)
os.execv(sys.argv[3], sys.argv[3:])
"""


class Browser:
    """One Chromium process and its protocol connection."""

    def __init__(self, workdir: str, *, size: tuple[int, int] = (1366, 768), headless: bool = True,
                 extra_args: tuple[str, ...] = (), chromium: str | None = None) -> None:
        self.workdir = os.path.abspath(workdir)
        os.makedirs(self.workdir, exist_ok=True)
        self.executable = chromium or find_chromium()
        profile = os.path.join(self.workdir, "profile")
        home = os.path.join(self.workdir, "home")
        for sub in ("", ".config", ".cache", ".local/share", ".local/state"):
            os.makedirs(os.path.join(home, sub), exist_ok=True)
        runtime = os.path.join(self.workdir, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        args = [
            f"--user-data-dir={profile}",
            "--remote-debugging-pipe",
            "--no-first-run",
            "--no-default-browser-check",
            # The machine's network is closed: nothing may try to reach out.
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--disable-quic",
            "--disable-default-apps",
            "--disable-extensions",
            "--disable-breakpad",
            "--metrics-recording-only",
            "--password-store=basic",
            "--use-mock-keychain",
            # Timers and painting of a page in the background must not slow
            # down, or the measured start-up would depend on focus.
            "--disable-background-timer-throttling",
            "--disable-renderer-backgrounding",
            "--disable-backgrounding-occluded-windows",
            f"--window-size={size[0]},{size[1]}",
            "--force-device-scale-factor=1",
            # Qt for WebAssembly paints through WebGL, and a test machine has
            # no GPU: SwiftShader through ANGLE. Debian's Chromium 156 falls
            # back to it by itself, even with --disable-gpu; other builds give
            # software WebGL only when told.
            "--use-angle=swiftshader",
            "--enable-unsafe-swiftshader",
            "--ignore-gpu-blocklist",
        ]
        if headless:
            args.append("--headless=new")
        # Chromium refuses to start as root with its sandbox on; users are
        # never root, so only then is it turned off.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")
        args += list(extra_args)
        args.append("about:blank")

        env = dict(os.environ)
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_DATA_HOME=os.path.join(home, ".local/share"),
                   XDG_STATE_HOME=os.path.join(home, ".local/state"), XDG_RUNTIME_DIR=runtime)
        # A session bus left over from the caller would be used by Chromium.
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(runtime, "no-bus")

        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        self.log_path = os.path.join(self.workdir, "chromium.log")
        self._log = open(self.log_path, "wb")
        try:
            self.process = subprocess.Popen(
                [sys.executable, "-c", _TRAMPOLINE, str(to_browser_r), str(from_browser_w), self.executable, *args],
                pass_fds=(to_browser_r, from_browser_w), stdin=subprocess.DEVNULL, stdout=self._log,
                stderr=subprocess.STDOUT, env=env, start_new_session=True)
        finally:
            os.close(to_browser_r)
            os.close(from_browser_w)

        self._lock = threading.Condition()
        self._next_id = 0
        self._replies: dict[int, dict] = {}
        self._events: list[dict] = []
        self._listeners: list[Callable[[dict], None]] = []
        self._closed = False
        self._write_lock = threading.Lock()
        self._reader = threading.Thread(target=self._read_loop, name="cdp-reader", daemon=True)
        self._reader.start()
        try:
            self.version = self.send("Browser.getVersion", timeout=30)
        except CdpError:
            self.close()
            raise CdpError("Chromium did not answer on its pipe; its log: " + self.log_tail())

    # -- transport -------------------------------------------------------

    def _read_loop(self) -> None:
        buffer = b""
        while True:
            try:
                chunk = os.read(self._from_browser, 1 << 20)
            except OSError:
                chunk = b""
            if not chunk:
                break
            buffer += chunk
            while True:
                end = buffer.find(b"\0")
                if end < 0:
                    break
                raw, buffer = buffer[:end], buffer[end + 1:]
                try:
                    message = json.loads(raw)
                except ValueError:
                    continue
                self._dispatch(message)
        with self._lock:
            self._closed = True
            self._lock.notify_all()

    def _dispatch(self, message: dict) -> None:
        if "id" in message:
            with self._lock:
                self._replies[message["id"]] = message
                self._lock.notify_all()
            return
        message["_received"] = time.monotonic()
        for listener in list(self._listeners):
            try:
                listener(message)
            except Exception as error:  # a listener's fault must not stop the reader
                print(f"cdp: listener failed: {error!r}", file=sys.stderr)
        with self._lock:
            self._events.append(message)
            self._lock.notify_all()

    def add_listener(self, listener: Callable[[dict], None]) -> None:
        """Called on the reader thread with every event as it arrives."""
        self._listeners.append(listener)

    def send_nowait(self, method: str, params: dict | None = None, session: str | None = None) -> int:
        with self._lock:
            if self._closed:
                raise CdpError(f"{method}: the browser has gone")
            self._next_id += 1
            command_id = self._next_id
        message: dict[str, Any] = {"id": command_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        data = json.dumps(message).encode() + b"\0"
        with self._write_lock:
            try:
                view = memoryview(data)
                while view:
                    written = os.write(self._to_browser, view)
                    view = view[written:]
            except OSError as error:
                raise CdpError(f"{method}: cannot write to the browser: {error}") from error
        return command_id

    def reply(self, command_id: int, method: str = "command", timeout: float = DEFAULT_TIMEOUT) -> dict:
        deadline = time.monotonic() + timeout
        with self._lock:
            while command_id not in self._replies:
                left = deadline - time.monotonic()
                if self._closed:
                    raise CdpError(f"{method}: the browser went away before answering")
                if left <= 0:
                    raise CdpTimeout(f"{method}: no answer within {timeout:g} s")
                self._lock.wait(left)
            message = self._replies.pop(command_id)
        if "error" in message:
            error = message["error"]
            raise CdpError(f"{method}: {error.get('message')} ({error.get('code')}) {error.get('data', '')}".strip())
        return message.get("result", {})

    def send(self, method: str, params: dict | None = None, session: str | None = None,
             timeout: float = DEFAULT_TIMEOUT) -> dict:
        """Sends a command and waits for its answer."""
        return self.reply(self.send_nowait(method, params, session), method, timeout)

    def mark(self) -> int:
        """A point in the event stream; wait_event(after=mark) sees only later events."""
        with self._lock:
            return len(self._events)

    def wait_event(self, method: str, session: str | None = None, *, after: int = 0,
                   predicate: Callable[[dict], bool] | None = None, timeout: float = DEFAULT_TIMEOUT) -> dict:
        """The first event METHOD (of SESSION, if given) since AFTER; its params."""
        deadline = time.monotonic() + timeout
        index = after
        with self._lock:
            while True:
                while index < len(self._events):
                    event = self._events[index]
                    index += 1
                    if event.get("method") != method:
                        continue
                    if session is not None and event.get("sessionId") != session:
                        continue
                    params = event.get("params", {})
                    if predicate is None or predicate(params):
                        return params
                left = deadline - time.monotonic()
                if self._closed:
                    raise CdpError(f"the browser went away while waiting for {method}")
                if left <= 0:
                    raise CdpTimeout(f"no {method} within {timeout:g} s")
                self._lock.wait(left)

    def events(self, method: str, session: str | None = None) -> list[dict]:
        with self._lock:
            return [e.get("params", {}) for e in self._events
                    if e.get("method") == method and (session is None or e.get("sessionId") == session)]

    # -- targets ---------------------------------------------------------

    def new_page(self, url: str = "about:blank", timeout: float = DEFAULT_TIMEOUT) -> "Page":
        target = self.send("Target.createTarget", {"url": url}, timeout=timeout)["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True},
                            timeout=timeout)["sessionId"]
        return Page(self, target, session)

    def log_tail(self, lines: int = 20) -> str:
        try:
            with open(self.log_path, "rb") as log:
                return b"\n".join(log.read().splitlines()[-lines:]).decode(errors="replace")
        except OSError:
            return ""

    def close(self, timeout: float = 5.0) -> None:
        """Browser.close, then a kill if it lingers; the profile stays in WORKDIR."""
        if self.process.poll() is None:
            try:
                self.send("Browser.close", timeout=timeout)
            except CdpError:
                pass
            try:
                self.process.wait(timeout)
            except subprocess.TimeoutExpired:
                # The browser's helpers share its process group, started for it.
                try:
                    os.killpg(self.process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                self.process.wait(timeout)
        for fd in (self._to_browser, self._from_browser):
            try:
                os.close(fd)
            except OSError:
                pass
        self._reader.join(timeout)
        self._log.close()

    def __enter__(self) -> "Browser":
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()


# Key names and Windows virtual key codes of the characters typed in tests;
# the page sees them in KeyboardEvent.code and keyCode.
_KEYS: dict[str, tuple[str, int]] = {
    "-": ("Minus", 189), ".": ("Period", 190), ",": ("Comma", 188), " ": ("Space", 32),
    "+": ("Equal", 187), "=": ("Equal", 187),
}
_KEYS.update({str(d): (f"Digit{d}", 48 + d) for d in range(10)})
_KEYS.update({c: (f"Key{c.upper()}", ord(c.upper())) for c in "abcdefghijklmnopqrstuvwxyz"})
_NAMED_KEYS: dict[str, tuple[str, int]] = {
    "Enter": ("Enter", 13), "Tab": ("Tab", 9), "Backspace": ("Backspace", 8), "Escape": ("Escape", 27),
    "Delete": ("Delete", 46), "ArrowLeft": ("ArrowLeft", 37), "ArrowRight": ("ArrowRight", 39),
    "Home": ("Home", 36), "End": ("End", 35), "ArrowUp": ("ArrowUp", 38), "ArrowDown": ("ArrowDown", 40),
}


class Page:
    """A page target reached through its own flattened session."""

    def __init__(self, browser: Browser, target_id: str, session_id: str) -> None:
        self.browser = browser
        self.target_id = target_id
        self.session = session_id
        self.console: list[dict] = []
        self.exceptions: list[str] = []
        # Page pixels per pixel of what the tests aim at: mouse and touch
        # positions are multiplied by it.
        self.input_scale = 1.0
        browser.add_listener(self._collect)

    def _collect(self, message: dict) -> None:
        if message.get("sessionId") != self.session:
            return
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(_remote_text(arg) for arg in params.get("args", []))
            self.console.append({"type": params.get("type"), "text": text, "time": message["_received"]})
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            exception = details.get("exception", {})
            self.exceptions.append(exception.get("description") or details.get("text", "?"))

    def send(self, method: str, params: dict | None = None, timeout: float = DEFAULT_TIMEOUT) -> dict:
        return self.browser.send(method, params, self.session, timeout)

    def wait_event(self, method: str, *, after: int = 0, predicate: Callable[[dict], bool] | None = None,
                   timeout: float = DEFAULT_TIMEOUT) -> dict:
        return self.browser.wait_event(method, self.session, after=after, predicate=predicate, timeout=timeout)

    def enable(self) -> None:
        """Page and Runtime events, console messages among them."""
        self.send("Page.enable")
        self.send("Runtime.enable")

    def set_viewport(self, width: int, height: int) -> None:
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})

    def navigate(self, url: str, timeout: float = 30.0, wait: str | None = "Page.domContentEventFired") -> float:
        """Opens URL; returns the monotonic time the navigation was asked for."""
        mark = self.browser.mark()
        started = time.monotonic()
        result = self.send("Page.navigate", {"url": url}, timeout=timeout)
        if result.get("errorText"):
            raise CdpError(f"navigation to {url} failed: {result['errorText']}")
        if wait:
            self.wait_event(wait, after=mark, timeout=timeout)
        return started

    def reload(self, timeout: float = 30.0, ignore_cache: bool = False,
               wait: str | None = "Page.domContentEventFired") -> float:
        mark = self.browser.mark()
        started = time.monotonic()
        self.send("Page.reload", {"ignoreCache": ignore_cache}, timeout=timeout)
        if wait:
            self.wait_event(wait, after=mark, timeout=timeout)
        return started

    def evaluate(self, expression: str, *, await_promise: bool = False, timeout: float = DEFAULT_TIMEOUT) -> Any:
        """The value of a JS expression, returned by value."""
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": await_promise}, timeout=timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise CdpError(f"JS error in {expression[:60]!r}: {text}")
        return result.get("result", {}).get("value")

    def wait_for(self, expression: str, timeout: float = DEFAULT_TIMEOUT, interval: float = 0.05) -> Any:
        """Polls a JS expression until it is truthy; its value."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression, timeout=max(1.0, deadline - time.monotonic()))
            except CdpError:
                # A navigation in flight destroys the context mid-call.
                value = None
            if value:
                return value
            if time.monotonic() >= deadline:
                raise CdpTimeout(f"{expression!r} still false after {timeout:g} s")
            time.sleep(interval)

    def screenshot(self, clip: tuple[int, int, int, int] | None = None, timeout: float = DEFAULT_TIMEOUT) -> bytes:
        """The page as PNG bytes, or the CSS-pixel rectangle CLIP = (x, y, w, h)."""
        params: dict[str, Any] = {"format": "png", "fromSurface": True}
        if clip:
            x, y, w, h = clip
            params["clip"] = {"x": x, "y": y, "width": w, "height": h, "scale": 1}
        return base64.b64decode(self.send("Page.captureScreenshot", params, timeout=timeout)["data"])

    def image(self, clip: tuple[int, int, int, int] | None = None) -> "Image":
        """A screenshot as pixels; with CLIP, its coordinates stay the page's."""
        image = decode_png(self.screenshot(clip))
        if clip:
            image.left, image.top = clip[0], clip[1]
        return image

    # -- input -----------------------------------------------------------

    def mouse(self, kind: str, x: float, y: float, button: str = "none", buttons: int = 0,
              click_count: int = 0) -> None:
        x, y = x * self.input_scale, y * self.input_scale
        self.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": button,
                                               "buttons": buttons, "clickCount": click_count})

    def click(self, x: float, y: float, hold: float = 0.05) -> None:
        """A left click: the pointer moves there, presses and lets go."""
        self.mouse("mouseMoved", x, y)
        self.mouse("mousePressed", x, y, "left", 1, 1)
        time.sleep(hold)
        self.mouse("mouseReleased", x, y, "left", 0, 1)

    def enable_touch(self) -> None:
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})

    def tap(self, x: float, y: float, hold: float = 0.08) -> None:
        """One finger down and up at (x, y)."""
        point = {"x": x * self.input_scale, "y": y * self.input_scale, "radiusX": 1, "radiusY": 1, "force": 1, "id": 1}
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [point]})
        time.sleep(hold)
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def key(self, name: str) -> None:
        """A key without text (Enter, Tab, Backspace, arrows...)."""
        code, vk = _NAMED_KEYS[name]
        base = {"key": name, "code": code, "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk}
        self.send("Input.dispatchKeyEvent", {"type": "rawKeyDown", **base})
        self.send("Input.dispatchKeyEvent", {"type": "keyUp", **base})

    def type_text(self, text: str, pause: float = 0.03) -> None:
        """Each character as its own key press: down, char, up.

        Qt for WebAssembly reads the keyboard events of its canvas; text
        inserted without keys (Input.insertText) never reaches it."""
        for ch in text:
            code, vk = _KEYS.get(ch.lower(), ("", 0))
            base = {"key": ch, "code": code, "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk}
            if ch.isalpha() and ch.isupper():
                base["modifiers"] = 8  # Shift
            self.send("Input.dispatchKeyEvent", {"type": "keyDown", **base})
            self.send("Input.dispatchKeyEvent", {"type": "char", "text": ch, "unmodifiedText": ch, **base})
            self.send("Input.dispatchKeyEvent", {"type": "keyUp", **base})
            time.sleep(pause)

    # -- network ---------------------------------------------------------

    def set_offline(self, offline: bool) -> None:
        set_offline(self.browser, self.session, offline)


def set_offline(browser: Browser, session: str, offline: bool) -> None:
    """Cuts a target's network (page or worker) through the protocol."""
    browser.send("Network.enable", session=session)
    browser.send("Network.emulateNetworkConditions",
                 {"offline": offline, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1},
                 session=session)


def _remote_text(arg: dict) -> str:
    if "value" in arg:
        value = arg["value"]
        return value if isinstance(value, str) else json.dumps(value)
    return arg.get("description") or arg.get("unserializableValue") or arg.get("type", "")


# -- PNG ---------------------------------------------------------------


class Image:
    """RGB pixels; left and top say where it was cut from the page."""

    def __init__(self, width: int, height: int, rgb: bytes, left: int = 0, top: int = 0) -> None:
        self.width, self.height, self.rgb = width, height, rgb
        self.left, self.top = left, top

    def contains(self, x: int, y: int) -> bool:
        return self.left <= x < self.left + self.width and self.top <= y < self.top + self.height

    def pixel(self, x: int, y: int) -> int:
        """0xRRGGBB at page point (x, y)."""
        if not self.contains(x, y):
            raise IndexError(f"({x}, {y}) lies outside the {self.width}x{self.height}+{self.left}+{self.top} shot")
        i = ((y - self.top) * self.width + (x - self.left)) * 3
        r, g, b = self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]
        return (r << 16) | (g << 8) | b

    def row(self, y: int) -> bytes:
        i = (y - self.top) * self.width * 3
        return self.rgb[i:i + self.width * 3]

    def find(self, colour: int) -> list[tuple[int, int]]:
        """Every page point of COLOUR, row by row."""
        needle = bytes(((colour >> 16) & 255, (colour >> 8) & 255, colour & 255))
        found = []
        for y in range(self.height):
            row = self.row(y + self.top)
            start = row.find(needle)
            while start >= 0:
                if start % 3 == 0:
                    found.append((self.left + start // 3, self.top + y))
                    start = row.find(needle, start + 3)
                else:
                    start = row.find(needle, start + 1)
        return found

    def count(self, colour: int, box: tuple[int, int, int, int] | None = None) -> int:
        x0, y0, w, h = box or (self.left, self.top, self.width, self.height)
        n = 0
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                if self.contains(x, y) and self.pixel(x, y) == colour:
                    n += 1
        return n

    def histogram(self, box: tuple[int, int, int, int]) -> dict[int, int]:
        x0, y0, w, h = box
        counts: dict[int, int] = {}
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                if self.contains(x, y):
                    p = self.pixel(x, y)
                    counts[p] = counts.get(p, 0) + 1
        return counts


def decode_png(data: bytes) -> Image:
    """Decodes the 8-bit RGB or RGBA PNGs Chromium writes (alpha is dropped)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos = 8
    width = height = 0
    colour_type = depth = interlace = -1
    idat = []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if depth != 8 or colour_type not in (2, 6) or interlace != 0:
        raise ValueError(f"unsupported PNG: depth {depth}, colour type {colour_type}, interlace {interlace}")
    channels = 3 if colour_type == 2 else 4
    stride = width * channels
    raw = zlib.decompress(b"".join(idat))
    out = bytearray(stride * height)
    prev = bytearray(stride)
    pos = 0
    for y in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = prev[i]
                c = prev[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + predictor) & 255
        elif kind != 0:
            raise ValueError(f"bad PNG filter {kind} in row {y}")
        out[y * stride:(y + 1) * stride] = line
        prev = line
    if channels == 4:
        rgb = bytearray(width * height * 3)
        rgb[0::3] = out[0::4]
        rgb[1::3] = out[1::4]
        rgb[2::3] = out[2::4]
        return Image(width, height, bytes(rgb))
    return Image(width, height, bytes(out))


def encode_png(image: Image) -> bytes:
    """An Image as an RGB PNG, for saving pictures made from shots."""
    stride = image.width * 3
    raw = b"".join(b"\0" + image.rgb[y * stride:(y + 1) * stride] for y in range(image.height))

    def chunk(kind: bytes, body: bytes) -> bytes:
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")
