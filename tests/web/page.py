#!/usr/bin/python3
"""Opens the served page in headless Chromium (software WebGL 2) through the DevTools protocol,
waits for the game to start, lets it run, and checks from a screenshot that something is drawn
(not one flat colour). Prints the page's console lines as they come.

    tests/web/page.py URL [--shot FILE] [--seconds N] [--size WxH] [--scale R] [--tap X,Y]... [--reload]

With --reload it then reloads the page and checks that the preferences store came back from
IndexedDB. Exit code 0 when every check held; 1 otherwise. Needs chromium and python3-websocket
(Debian's, so run with /usr/bin/python3).
"""
import argparse
import base64
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket
from PIL import Image


class Page:
    def __init__(self, url, width, height, scale=1.0):
        self.profile = tempfile.mkdtemp(prefix="pearlsea-chromium-")
        self.browser = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
             "--remote-debugging-port=0", f"--user-data-dir={self.profile}", f"--window-size={width},{height}",
             "--autoplay-policy=user-gesture-required", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port = self._port()
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=10) as answer:
            targets = json.load(answer)
        target = next(t for t in targets if t["type"] == "page")
        self.socket = websocket.create_connection(target["webSocketDebuggerUrl"], timeout=60)
        self.next_id = 0
        self.console = []
        self.call("Runtime.enable")
        self.call("Page.enable")
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
                  mobile=scale != 1.0)
        if scale != 1.0:
            self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.call("Page.navigate", url=url)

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

    def _take(self, message):
        if message.get("method") == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in message["params"]["args"])
            self.console.append(text)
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

    def pump(self, seconds):
        """Reads console lines for a while."""
        end = time.time() + seconds
        self.socket.settimeout(0.2)
        while time.time() < end:
            try:
                self._take(json.loads(self.socket.recv()))
            except websocket.WebSocketTimeoutException:
                pass
        self.socket.settimeout(60)

    def wait_for(self, texts, seconds):
        end = time.time() + seconds
        while time.time() < end:
            for line in self.console:
                for text in texts:
                    if text in line:
                        return text
            self.pump(0.5)
        return None

    def tap(self, x, y):
        point = [{"x": x, "y": y}]
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        self.pump(0.15)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def screenshot(self):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        return base64.b64decode(data)

    def close(self):
        try:
            self.socket.close()
        finally:
            self.browser.terminate()
            try:
                self.browser.wait(10)
            except subprocess.TimeoutExpired:
                self.browser.kill()
            shutil.rmtree(self.profile, ignore_errors=True)


def colours(png):
    image = Image.open(io.BytesIO(png)).convert("RGB")
    small = image.resize((160, 90))
    return len(set(small.getdata()))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("url")
    parser.add_argument("--shot", default="")
    parser.add_argument("--seconds", type=float, default=8)
    parser.add_argument("--size", default="1280x720")
    parser.add_argument("--tap", action="append", default=[], help="X,Y in CSS pixels, after the start")
    parser.add_argument("--reload", action="store_true")
    parser.add_argument("--scale", type=float, default=1.0, help="device pixel ratio (a phone: 3)")
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))
    page = Page(args.url, width, height, args.scale)
    try:
        started = page.wait_for(["pearlsea: started", "pearlsea: This", "Pearl Sea stopped", "pearlsea: Pearl"], 90)
        if started != "pearlsea: started":
            print("page: the game did not start" + (f" ({started})" if started else " within 90 s"))
            return 1
        page.pump(args.seconds)
        before = page.call("Runtime.evaluate", expression="(Module.SDL2 && Module.SDL2.audioContext) ? "
                           "Module.SDL2.audioContext.state : 'none'")["result"].get("value")
        print(f"page: audio before any touch: {before}")
        for tap in args.tap:
            x, y = (float(v) for v in tap.split(","))
            page.tap(x, y)
            page.pump(args.seconds)
        if args.tap:
            # Sound: the first touch's touchend is a gesture, which lets the page resume SDL's context.
            state = page.call("Runtime.evaluate", expression="(Module.SDL2 && Module.SDL2.audioContext) ? "
                              "Module.SDL2.audioContext.state : 'none'")["result"].get("value")
            print(f"page: audio after the touches: {state}")
        # A figure, not a check: the game draws once per animation frame.
        rate = page.call("Runtime.evaluate", awaitPromise=True, returnByValue=True, expression=(
            "new Promise(done => { let n = 0; const t0 = performance.now();"
            " const tick = () => { n++; if (performance.now() - t0 < 3000) requestAnimationFrame(tick);"
            " else done(n * 1000 / (performance.now() - t0)); }; requestAnimationFrame(tick); })"))
        print(f"page: {rate['result'].get('value', 0):.1f} frames a second at {args.size} x {args.scale:g}"
              " (software WebGL)")
        png = page.screenshot()
        if args.shot:
            with open(args.shot, "wb") as f:
                f.write(png)
        count = colours(png)
        print(f"page: screenshot has {count} colours")
        passed, failed = 0, 0
        if args.tap and before == "running":
            print("page: sound not checked: this browser started it without a gesture")
        elif args.tap:
            if state == "running":
                passed += 1
            else:
                print("page: the sound did not start after a touch")
                failed += 1
        if count < 8:
            print("page: the screen is (nearly) one flat colour")
            failed += 1
        else:
            passed += 1
        if args.reload:
            page.pump(3)  # the page writes the store back every two seconds
            page.console.clear()
            page.call("Page.reload")
            kept = page.wait_for(["pearlsea: progress kept", "pearlsea: no progress kept"], 90)
            if kept == "pearlsea: progress kept":
                passed += 1
            else:
                print("page: after the reload the preferences store was not there")
                failed += 1
        print(f"{passed} passed, {failed} failed")
        return 0 if failed == 0 else 1
    finally:
        page.close()


if __name__ == "__main__":
    sys.exit(main())
