#!/usr/bin/python3
"""Opens the served page in headless Chromium (software WebGL 2) through the DevTools protocol and
checks it as a player meets it. Prints the page's console lines as they come, then one line per
check and the figures (frame time, audio peak, write-through time).

    tests/web/page.py URL [--seed N] [--shot FILE] [--seconds N] [--size WxH] [--tap X,Y]...

The checks: over a slow line the loading screen shows the download's progress; the game starts; sound is suspended before the first touch and runs after its
touchend (Chromium runs with --autoplay-policy=document-user-activation-required), and the mixer's output is
not silent; with the seed (default 20: a pearl lies in the fish's path at the start of chapter 1,
level 1, so the taps into that level take one at any frame rate) the pearl's analytics event is on
the console; the screen is not one flat colour; the canvas follows a resize and the pixel ratio, and a phone
held upright is asked to turn;
a win and a setting each reach IndexedDB by themselves: the tab's renderer is killed as soon as
the page has copied the store (no pagehide, no timer) and the reopened page has the new values;
a second tab says the game is open elsewhere and leaves the store alone, and plays after a reload
once the first has closed; a browser without WebGL 2 gets the page's message.
Exit code 0 when every check held; 1 otherwise. Needs chromium, python3-websocket and python3-pil
(Debian's, so run with /usr/bin/python3).
"""
import argparse
import base64
import io
import json
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

import websocket
from PIL import Image

# Before the page's own script: every node that SDL connects to the speakers is also tapped by an
# analyser, so the test can see whether anything is heard.
AUDIO_TAP = """
(() => {
  const taps = [];
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) {
      const analyser = this.context.createAnalyser();
      analyser.fftSize = 2048;
      connect.call(this, analyser);
      taps.push(analyser);
    }
    return result;
  };
  window.__audioPeak = () => {
    const data = new Float32Array(2048);
    let peak = 0;
    for (const tap of taps) {
      tap.getFloatTimeDomainData(data);
      for (const v of data) peak = Math.max(peak, Math.abs(v));
    }
    return peak;
  };
})();
"""

AUDIO_STATE = "(window.Module && Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : 'none'"

# The preferences store's files as the game has them in the page's memory, in base64.
STORE_FILES = """
(() => {
  const out = {};
  if (!window.Module || !Module.FS) return JSON.stringify(out);
  for (const name of ['preferences.db', 'preferences.db-wal']) {
    const path = '/prefs/' + name;
    if (!Module.FS.analyzePath(path).exists) continue;
    const bytes = Module.FS.readFile(path);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    out[name] = btoa(text);
  }
  return JSON.stringify(out);
})()
"""

FRAME_TIMES = """
new Promise(done => { const times = []; let last = performance.now(); const t0 = last;
  const tick = () => { const now = performance.now(); times.push(now - last); last = now;
    if (now - t0 < 3000) requestAnimationFrame(tick); else done(times); };
  requestAnimationFrame(tick); })
"""


class Browser:
    def __init__(self, width, height, flags=()):
        self.profile = tempfile.mkdtemp(prefix="pearlsea-chromium-")
        self.size = (width, height)
        self.process = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
             "--remote-debugging-port=0", f"--user-data-dir={self.profile}", f"--window-size={width},{height}",
             # Chromium's own desktop rule: no sound before the page has had a gesture. (Its
             # user-gesture-required lets a same-origin page start sound without one.)
             "--autoplay-policy=document-user-activation-required", *flags, "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.port = self._port()

    def _port(self):
        marker = os.path.join(self.profile, "DevToolsActivePort")
        for _ in range(200):
            if os.path.exists(marker):
                with open(marker, encoding="ascii") as f:
                    first = f.readline().strip()
                if first:
                    return int(first)
            time.sleep(0.05)
        raise RuntimeError("chromium did not open its DevTools port")

    def _json(self, path, method="GET"):
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}/json/{path}", method=method)
        with urllib.request.urlopen(request, timeout=10) as answer:
            text = answer.read().decode()
        try:
            return json.loads(text)
        except ValueError:
            return text

    def open(self, url, scale=1.0, bytes_a_second=0):
        """A new tab on about:blank, set up, then sent to the URL (over a slow line if asked)."""
        target = self._json("new?about:blank", method="PUT")
        return Page(self, target, url, scale, bytes_a_second)

    def close_tab(self, page):
        page.socket.close()
        self._json(f"close/{page.target['id']}")

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, browser, target, url, scale, bytes_a_second):
        self.browser = browser
        self.target = target
        self.url = url
        self.socket = websocket.create_connection(target["webSocketDebuggerUrl"], timeout=60)
        self.next_id = 0
        self.console = []
        self.call("Runtime.enable")
        self.call("Page.enable")
        self.call("Page.addScriptToEvaluateOnNewDocument", source=AUDIO_TAP)
        self.resize(*browser.size, scale)
        if bytes_a_second:
            self.call("Network.enable")
            self.call("Network.emulateNetworkConditions", offline=False, latency=20,
                      downloadThroughput=bytes_a_second, uploadThroughput=bytes_a_second)
        self.call("Page.navigate", url=url)

    def resize(self, width, height, scale=1.0):
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
                  mobile=scale != 1.0)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def _take(self, message):
        if message.get("method") == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in message["params"]["args"])
            self.console.append(text)
            if not text.startswith(("ADS", "Request", "IsInter")):
                print(f"page: console: {text}", flush=True)
        elif message.get("method") == "Runtime.exceptionThrown":
            text = message["params"]["exceptionDetails"].get("exception", {}).get("description", "exception")
            self.console.append(text)
            print(f"page: exception: {text}", flush=True)

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self._take(message)

    def evaluate(self, expression, wait=False):
        result = self.call("Runtime.evaluate", expression=expression, awaitPromise=wait, returnByValue=True)
        return result["result"].get("value")

    def pump(self, seconds):
        """Reads console lines for a while."""
        end = time.time() + seconds
        self.socket.settimeout(0.1)
        while time.time() < end:
            try:
                self._take(json.loads(self.socket.recv()))
            except websocket.WebSocketTimeoutException:
                pass
        self.socket.settimeout(60)

    def wait_for(self, texts, seconds, since=0):
        end = time.time() + seconds
        while True:
            for line in self.console[since:]:
                for text in texts:
                    if text in line:
                        return text
            if time.time() >= end:
                return None
            self.pump(0.2)

    def started(self, seconds=90, since=0):
        return self.wait_for(["pearlsea: started", "Pearl Sea stopped", "pearlsea: This", "pearlsea: Pearl"],
                             seconds, since) == "pearlsea: started"

    def crash(self):
        """Kills the tab's renderer: no pagehide, no unload, nothing more runs there."""
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": "Page.crash", "params": {}}))  # never answered

    def tap(self, x, y):
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.pump(0.15)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def key(self, letter, hold):
        code = {"key": letter.lower(), "code": f"Key{letter.upper()}", "windowsVirtualKeyCode": ord(letter.upper())}
        self.call("Input.dispatchKeyEvent", type="keyDown", **code)
        self.pump(hold)
        self.call("Input.dispatchKeyEvent", type="keyUp", **code)

    def store(self):
        """The preferences store in the page's memory, as {key: (kind, value)}."""
        files = json.loads(self.evaluate(STORE_FILES) or "{}")
        if "preferences.db" not in files:
            return {}
        folder = tempfile.mkdtemp(prefix="pearlsea-store-")
        try:
            for name, data in files.items():
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(base64.b64decode(data))
            with sqlite3.connect(os.path.join(folder, "preferences.db")) as db:
                return {key: (kind, value) for key, kind, value in db.execute("SELECT key, kind, value FROM prefs")}
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def screenshot(self):
        return base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])


def colours(png):
    image = Image.open(io.BytesIO(png)).convert("RGB")
    return len(set(image.resize((160, 90)).getdata()))


class Checks:
    def __init__(self):
        self.passed, self.failed = 0, 0
        self.began = time.time()

    def __call__(self, name, held, detail=""):
        print(f"page: {'ok' if held else 'FAILED'}: {name}" + (f" ({detail})" if detail else "")
              + f" [{time.time() - self.began:.0f} s]", flush=True)
        if held:
            self.passed += 1
        else:
            self.failed += 1
        return held


def with_seed(url, seed):
    parts = urllib.parse.urlsplit(url)
    return urllib.parse.urlunsplit(parts._replace(query=f"seed={seed}"))


def play(page, args, check):
    """From the menu into chapter 1, level 1 by touch: sound, the pearl, the picture, the figure."""
    page.pump(args.seconds)
    before = page.evaluate(AUDIO_STATE)
    check("sound waits for a gesture", before == "suspended", f"before the first touch: {before}")
    for number, tap in enumerate(args.tap):
        page.tap(*(float(v) for v in tap.split(",")))
        if number == 0:
            page.pump(0.5)
            after = page.evaluate(AUDIO_STATE)
            check("sound starts at the first touchend", after == "running", f"after it: {after}")
        page.pump(args.seconds)
    pearl = page.wait_for(['"name":"GET_PERL"'], 20)
    check("a pearl is taken in level 1", pearl is not None, f"seed {args.seed}")
    peak = 0.0
    for _ in range(20):
        peak = max(peak, page.evaluate("window.__audioPeak ? __audioPeak() : 0") or 0.0)
        page.pump(0.1)
    check("something is heard", peak > 0.001, f"peak {peak:.3f} of full scale")
    times = page.evaluate(FRAME_TIMES, wait=True) or [0]
    print(f"page: figure: frame time median {statistics.median(times):.1f} ms over {len(times)} frames in level 1 "
          f"at {args.size} (SwiftShader)", flush=True)
    png = page.screenshot()
    if args.shot:
        with open(args.shot, "wb") as f:
            f.write(png)
    count = colours(png)
    check("the screen shows a picture", count >= 8, f"{count} colours")


def loading_shows_progress(browser, url, check):
    """Over a slow line the cover counts the megabytes as they come."""
    page = browser.open(url, bytes_a_second=1_000_000)
    shown = []
    for _ in range(40):
        # Evaluated before the page's document is in, there is no status line yet.
        text = page.evaluate("(document.getElementById('status') || {}).textContent || ''") or ""
        if text.startswith("Loading… ") and " of " in text and text not in shown:
            shown.append(text)
        if len(shown) >= 2:
            break
        page.pump(0.25)
    check("the loading screen shows the download's progress", len(shown) >= 2, " / ".join(shown))
    browser.close_tab(page)


def follows_window(page, check):
    """The canvas's drawing buffer follows the window and the device pixel ratio; a phone held
    upright is asked to turn."""
    width, height = page.browser.size
    for w, h, scale, turn in [(900, 500, 2, "none"), (390, 844, 3, "flex"), (844, 390, 3, "none")]:
        page.resize(w, h, scale)
        page.pump(1.5)
        seen = page.evaluate("[canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight,"
                             " getComputedStyle(document.getElementById('turn')).display]")
        check(f"at {w}x{h} x {scale} the canvas fits" + (" and the page asks to turn" if turn != "none" else ""),
              seen == [w * scale, h * scale, w, h, turn], f"canvas and hint {seen}")
    page.resize(width, height)
    page.pump(1.0)


def written_through(page, name, act, check):
    """After one change the tab's renderer dies at once; the page opened again has the change."""
    before = page.store()
    act(page)
    changed, waited = {}, time.time()
    while not changed and time.time() - waited < 10:
        after = page.store()
        changed = {k: v for k, v in after.items() if before.get(k) != v}
        if not changed:
            page.pump(0.1)
    seen = time.time()
    while page.evaluate("Module.pearlseaSaving ? Module.pearlseaSaving() : false") and time.time() - seen < 5:
        page.pump(0.02)
    copied = time.time() - seen
    if not changed:
        return check(f"{name} reaches IndexedDB", False, "the store did not change")
    page.crash()
    page.pump(0.5)
    mark = len(page.console)
    page.call("Page.navigate", url=page.url)
    if page.wait_for(["pearlsea: progress kept", "pearlsea: no progress kept"], 60, mark) is None or \
            not page.started(since=mark):
        return check(f"{name} reaches IndexedDB", False, "the page did not start again")
    kept = page.store()
    lost = {k: v for k, v in changed.items() if kept.get(k) != v}
    return check(f"{name} reaches IndexedDB", not lost,
                 f"{len(changed)} keys changed, copied {1000 * copied:.0f} ms after the change was seen"
                 + (f"; lost {sorted(lost)}" if lost else ""))


def second_tab(browser, first, check):
    second = browser.open(first.url)
    said = second.wait_for(["already open in another tab"], 30)
    stores = [line for line in second.console if "progress kept" in line]
    check("a second tab says the game is open elsewhere", said is not None and not stores,
          "it opened the store" if stores else "")
    browser.close_tab(first)
    second.pump(1.0)
    second.console.clear()
    second.call("Page.reload")
    check("the second tab plays once the first has closed", second.started())
    browser.close_tab(second)


def without_webgl2(url, width, height, check):
    browser = Browser(width, height, ["--disable-webgl2"])
    try:
        page = browser.open(url)
        said = page.wait_for(["it needs WebGL 2"], 30)
        check("without WebGL 2 the page says so", said is not None)
    finally:
        browser.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("url")
    parser.add_argument("--seed", type=int, default=20)
    parser.add_argument("--shot", default="")
    parser.add_argument("--seconds", type=float, default=3)
    parser.add_argument("--size", default="1280x720")
    parser.add_argument("--tap", action="append", default=[], help="X,Y in CSS pixels, after the start")
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))
    check = Checks()
    browser = Browser(width, height)
    try:
        loading_shows_progress(browser, args.url, check)
        page = browser.open(with_seed(args.url, args.seed))
        if not check("the game starts", page.started()):
            return 1
        play(page, args, check)
        written_through(page, "a win (N held in the level)", lambda p: p.key("N", 0.5), check)
        written_through(page, "a setting (M mutes)", lambda p: p.key("M", 0.3), check)
        follows_window(page, check)
        second_tab(browser, page, check)
    finally:
        browser.close()
    without_webgl2(args.url, width, height, check)
    print(f"{check.passed} passed, {check.failed} failed")
    return 0 if check.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
