#!/usr/bin/env python3
"""Serves the built page (build-web/page) with the headers its threads need: cross-origin
isolation (SharedArrayBuffer) and the WebAssembly type. Prints the addresses to open.

    web/page/serve.py FOLDER [PORT] [--bind ADDRESS] [--https CERT_FOLDER]

Browsers isolate a page only on localhost or https. With --https it serves over TLS with a
self-signed certificate for this machine's addresses, made once by openssl in CERT_FOLDER; a
phone's browser then warns once, and the page plays after the warning is accepted.
"""
import argparse
import functools
import http.server
import os
import socket
import ssl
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


def certificate(folder, lan):
    """The folder's certificate and key, made when missing or not for this address."""
    os.makedirs(folder, exist_ok=True)
    cert, key, made_for = (os.path.join(folder, n) for n in ("cert.pem", "key.pem", "address"))
    names = "DNS:localhost,IP:127.0.0.1" + (f",IP:{lan}" if lan else "")
    if os.path.exists(cert) and os.path.exists(made_for) and open(made_for, encoding="utf-8").read() == names:
        return cert, key
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "825", "-subj",
                    "/CN=Pearl Sea local server", "-addext", f"subjectAltName={names}",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    with open(made_for, "w", encoding="utf-8") as f:
        f.write(names)
    return cert, key


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("port", nargs="?", type=int, default=8021)
    parser.add_argument("--bind", default="0.0.0.0")
    parser.add_argument("--https", metavar="CERT_FOLDER", default="")
    args = parser.parse_args()
    handler = functools.partial(IsolatedHandler, directory=args.folder)
    http.server.ThreadingHTTPServer.allow_reuse_address = True
    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    port = server.server_address[1]
    lan = lan_address() if args.bind in ("0.0.0.0", "") else None
    if lan and lan.startswith("127."):
        lan = None
    scheme = "http"
    if args.https:
        try:
            cert, key = certificate(args.https, lan)
        except (OSError, subprocess.CalledProcessError) as error:
            print(f"web: cannot make a certificate with openssl: {getattr(error, 'stderr', b'') or error}",
                  file=sys.stderr)
            return 1
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        scheme = "https"
    print(f"web: serving {args.folder}", flush=True)
    print(f"web: on this machine: {scheme}://127.0.0.1:{port}/", flush=True)
    if lan and args.https:
        print(f"web: on a phone on the same network: https://{lan}:{port}/ (accept the self-signed"
              " certificate's warning once)", flush=True)
    elif lan:
        print(f"web: on a phone on the same network: http://{lan}:{port}/ (a phone's browser allows"
              " the game's threads only on https or localhost: WEB_HTTPS=1, or see README)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
