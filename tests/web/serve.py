"""A static file server for the web edition's folder, on 127.0.0.1.

Run alone (python3 serve.py SITE_DIR [PORT]) it serves the site by hand;
the browser test starts it in a thread on a free port and reads its log of
what was fetched, to report how many bytes the site costs.
"""

from __future__ import annotations

import email.utils
import http.server
import os
import posixpath
import sys
import threading
import time
import urllib.parse
from dataclasses import dataclass

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".css": "text/css; charset=utf-8",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".ttf": "font/ttf",
    ".txt": "text/plain; charset=utf-8",
}


@dataclass
class Fetch:
    path: str
    status: int
    raw_bytes: int  # size of the file itself
    sent_bytes: int  # body bytes as sent, gzip or not
    encoding: str  # "gzip" or ""
    when: float


class SiteServer:
    """Serves ROOT; FILE.gz beside FILE goes to clients that accept gzip."""

    def __init__(self, root: str, port: int = 0, plain: bool = False) -> None:
        self.root = os.path.realpath(root)
        # As a school's plain static server: no Cache-Control, and files a
        # year old, so that browsers keep them by their own rules for weeks.
        self.plain = plain
        # Bytes a second for each answer's body; 0 sends at once.
        self.rate = 0
        self.fetches: list[Fetch] = []
        self.refused: list[str] = []
        # While refusing, every request is noted and its connection closed
        # unanswered: a reload meant to be served offline must never get here.
        self.refusing = False
        self._lock = threading.Lock()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, format: str, *args: object) -> None:
                pass

            def do_HEAD(self) -> None:
                self._serve(body=False)

            def do_GET(self) -> None:
                self._serve(body=True)

            def _send_error(self, status: int, body: bool) -> None:
                text = f"{status}\n".encode()
                self.send_response(status)
                self.send_header("Content-Type", "text/plain")
                self.send_header("Content-Length", str(len(text)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                if body:
                    self.wfile.write(text)

            def _serve(self, body: bool) -> None:
                path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
                if server.refusing:
                    with server._lock:
                        server.refused.append(path)
                    # No answer at all, as from a server out of reach: a
                    # service worker then falls back to its copies, where an
                    # error status would be handed to the page as it is.
                    self.close_connection = True
                    return
                file = server.resolve(path)
                if file is None:
                    server.note(Fetch(path, 404, 0, 0, "", time.monotonic()))
                    self._send_error(404, body)
                    return
                ext = os.path.splitext(file)[1].lower()
                accepts_gzip = any(coding.split(";")[0].strip() == "gzip"
                                   for coding in self.headers.get("Accept-Encoding", "").split(","))
                sent_file, encoding = file, ""
                if accepts_gzip and ext != ".gz" and os.path.isfile(file + ".gz"):
                    sent_file, encoding = file + ".gz", "gzip"
                try:
                    with open(sent_file, "rb") as f:
                        data = f.read()
                    raw_size = os.path.getsize(file)
                    mtime = os.path.getmtime(file)
                    if server.plain:
                        mtime -= 365 * 86400
                except OSError:
                    self._send_error(404, body)
                    return
                # As any static server does: a copy the browser already holds
                # costs a 304 and no body, so a second fetch of the same file
                # (the service worker's, say) is counted as what it costs.
                since = self.headers.get("If-Modified-Since")
                if since:
                    try:
                        fresh = email.utils.parsedate_to_datetime(since).timestamp() >= int(mtime)
                    except (TypeError, ValueError):
                        fresh = False
                    if fresh:
                        self.send_response(304)
                        self.send_header("Last-Modified", email.utils.formatdate(mtime, usegmt=True))
                        if not server.plain:
                            self.send_header("Cache-Control", "no-cache")
                        self.send_header("Vary", "Accept-Encoding")
                        self.end_headers()
                        server.note(Fetch(path, 304, raw_size, 0, encoding, time.monotonic()))
                        return
                self.send_response(200)
                self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
                self.send_header("Content-Length", str(len(data)))
                if encoding:
                    self.send_header("Content-Encoding", encoding)
                self.send_header("Vary", "Accept-Encoding")
                self.send_header("Last-Modified", email.utils.formatdate(mtime, usegmt=True))
                # Each test run must see the files as they are on disk now.
                if not server.plain:
                    self.send_header("Cache-Control", "no-cache")
                self.end_headers()
                if body:
                    try:
                        if server.rate:
                            # As a slow network: the bytes trickle in.
                            for start in range(0, len(data), 65536):
                                self.wfile.write(data[start:start + 65536])
                                self.wfile.flush()
                                time.sleep(65536 / server.rate)
                        else:
                            self.wfile.write(data)
                    except (BrokenPipeError, ConnectionResetError):
                        return
                server.note(Fetch(path, 200, raw_size, len(data) if body else 0, encoding, time.monotonic()))

        class Server(http.server.ThreadingHTTPServer):
            daemon_threads = True
            allow_reuse_address = False

        self.httpd = Server(("127.0.0.1", port), Handler)
        self.port = self.httpd.server_address[1]
        self.url = f"http://127.0.0.1:{self.port}/"
        self._thread = threading.Thread(target=self.httpd.serve_forever, name="site-server", daemon=True)

    def resolve(self, path: str) -> str | None:
        """The file under the root a URL path names; None outside it or missing."""
        parts = [p for p in posixpath.normpath(path).split("/") if p not in ("", ".", "..")]
        file = os.path.realpath(os.path.join(self.root, *parts))
        if file != self.root and not file.startswith(self.root + os.sep):
            return None
        if os.path.isdir(file):
            file = os.path.join(file, "index.html")
        return file if os.path.isfile(file) else None

    def note(self, fetch: Fetch) -> None:
        with self._lock:
            self.fetches.append(fetch)

    def mark(self) -> int:
        with self._lock:
            return len(self.fetches)

    def fetched(self, since: int = 0) -> list[Fetch]:
        with self._lock:
            return list(self.fetches[since:])

    def start(self) -> "SiteServer":
        self._thread.start()
        return self

    def stop(self) -> None:
        self.httpd.shutdown()
        self.httpd.server_close()
        self._thread.join(5)

    def __enter__(self) -> "SiteServer":
        return self.start()

    def __exit__(self, *exc: object) -> None:
        self.stop()


def size_report(fetches: list[Fetch]) -> list[tuple[str, int, int, str]]:
    """Per file: path, raw bytes, bytes as sent, encoding; each file once, first fetch."""
    seen: dict[str, tuple[str, int, int, str]] = {}
    for f in fetches:
        if f.status == 200 and f.path not in seen:
            seen[f.path] = (f.path, f.raw_bytes, f.sent_bytes, f.encoding)
    return list(seen.values())


def main() -> int:
    if len(sys.argv) not in (2, 3):
        print("usage: serve.py SITE_DIR [PORT]", file=sys.stderr)
        return 2
    server = SiteServer(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 0).start()
    print(f"serving {server.root} at {server.url} (Ctrl+C ends)")
    try:
        last = 0
        while True:
            time.sleep(0.5)
            new = server.fetched(last)
            for f in new:
                print(f"{f.status} {f.path} {f.raw_bytes} B, sent {f.sent_bytes} B {f.encoding}".rstrip())
            last += len(new)
    except KeyboardInterrupt:
        pass
    finally:
        server.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
