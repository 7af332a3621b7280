#!/usr/bin/env python3
"""Serves the browser build on 127.0.0.1 only, cross-origin isolated.

The game's worker threads need shared memory, which browsers grant only to pages sent with the
Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy headers; wasm does not load from
file:// at all. Usage: serve-web.py [DIR] [PORT]
"""
import functools
import http.server
import sys


class IsolatedHandler(http.server.SimpleHTTPRequestHandler):
    quiet = False

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        if not self.quiet:
            super().log_message(*args)


def make_server(root, port, quiet=False):
    handler = functools.partial(type("H", (IsolatedHandler,), {"quiet": quiet}), directory=root)
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "build/web"
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    server = make_server(root, port)
    print(f"Marrowfen: http://127.0.0.1:{port}/marrowfen.html "
          f"(a scenario: ?script=scenarios/NAME.txt); Ctrl-C stops", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
