"""A small WebDriver BiDi client for Firefox ESR, for the browser tests.

Firefox serves BiDi on a WebSocket (--remote-debugging-port) and nothing
else, so this holds a WebSocket client of its own: the standard library
only, as cdp.py. The page object answers the calls the site test makes of
cdp.Page (click, type_text, evaluate, wait_for, screenshot), through BiDi's
real input actions and its own screenshots, so that the site test's steps
run unchanged in Firefox.
"""

from __future__ import annotations

import base64
import hashlib
import itertools
import json
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import threading
import time
import zlib
from typing import Any, Callable

import cdp

DEFAULT_TIMEOUT = 15.0


class BidiError(cdp.CdpError):
    """The browser answered a command with an error, or not at all (a
    CdpError, so that the site test's handling of a browser fault holds)."""


class BidiTimeout(BidiError, cdp.CdpTimeout):
    pass


def find_firefox() -> str:
    """Firefox from LINFUNC_FIREFOX, else firefox-esr or firefox on PATH."""
    setting = os.environ.get("LINFUNC_FIREFOX")
    if setting:
        return setting
    for name in ("firefox-esr", "firefox"):
        found = shutil.which(name)
        if found:
            return found
    raise BidiError("no Firefox on PATH; set LINFUNC_FIREFOX to its path")


def decode_png(data: bytes) -> cdp.Image:
    """cdp.decode_png, fast for the PNGs Firefox writes: each row filtered
    by its left neighbour, undone a channel at a time in C-level loops (the
    byte-by-byte loop took half a second a shot, and the steps poll)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return cdp.decode_png(data)
    pos, width, height, colour_type, idat = 8, 0, 0, -1, []
    header = b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"IHDR":
            header = data[pos + 8:pos + 8 + length]
            width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", header)
            if depth != 8 or colour_type not in (2, 6) or interlace != 0:
                return cdp.decode_png(data)
        elif kind == b"IDAT":
            idat.append(data[pos + 8:pos + 8 + length])
        elif kind == b"IEND":
            break
        pos += 12 + length
    if not header:
        return cdp.decode_png(data)
    channels = 3 if colour_type == 2 else 4
    stride = width * channels
    raw = zlib.decompress(b"".join(idat))
    if any(raw[y * (stride + 1)] not in (0, 1) for y in range(height)):
        return cdp.decode_png(data)
    low_byte = (255).__and__
    rgb = bytearray(width * height * 3)
    for y in range(height):
        start = y * (stride + 1) + 1
        line = raw[start:start + stride]
        for c in range(3):
            plane = line[c::channels]
            if raw[start - 1] == 1:
                plane = bytes(map(low_byte, itertools.accumulate(plane)))
            rgb[y * width * 3 + c:(y + 1) * width * 3:3] = plane
    return cdp.Image(width, height, bytes(rgb))


# -- WebSocket (RFC 6455), the client's half ------------------------------


class WebSocket:
    def __init__(self, host: str, port: int, path: str, timeout: float = 10.0) -> None:
        self.sock = socket.create_connection((host, port), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise BidiError(f"ws://{host}:{port}{path}: closed during the handshake")
            head += chunk
        head, self._buffer = head.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        if " 101 " not in lines[0] + " ":
            raise BidiError(f"ws://{host}:{port}{path}: {lines[0]}")
        accept = base64.b64encode(hashlib.sha1((key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").encode()).digest())
        headers = {k.strip().lower(): v.strip() for k, _, v in (line.partition(":") for line in lines[1:])}
        if headers.get("sec-websocket-accept", "").encode() != accept:
            raise BidiError(f"ws://{host}:{port}{path}: a wrong Sec-WebSocket-Accept")
        self.sock.settimeout(None)
        self._write_lock = threading.Lock()

    def _read(self, n: int) -> bytes:
        while len(self._buffer) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise EOFError
            self._buffer += chunk
        data, self._buffer = self._buffer[:n], self._buffer[n:]
        return data

    def _send_frame(self, opcode: int, payload: bytes) -> None:
        # A client masks every frame it sends.
        mask = os.urandom(4)
        n = len(payload)
        if n < 126:
            header = struct.pack(">BB", 0x80 | opcode, 0x80 | n)
        elif n < 1 << 16:
            header = struct.pack(">BBH", 0x80 | opcode, 0x80 | 126, n)
        else:
            header = struct.pack(">BBQ", 0x80 | opcode, 0x80 | 127, n)
        masked = bytes(b ^ mask[i & 3] for i, b in enumerate(payload))
        with self._write_lock:
            self.sock.sendall(header + mask + masked)

    def send_text(self, text: str) -> None:
        self._send_frame(0x1, text.encode())

    def receive(self) -> str:
        """The next whole text message; EOFError once the connection ends."""
        parts: list[bytes] = []
        while True:
            first, second = self._read(2)
            opcode, final = first & 0x0F, first & 0x80
            n = second & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            mask = self._read(4) if second & 0x80 else b""
            payload = self._read(n)
            if mask:
                payload = bytes(b ^ mask[i & 3] for i, b in enumerate(payload))
            if opcode == 0x8:
                raise EOFError
            if opcode == 0x9:
                self._send_frame(0xA, payload)
                continue
            if opcode == 0xA:
                continue
            parts.append(payload)
            if final:
                return b"".join(parts).decode()

    def close(self) -> None:
        try:
            self._send_frame(0x8, b"")
        except OSError:
            pass
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.sock.close()


# -- the browser -----------------------------------------------------------

# The profile's settings. The remote agent sets its own for automation
# (no updates, no first-run pages); these keep a Firefox on a closed network
# from trying to reach out, and keep timers of a page in the background fast.
PREFS = {
    "app.update.disabledForTesting": True,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.unified": False,
    "toolkit.telemetry.enabled": False,
    "app.normandy.enabled": False,
    "app.shield.optoutstudies.enabled": False,
    "messaging-system.rsexperimentloader.enabled": False,
    "services.settings.server": "data:,",
    "network.connectivity-service.enabled": False,
    "network.captive-portal-service.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "extensions.update.enabled": False,
    "extensions.getAddons.cache.enabled": False,
    "browser.newtabpage.enabled": False,
    "browser.search.update": False,
    "network.dns.disablePrefetch": True,
    "network.prefetch-next": False,
    "dom.min_background_timeout_value": 4,
    "dom.timeout.enable_budget_timer_throttling": False,
}


class Browser:
    """One Firefox process, headless, and its BiDi session."""

    def __init__(self, workdir: str, *, size: tuple[int, int] = (1366, 900), firefox: str | None = None,
                 start_timeout: float = 60.0) -> None:
        self.workdir = os.path.abspath(workdir)
        os.makedirs(self.workdir, exist_ok=True)
        self.executable = firefox or find_firefox()
        # The profile, the home and every XDG folder lie in the build tree.
        profile = os.path.join(self.workdir, "profile")
        home = os.path.join(self.workdir, "home")
        for sub in ("", ".config", ".cache", ".local/share", ".local/state"):
            os.makedirs(os.path.join(home, sub), exist_ok=True)
        os.makedirs(profile, exist_ok=True)
        runtime = os.path.join(self.workdir, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as prefs:
            for name, value in PREFS.items():
                prefs.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")

        env = dict(os.environ)
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_DATA_HOME=os.path.join(home, ".local/share"),
                   XDG_STATE_HOME=os.path.join(home, ".local/state"), XDG_RUNTIME_DIR=runtime,
                   MOZ_HEADLESS="1", MOZ_CRASHREPORTER_DISABLE="1")
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(runtime, "no-bus")
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        self.log_path = os.path.join(self.workdir, "firefox.log")
        self._log = open(self.log_path, "wb")
        args = [self.executable, "--headless", "--no-remote", "--profile", profile,
                "--remote-debugging-port", "0", "--window-size", f"{size[0]},{size[1]}", "about:blank"]
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self._log, stderr=subprocess.STDOUT,
                                        env=env, start_new_session=True)

        self._lock = threading.Condition()
        self._next_id = 0
        self._replies: dict[int, dict] = {}
        self._events: list[dict] = []
        self._listeners: list[Callable[[dict], None]] = []
        self._closed = False
        self.ws: WebSocket | None = None
        try:
            host, port = self._wait_listening(start_timeout)
            self.ws = WebSocket(host, port, "/session")
            self._reader = threading.Thread(target=self._read_loop, name="bidi-reader", daemon=True)
            self._reader.start()
            session = self.send("session.new", {"capabilities": {}}, timeout=30)
        except (BidiError, OSError) as error:
            self.close()
            raise BidiError(f"Firefox gave no BiDi session: {error}; its log: {self.log_tail()}") from None
        caps = session.get("capabilities", {})
        self.version = {"product": f"{caps.get('browserName', 'firefox')} {caps.get('browserVersion', '?')}"}

    def _wait_listening(self, timeout: float) -> tuple[str, int]:
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with open(self.log_path, "rb") as log:
                found = re.search(rb"WebDriver BiDi listening on ws://([0-9.]+):(\d+)", log.read())
            if found:
                return found.group(1).decode(), int(found.group(2))
            if self.process.poll() is not None:
                raise BidiError(f"Firefox ended with status {self.process.returncode} before listening")
            time.sleep(0.05)
        raise BidiError(f"Firefox did not listen for BiDi within {timeout:g} s")

    def _read_loop(self) -> None:
        while True:
            try:
                message = json.loads(self.ws.receive())
            except (EOFError, OSError, ValueError):
                break
            if message.get("type") in ("success", "error") and message.get("id") is not None:
                with self._lock:
                    self._replies[message["id"]] = message
                    self._lock.notify_all()
                continue
            message["_received"] = time.monotonic()
            for listener in list(self._listeners):
                try:
                    listener(message)
                except Exception as error:  # a listener's fault must not stop the reader
                    print(f"bidi: listener failed: {error!r}")
            with self._lock:
                self._events.append(message)
                self._lock.notify_all()
        with self._lock:
            self._closed = True
            self._lock.notify_all()

    def add_listener(self, listener: Callable[[dict], None]) -> None:
        self._listeners.append(listener)

    def send(self, method: str, params: dict | None = None, timeout: float = DEFAULT_TIMEOUT) -> dict:
        with self._lock:
            if self._closed:
                raise BidiError(f"{method}: the browser has gone")
            self._next_id += 1
            command_id = self._next_id
        try:
            self.ws.send_text(json.dumps({"id": command_id, "method": method, "params": params or {}}))
        except OSError as error:
            raise BidiError(f"{method}: cannot write to the browser: {error}") from error
        deadline = time.monotonic() + timeout
        with self._lock:
            while command_id not in self._replies:
                left = deadline - time.monotonic()
                if self._closed:
                    raise BidiError(f"{method}: the browser went away before answering")
                if left <= 0:
                    raise BidiTimeout(f"{method}: no answer within {timeout:g} s")
                self._lock.wait(left)
            message = self._replies.pop(command_id)
        if message.get("type") == "error":
            raise BidiError(f"{method}: {message.get('error')}: {message.get('message', '')}".strip())
        return message.get("result", {})

    def mark(self) -> int:
        with self._lock:
            return len(self._events)

    def wait_event(self, method: str, *, after: int = 0, predicate: Callable[[dict], bool] | None = None,
                   timeout: float = DEFAULT_TIMEOUT) -> dict:
        deadline = time.monotonic() + timeout
        index = after
        with self._lock:
            while True:
                while index < len(self._events):
                    event = self._events[index]
                    index += 1
                    if event.get("method") == method and (predicate is None or predicate(event.get("params", {}))):
                        return event.get("params", {})
                left = deadline - time.monotonic()
                if self._closed:
                    raise BidiError(f"the browser went away while waiting for {method}")
                if left <= 0:
                    raise BidiTimeout(f"no {method} within {timeout:g} s")
                self._lock.wait(left)

    def new_page(self) -> "Page":
        """The first tab, its console and errors followed."""
        tree = self.send("browsingContext.getTree", {"maxDepth": 0})
        context = tree["contexts"][0]["context"]
        page = Page(self, context)
        self.send("session.subscribe", {"events": ["log.entryAdded"], "contexts": [context]})
        return page

    def log_tail(self, lines: int = 20) -> str:
        try:
            with open(self.log_path, "rb") as log:
                return b"\n".join(log.read().splitlines()[-lines:]).decode(errors="replace")
        except OSError:
            return ""

    def close(self, timeout: float = 10.0) -> None:
        if self.ws and self.process.poll() is None:
            try:
                self.send("browser.close", timeout=timeout)
            except BidiError:
                pass
        if self.ws:
            self.ws.close()
        try:
            self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait(timeout)
        self._log.close()


# What the keys typed in tests send: BiDi names a key by the character it
# types, or by the WebDriver code point of a key without one.
_NAMED_KEYS = {"Enter": "\ue007", "Tab": "\ue004", "Backspace": "\ue003", "Escape": "\ue00c", "Delete": "\ue017",
               "ArrowLeft": "\ue012", "ArrowRight": "\ue014", "ArrowUp": "\ue013", "ArrowDown": "\ue015",
               "Home": "\ue011", "End": "\ue010"}


class Page:
    """A top-level browsing context: cdp.Page's calls over BiDi."""

    def __init__(self, browser: Browser, context: str) -> None:
        self.browser = browser
        self.context = context
        self.console: list[dict] = []
        self.exceptions: list[str] = []
        self.input_scale = 1.0
        browser.add_listener(self._collect)

    def _collect(self, message: dict) -> None:
        if message.get("method") != "log.entryAdded":
            return
        entry = message.get("params", {})
        if entry.get("source", {}).get("context") not in (None, self.context):
            return
        if entry.get("type") == "javascript":
            self.exceptions.append(entry.get("text", "?"))
        else:
            self.console.append({"type": entry.get("method") or entry.get("level"), "text": entry.get("text", ""),
                                 "time": message["_received"]})

    def send(self, method: str, params: dict | None = None, timeout: float = DEFAULT_TIMEOUT) -> dict:
        return self.browser.send(method, {"context": self.context, **(params or {})}, timeout)

    def set_viewport(self, width: int, height: int) -> None:
        self.send("browsingContext.setViewport", {"viewport": {"width": width, "height": height},
                                                  "devicePixelRatio": 1})

    def add_early_script(self, source: str) -> None:
        """SOURCE runs in each new document before the page's own scripts."""
        self.browser.send("script.addPreloadScript", {"functionDeclaration": f"() => {{ {source} }}",
                                                      "contexts": [self.context]})

    def navigate(self, url: str, timeout: float = 30.0, wait: str = "interactive") -> float:
        """Opens URL, waiting for its document to be parsed; the monotonic
        time the navigation was asked for."""
        started = time.monotonic()
        self.send("browsingContext.navigate", {"url": url, "wait": wait}, timeout=timeout)
        return started

    def reload(self, timeout: float = 30.0, wait: str = "interactive") -> float:
        started = time.monotonic()
        self.send("browsingContext.reload", {"wait": wait}, timeout=timeout)
        return started

    def evaluate(self, expression: str, *, await_promise: bool = False, timeout: float = DEFAULT_TIMEOUT) -> Any:
        """The value of a JS expression, as JSON carries it."""
        # JSON rather than BiDi's remote values: the same values cdp.Page
        # returns by value.
        wrapped = (f"(async () => JSON.stringify(await ({expression})))()" if await_promise
                   else f"JSON.stringify({expression})")
        result = self.send("script.evaluate", {"expression": wrapped, "target": {"context": self.context},
                                               "awaitPromise": await_promise, "resultOwnership": "none"},
                           timeout=timeout)
        if result.get("type") == "exception":
            details = result.get("exceptionDetails", {})
            raise BidiError(f"JS error in {expression[:60]!r}: {details.get('text')}")
        value = result.get("result", {})
        if value.get("type") != "string":
            return None
        return json.loads(value["value"])

    def wait_for(self, expression: str, timeout: float = DEFAULT_TIMEOUT, interval: float = 0.05) -> Any:
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression, timeout=max(1.0, deadline - time.monotonic()))
            except BidiError:
                value = None
            if value:
                return value
            if time.monotonic() >= deadline:
                raise BidiTimeout(f"{expression!r} still false after {timeout:g} s")
            time.sleep(interval)

    def screenshot(self, clip: tuple[int, int, int, int] | None = None, timeout: float = DEFAULT_TIMEOUT) -> bytes:
        """What the page's viewport shows, as PNG bytes; CLIP = (x, y, w, h)."""
        params: dict[str, Any] = {"origin": "viewport"}
        if clip:
            x, y, w, h = clip
            params["clip"] = {"type": "box", "x": x, "y": y, "width": w, "height": h}
        return base64.b64decode(self.send("browsingContext.captureScreenshot", params, timeout=timeout)["data"])

    def image(self, clip: tuple[int, int, int, int] | None = None) -> cdp.Image:
        image = decode_png(self.screenshot(clip))
        if clip:
            image.left, image.top = clip[0], clip[1]
        return image

    # -- input, as the browser's own events from a mouse and a keyboard ------

    def actions(self, *sources: dict) -> None:
        self.send("input.performActions", {"actions": list(sources)})

    def pointer(self, actions: list[dict]) -> dict:
        return {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": actions}

    def click(self, x: float, y: float, hold: float = 0.05, button: int = 0) -> None:
        """The pointer moves there, presses and lets go."""
        x, y = round(x * self.input_scale), round(y * self.input_scale)
        self.actions(self.pointer([{"type": "pointerMove", "x": x, "y": y, "origin": "viewport"},
                                   {"type": "pointerDown", "button": button},
                                   {"type": "pause", "duration": round(hold * 1000)},
                                   {"type": "pointerUp", "button": button}]))

    def keys(self, values: list[str]) -> None:
        actions: list[dict] = []
        for value in values:
            actions += [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
        self.actions({"type": "key", "id": "keyboard", "actions": actions})

    def key(self, name: str) -> None:
        self.keys([_NAMED_KEYS[name]])

    def type_text(self, text: str, pause: float = 0.03) -> None:
        """Each character as its own key press, as a keyboard types it."""
        for ch in text:
            self.keys([ch])
            time.sleep(pause)

    def set_offline(self, offline: bool) -> None:
        """Cuts the page's network, where the browser can."""
        self.browser.send("emulation.setNetworkConditions",
                          {"networkConditions": {"type": "offline"} if offline else None,
                           "contexts": [self.context]})
