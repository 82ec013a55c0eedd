#!/usr/bin/env python3
"""Serves the built page (build-web/page) with the headers its threads need: cross-origin
isolation (SharedArrayBuffer) and the WebAssembly type. Prints the addresses to open.

    web/serve.py FOLDER [PORT] [--bind ADDRESS]
"""
import argparse
import functools
import http.server
import socket
import subprocess
import sys


class IsolatedHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):  # quiet: errors only
        if len(args) > 1 and str(args[1]).startswith(("4", "5")):
            super().log_message(format, *args)


def lan_address():
    """This machine's own address on the network, as its name resolves (nothing is sent)."""
    try:
        found = socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET)
    except OSError:
        return None
    addresses = [info[4][0] for info in found if not info[4][0].startswith("127.")]
    if not addresses:  # the name may resolve to loopback only: ask the interfaces
        try:
            listed = subprocess.run(["hostname", "-I"], capture_output=True, text=True, timeout=5).stdout
            addresses = [a for a in listed.split() if "." in a and not a.startswith("127.")]
        except (OSError, subprocess.SubprocessError):
            pass
    return addresses[0] if addresses else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("port", nargs="?", type=int, default=8021)
    parser.add_argument("--bind", default="0.0.0.0")
    args = parser.parse_args()
    handler = functools.partial(IsolatedHandler, directory=args.folder)
    http.server.ThreadingHTTPServer.allow_reuse_address = True
    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    port = server.server_address[1]
    print(f"web: serving {args.folder}", flush=True)
    print(f"web: on this machine: http://127.0.0.1:{port}/", flush=True)
    lan = lan_address() if args.bind in ("0.0.0.0", "") else None
    if lan and not lan.startswith("127."):
        print(f"web: on a phone on the same network: http://{lan}:{port}/"
              " (a phone's browser allows threads only on https or localhost: see README)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
