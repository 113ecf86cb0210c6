"""tools/web/serve.py on a small site that tools/web/precompress.py has compressed: what a browser
gets for each kind of file (encoding, type, cache headers, 304s), and what it must never get."""

import gzip
import http.client
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TOOLS = os.path.join(REPO, "tools", "web")
PROGRAM = b"var Module = {};\n" + b"function step(n) { return n + 1; }\n" * 400


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="vantaro-serve-")
        site = cls.site = os.path.join(cls.tmp, "site")
        os.makedirs(os.path.join(site, "packs"))
        files = {
            "index.html": b"<!doctype html><title>x</title>" + b"<p>page</p>" * 200,
            "sw.js": b"'use strict';\n" * 300,
            "vantaro.js": PROGRAM,
            "vantaro.wasm": b"\0asm\1\0\0\0" + bytes(4000),
            "packs.json": b'{"packs": []}' + b" " * 2000,
            "packs/fonts-0123456789.pack": b"font data " * 500,
            "packs/images-0123456789.pack": os.urandom(3000),
        }
        for rel, data in files.items():
            with open(os.path.join(site, rel), "wb") as f:
                f.write(data)
        # The packer gzips the packs that shrink for the page itself.
        with open(os.path.join(site, "packs/fonts-0123456789.pack.gz"), "wb") as f:
            f.write(gzip.compress(files["packs/fonts-0123456789.pack"], 9))
        with open(os.path.join(cls.tmp, "secret.txt"), "wb") as f:
            f.write(b"outside the site")
        subprocess.run([sys.executable, os.path.join(TOOLS, "precompress.py"), "--site", site], check=True,
                       stdout=subprocess.DEVNULL)
        cls.server = subprocess.Popen([sys.executable, os.path.join(TOOLS, "serve.py"), "--port", "0", "--quiet", site],
                                      stdout=subprocess.PIPE, text=True)
        line = cls.server.stdout.readline()
        cls.port = int(line.rsplit(":", 1)[1].strip(" /\n"))
        cls.files = files

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(10)
        shutil.rmtree(cls.tmp)

    def get(self, path, method="GET", **headers):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        c.request(method, path, headers=headers)
        r = c.getresponse()
        body = r.read()
        c.close()
        return r, body

    def test_copies_written_where_they_pay(self):
        for rel in ("index.html", "sw.js", "vantaro.js", "vantaro.wasm", "packs.json"):
            for suffix in (".gz", ".br"):
                self.assertTrue(os.path.exists(os.path.join(self.site, rel + suffix)), rel + suffix)
        self.assertTrue(os.path.exists(os.path.join(self.site, "packs/fonts-0123456789.pack.br")))
        self.assertFalse(os.path.exists(os.path.join(self.site, "packs/images-0123456789.pack.br")))
        self.assertFalse(os.path.exists(os.path.join(self.site, "packs/images-0123456789.pack.gz")))

    def test_each_file_in_each_encoding(self):
        cases = [
            # (Accept-Encoding, the encoding sent)
            ("gzip, deflate, br", "br"),
            ("gzip", "gzip"),
            ("br;q=0, gzip;q=0.5", "gzip"),
            ("identity", None),
            (None, None),
        ]
        for rel in ("index.html", "vantaro.js", "vantaro.wasm", "packs/fonts-0123456789.pack"):
            for accept, sent in cases:
                with self.subTest(rel=rel, accept=accept):
                    headers = {"Accept-Encoding": accept} if accept else {}
                    r, body = self.get("/" + rel, **headers)
                    self.assertEqual(r.status, 200)
                    self.assertEqual(r.getheader("Content-Encoding"), sent)
                    self.assertEqual(r.getheader("Vary"), "Accept-Encoding")
                    self.assertEqual(int(r.getheader("Content-Length")), len(body))
                    self.assertEqual(decode(body, sent), self.files[rel])

    def test_types_and_cache_headers(self):
        cases = [
            ("/", "text/html; charset=utf-8", "no-cache"),
            ("/index.html", "text/html; charset=utf-8", "no-cache"),
            ("/sw.js", "text/javascript; charset=utf-8", "no-cache"),
            ("/vantaro.wasm", "application/wasm", "no-cache"),
            ("/packs.json", "application/json", "no-cache"),
            ("/packs/images-0123456789.pack", "application/octet-stream", "public, max-age=31536000, immutable"),
            ("/packs/fonts-0123456789.pack.gz", "application/gzip", "public, max-age=31536000, immutable"),
        ]
        for path, kind, cache in cases:
            with self.subTest(path=path):
                r, _ = self.get(path, **{"Accept-Encoding": "gzip, br"})
                self.assertEqual(r.status, 200)
                self.assertEqual(r.getheader("Content-Type"), kind)
                self.assertEqual(r.getheader("Cache-Control"), cache)
                self.assertTrue(r.getheader("Last-Modified"))
        # The page's own gzipped pack is a file of its own, never sent as an encoding.
        r, body = self.get("/packs/fonts-0123456789.pack.gz", **{"Accept-Encoding": "gzip, br"})
        self.assertIsNone(r.getheader("Content-Encoding"))
        self.assertEqual(gzip.decompress(body), self.files["packs/fonts-0123456789.pack"])
        self.assertIsNone(self.get("/packs/images-0123456789.pack", **{"Accept-Encoding": "gzip"})[0]
                          .getheader("Vary"))

    def test_revalidation(self):
        r, _ = self.get("/vantaro.js", **{"Accept-Encoding": "br"})
        etag, modified = r.getheader("ETag"), r.getheader("Last-Modified")
        r, body = self.get("/vantaro.js", **{"Accept-Encoding": "br", "If-None-Match": etag})
        self.assertEqual((r.status, body), (304, b""))
        # Another encoding is another representation.
        r, _ = self.get("/vantaro.js", **{"Accept-Encoding": "gzip", "If-None-Match": etag})
        self.assertEqual(r.status, 200)
        r, _ = self.get("/vantaro.js", **{"If-Modified-Since": modified})
        self.assertEqual(r.status, 304)
        r, body = self.get("/vantaro.js", method="HEAD")
        self.assertEqual((r.status, body), (200, b""))
        self.assertEqual(int(r.getheader("Content-Length")), len(PROGRAM))

    def test_a_copy_older_than_its_file_is_never_sent(self):
        path = os.path.join(self.site, "packs.json")
        changed = b'{"packs": ["new"]}' + b" " * 2000
        with open(path, "wb") as f:
            f.write(changed)
        later = time.time() + 5
        os.utime(path, (later, later))
        try:
            r, body = self.get("/packs.json", **{"Accept-Encoding": "gzip, br"})
            self.assertIsNone(r.getheader("Content-Encoding"))
            self.assertEqual(body, changed)
        finally:
            with open(path, "wb") as f:
                f.write(self.files["packs.json"])
            subprocess.run([sys.executable, os.path.join(TOOLS, "precompress.py"), "--site", self.site], check=True,
                           stdout=subprocess.DEVNULL)

    def test_nothing_outside_the_site_or_hidden(self):
        os.makedirs(os.path.join(self.site, "icons"), exist_ok=True)
        with open(os.path.join(self.site, ".hidden"), "wb") as f:
            f.write(b"x")
        for path in ("/../secret.txt", "/%2e%2e/secret.txt", "/packs/../../secret.txt", "/icons/", "/.hidden",
                     "/missing.js", "/index.html%00.js"):
            with self.subTest(path=path):
                self.assertEqual(self.get(path)[0].status, 404)


def decode(body, encoding):
    if encoding == "gzip":
        return gzip.decompress(body)
    if encoding == "br":
        return subprocess.run(["brotli", "--decompress", "--stdout"], input=body, stdout=subprocess.PIPE,
                              check=True).stdout
    return body


if __name__ == "__main__":
    unittest.main()
