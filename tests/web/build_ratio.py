#!/usr/bin/env python3
"""A Build in the browser against the same Build natively, on this machine.

Usage: build_ratio.py WEB_BUILD_DIR NATIVE_BUILDTIME WORKDIR [LIMIT]

Runs linfunc_buildtime natively on the offscreen platform and its web build
(WEB_BUILD_DIR/bench/buildtime/linfunc_buildtime.html) in headless Chromium,
each three times, and compares the fastest medians. Prints the figures and
fails when the browser's Build takes more than LIMIT (3) times the native.
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import serve  # noqa: E402

RUNS = 3
RUN_S = 300.0
FIGURE = re.compile(r"^build_us ([0-9.]+)$")


def native(program: str, workdir: str) -> float:
    runtime = os.path.join(workdir, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime)
    out = subprocess.run([program], env=env, capture_output=True, text=True, timeout=RUN_S, check=True).stdout
    for line in out.splitlines():
        m = FIGURE.match(line)
        if m:
            return float(m.group(1))
    raise SystemExit(f"FAIL: {program} printed no build_us: {out[-300:]!r}")


def browser_run(page: cdp.Page, url: str) -> float:
    since = len(page.console)
    page.navigate(url, timeout=60)
    started = time.monotonic()
    while time.monotonic() - started < RUN_S:
        for message in page.console[since:]:
            for line in message["text"].splitlines():
                m = FIGURE.match(line)
                if m:
                    return float(m.group(1))
        if page.exceptions:
            raise SystemExit(f"FAIL: the browser's run threw: {page.exceptions[-1][:300]}")
        time.sleep(0.2)
    raise SystemExit(f"FAIL: the browser's run printed no build_us within {RUN_S:g} s")


def main() -> int:
    if len(sys.argv) not in (4, 5):
        print(__doc__, file=sys.stderr)
        return 2
    build, program, workdir = (os.path.abspath(a) for a in sys.argv[1:4])
    limit = float(sys.argv[4]) if len(sys.argv) == 5 else 3.0
    page_path = "bench/buildtime/linfunc_buildtime.html"
    if not os.path.isfile(os.path.join(build, page_path)):
        print(f"FAIL: no {page_path} in {build}", file=sys.stderr)
        return 1

    here = [native(program, workdir) for _ in range(RUNS)]
    server = serve.SiteServer(build).start()
    browser = cdp.Browser(os.path.join(workdir, "browser"))
    try:
        page = browser.new_page()
        page.enable()
        web = [browser_run(page, f"{server.url}{page_path}") for _ in range(RUNS)]
    finally:
        browser.close()
        server.stop()

    ratio = min(web) / min(here)
    print(f"figure: build_native_us {min(here):.1f} us (runs: {' '.join(f'{v:.1f}' for v in here)})")
    print(f"figure: build_browser_us {min(web):.1f} us (runs: {' '.join(f'{v:.1f}' for v in web)})")
    print(f"figure: build_browser_over_native {ratio:.2f}")
    if ratio > limit:
        print(f"FAIL: a Build in the browser takes {ratio:.2f} times the native one, more than {limit:g}",
              file=sys.stderr)
        return 1
    print(f"ok: a Build in the browser takes {ratio:.2f} times the native one (at most {limit:g})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
