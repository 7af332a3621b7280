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


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A page that stops reading (it refused a file by its size) is no server error.
        if isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            return
        super().handle_error(request, client_address)


def make_server(root, port, quiet=False):
    handler = functools.partial(type("H", (Handler,), {"quiet": quiet}), directory=root)
    return Server(("127.0.0.1", port), handler)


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
