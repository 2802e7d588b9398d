#!/usr/bin/env python3
"""Serves the built web site: each file as its brotli or gzip copy beside it when
the browser takes that encoding (Content-Encoding, Vary: Accept-Encoding), with
its own type, revalidated by date so a repeat visit costs a 304.
usage: tools/serve_web.py SITE-DIR [PORT] [ADDRESS]"""
import email.utils
import http.server
import os
import sys
from pathlib import Path

TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.svg': 'image/svg+xml',
    '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.json': 'application/json',
}
# Preferred first: brotli is the smaller.
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))


def accepted(header):
    names = set()
    for part in (header or '').split(','):
        name, _, params = part.strip().partition(';')
        if params.strip().replace(' ', '') not in ('q=0', 'q=0.0', 'q=0.00', 'q=0.000'):
            names.add(name.strip().lower())
    return names


class Handler(http.server.BaseHTTPRequestHandler):
    site = Path('.')
    protocol_version = 'HTTP/1.1'

    def find(self):
        rel = self.path.split('?', 1)[0].split('#', 1)[0]
        rel = rel.lstrip('/') or 'index.html'
        path = (self.site / rel).resolve()
        if self.site not in path.parents or not path.is_file() or path.suffix in ('.br', '.gz'):
            return None, None
        takes = accepted(self.headers.get('Accept-Encoding'))
        for name, suffix in ENCODINGS:
            copy = path.with_name(path.name + suffix)
            if name in takes and copy.is_file():
                return path, (copy, name)
        return path, (path, None)

    def answer(self, body):
        path, chosen = self.find()
        if path is None:
            self.send_error(404)
            return
        sent, encoding = chosen
        stat = sent.stat()
        modified = email.utils.formatdate(int(os.stat(path).st_mtime), usegmt=True)
        since = self.headers.get('If-Modified-Since')
        try:
            fresh = bool(since) and email.utils.parsedate_to_datetime(since).timestamp() >= int(os.stat(path).st_mtime)
        except (TypeError, ValueError):
            fresh = False
        self.send_response(304 if fresh else 200)
        self.send_header('Content-Type', TYPES.get(path.suffix, 'application/octet-stream'))
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Last-Modified', modified)
        self.send_header('Cache-Control', 'no-cache')  # always asked again; a 304 costs a few bytes
        if encoding:
            self.send_header('Content-Encoding', encoding)
        if fresh:
            self.end_headers()
            return
        self.send_header('Content-Length', str(stat.st_size))
        self.end_headers()
        if body:
            with open(sent, 'rb') as f:
                self.wfile.write(f.read())

    def do_GET(self):
        self.answer(True)

    def do_HEAD(self):
        self.answer(False)

    def log_message(self, fmt, *args):
        pass


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    Handler.site = Path(sys.argv[1]).resolve()
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    address = sys.argv[3] if len(sys.argv) > 3 else '127.0.0.1'
    server = http.server.ThreadingHTTPServer((address, port), Handler)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
