#!/usr/bin/env python3
"""Serves the browser build as a web server set up for it does:

    python3 tools/web/serve.py [--port 8000] [--bind 127.0.0.1] [site]   (site: build-web/site)

- the compressed copy the build wrote beside a file (tools/web/precompress.py) when the browser
  takes it: brotli first, then gzip, with its Content-Encoding and "Vary: Accept-Encoding";
- packs/* (named by their content, so a name never changes its bytes) for a year, immutable;
  everything else (index.html, the worker, the program, the pack list, the manifest) "no-cache":
  the browser asks each time and gets a 304 while the file is the same, so a new build is seen
  at once;
- the right types (application/wasm for the program), ETag and Last-Modified with their 304s,
  HEAD; no folder listings, nothing outside the site.

Standard library only; for a phone on the local network, put it behind an HTTPS reverse proxy
(the service worker needs a secure page).
"""

import argparse
import email.utils
import http.server
import os
import posixpath
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
    ".json": "application/json", ".webmanifest": "application/manifest+json", ".png": "image/png",
    ".webp": "image/webp", ".pack": "application/octet-stream", ".gz": "application/gzip",
    ".mp3": "audio/mpeg", ".svg": "image/svg+xml", ".txt": "text/plain; charset=utf-8",
}
# (Accept-Encoding token, the copy's suffix), in the order they are preferred.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
IMMUTABLE = "public, max-age=31536000, immutable"
REVALIDATE = "no-cache"


def accepted(header):
    """The encodings the browser takes (q > 0)."""
    out = set()
    for part in (header or "").split(","):
        fields = part.strip().split(";")
        token = fields[0].strip().lower()
        q = 1.0
        for f in fields[1:]:
            k, _, v = f.strip().partition("=")
            if k.strip() == "q":
                try:
                    q = float(v)
                except ValueError:
                    q = 0.0
        if token and q > 0:
            out.add(token)
    return out


def cache_control(rel):
    return IMMUTABLE if rel.startswith("packs/") else REVALIDATE


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "vantaro-serve"
    protocol_version = "HTTP/1.1"
    root = "."

    def do_GET(self):
        self.answer(body=True)

    def do_HEAD(self):
        self.answer(body=False)

    def fail(self, status):
        self.send_response(status)
        self.send_header("Content-Length", "0")
        self.send_header("Cache-Control", "no-store")
        self.end_headers()

    def resolve(self):
        """The site-relative path of the file asked for, or None."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if "\0" in path or "\\" in path:
            return None
        rel = posixpath.normpath("/" + path).lstrip("/")
        if path.endswith("/"):
            rel = posixpath.join(rel, "index.html") if rel not in ("", ".") else "index.html"
        if rel.startswith("..") or any(p.startswith(".") for p in rel.split("/")):
            return None
        full = os.path.realpath(os.path.join(self.root, rel))
        if not full.startswith(self.root + os.sep) or not os.path.isfile(full):
            return None
        return rel

    def answer(self, body):
        rel = self.resolve()
        if rel is None:
            self.fail(404)
            return
        full = os.path.join(self.root, rel)
        st = os.stat(full)
        send, encoding = full, None
        takes = accepted(self.headers.get("Accept-Encoding"))
        has_copy = False
        for token, suffix in ENCODINGS:
            copy = full + suffix
            try:
                cst = os.stat(copy)
            except OSError:
                continue
            # A copy older than its file is an earlier build's: never sent.
            if cst.st_mtime < st.st_mtime:
                continue
            has_copy = True
            if token in takes and encoding is None:
                send, encoding = copy, token
        sst = st if send == full else os.stat(send)
        etag = '"%x-%x%s"' % (int(st.st_mtime_ns), st.st_size, "-" + encoding if encoding else "")
        modified = email.utils.formatdate(st.st_mtime, usegmt=True)
        headers = [("Content-Type", TYPES.get(os.path.splitext(rel)[1], "application/octet-stream")),
                   ("Cache-Control", cache_control(rel)), ("ETag", etag), ("Last-Modified", modified)]
        if has_copy:
            headers.append(("Vary", "Accept-Encoding"))
        if self.not_modified(etag, st.st_mtime):
            self.send_response(304)
            for k, v in headers:
                if k != "Content-Type":
                    self.send_header(k, v)
            self.end_headers()
            return
        self.send_response(200)
        for k, v in headers:
            self.send_header(k, v)
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(sst.st_size))
        self.end_headers()
        if body:
            with open(send, "rb") as f:
                while True:
                    chunk = f.read(1 << 16)
                    if not chunk:
                        break
                    self.wfile.write(chunk)

    def not_modified(self, etag, mtime):
        inm = self.headers.get("If-None-Match")
        if inm is not None:
            return any(t.strip() in (etag, "*") for t in inm.split(","))
        ims = self.headers.get("If-Modified-Since")
        if ims:
            try:
                since = email.utils.parsedate_to_datetime(ims).timestamp()
            except (TypeError, ValueError):
                return False
            return int(mtime) <= since
        return False

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            sys.stderr.write("%s %s\n" % (self.address_string(), fmt % args))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("site", nargs="?", default="build-web/site")
    ap.add_argument("--port", type=int, default=8000)
    ap.add_argument("--bind", default="127.0.0.1")
    ap.add_argument("--quiet", action="store_true", help="no line for each request")
    a = ap.parse_args()
    root = os.path.realpath(a.site)
    if not os.path.isfile(os.path.join(root, "index.html")):
        print("serve.py: no page in %s: run tools/web/build.sh first" % a.site, file=sys.stderr)
        return 1
    Handler.root = root
    server = http.server.ThreadingHTTPServer((a.bind, a.port), Handler)
    server.quiet = a.quiet
    server.daemon_threads = True
    host, port = server.server_address[:2]
    print("serving %s at http://%s:%d/" % (root, host, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
