#!/usr/bin/env python3
"""Serves the web build's site folder on 127.0.0.1, as scripts/run.sh web
does: files only (a folder without an index page is not listed), with the
types browsers want for WebAssembly and the manifest.

    scripts/serve_site.py FOLDER [PORT]
"""

import functools
import http.server
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{
        '.wasm': 'application/wasm',
        '.webmanifest': 'application/manifest+json',
        '.js': 'text/javascript',
        '.data': 'application/octet-stream',
        '.ico': 'image/vnd.microsoft.icon',
    })

    def list_directory(self, path):
        self.send_error(404, 'Not Found')
        return None

    def end_headers(self):
        # A changed build is fetched again; the page's worker keeps what it
        # needs offline.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()


def serve(folder, port):
    handler = functools.partial(SiteHandler, directory=folder)
    with http.server.ThreadingHTTPServer(('127.0.0.1', port), handler) as server:
        server.serve_forever()


if __name__ == '__main__':
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    try:
        serve(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 8000)
    except KeyboardInterrupt:
        pass
