#!/usr/bin/env python3
"""Serves the browser build on 127.0.0.1 only.

wasm does not load from file://, so the page needs a server; any static one will do, this one
also tells the browser not to keep stale copies of a build. Usage: serve-web.py [DIR] [PORT]
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    quiet = False

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        if not self.quiet:
            super().log_message(*args)


def make_server(root, port, quiet=False):
    handler = functools.partial(type("H", (Handler,), {"quiet": quiet}), directory=root)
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
