#!/usr/bin/env python3
"""A loopback web server for the browser window's tests and its benchmark.

Prints its port on the first line of standard output, then serves until it
is terminated:
  /page          a titled page with an icon, a link to /second and one to a file
  /second        another titled page;  /untitled  a page without a title
  /icon.png      a 32 x 32 green PNG
  /doc.pdf       a small PDF
  /files.zip, /data.bin, /table.csv  a ZIP ("application/zip") and bytes
                 ("application/octet-stream") the engine cannot show, and a CSV
                 sent as an attachment
  /big.bin       a generated stream: size=N bytes, name=NAME (the record it
                 keeps), hash=1 (the sha256 of what was sent), pace=MS (a pause
                 after each MiB once 8 MiB are sent, so a client can stop it mid-way)
  /status        name=NAME: the record of that stream or post as JSON
  POST /echo     kept as the record "post" (method, content type, body)
Every stream chunk is a MiB of fixed random bytes whose first 8 bytes carry
the chunk's number, so no two chunks are alike and nothing is held in memory.
"""
import hashlib
import http.server
import io
import json
import random
import socketserver
import struct
import sys
import threading
import time
import urllib.parse
import zipfile
import zlib

CHUNK = random.Random(20240101).randbytes(1 << 20)
records = {}
records_lock = threading.Lock()


def png(width, height, rgb):
    def part(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + part(b"IHDR", header) + part(b"IDAT", zlib.compress(rows)) + part(b"IEND", b"")


def pdf():
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"]
    out = b"%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return out


LINKS = ('<a id="next" href="/second" style="display:block;width:300px;height:60px">Next page</a>'
         '<a id="file" href="/big.bin?{file}" style="display:block;width:300px;height:60px">The file</a>')
PAGES = {
    "/page": '<html><head><title>Alpha page</title><link rel="icon" href="/icon.png"></head>'
             '<body style="margin:0">' + LINKS + '<div style="height:400px"></div></body></html>',
    "/second": "<html><head><title>Beta page</title></head><body>second</body></html>",
    "/untitled": "<html><body>no title</body></html>",
}
ICON = png(32, 32, (0, 160, 0))
PDF = pdf()


def zip_file():
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        archive.writestr("notes.txt", "Notes in an archive\n")
    return out.getvalue()


# What a link may lead to that no browser shows: (content type, body, extra headers).
FILES = {
    "/files.zip": ("application/zip", zip_file(), ()),
    "/data.bin": ("application/octet-stream", bytes(range(256)) * 16, ()),
    "/table.csv": ("text/csv", b"plant,height\nfern,40\n", (("Content-Disposition", "attachment"),)),
}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def answer(self, content_type, body, extra=()):
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path, _, query = self.path.partition("?")
        params = {k: v[-1] for k, v in urllib.parse.parse_qs(query).items()}
        if path in PAGES:
            file_query = params.get("file", "name=page&size=1048576")
            self.answer("text/html; charset=utf-8", PAGES[path].replace("{file}", file_query).encode())
        elif path == "/icon.png":
            self.answer("image/png", ICON)
        elif path == "/doc.pdf":
            self.answer("application/pdf", PDF)
        elif path in FILES:
            content_type, body, extra = FILES[path]
            self.answer(content_type, body, extra)
        elif path == "/big.bin":
            self.stream(params.get("name", "big"), int(params.get("size", "0")), params.get("hash") == "1",
                        int(params.get("pace", "0")))
        elif path == "/status":
            with records_lock:
                record = dict(records.get(params.get("name", ""), {}))
            self.answer("application/json", json.dumps(record).encode())
        else:
            self.send_error(404)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        with records_lock:
            records["post"] = {"path": self.path, "type": self.headers.get("Content-Type", ""),
                               "body": body.decode("utf-8", "replace")}
        self.answer("text/html", b"<html><body>posted</body></html>")

    def stream(self, name, size, hashing, pace_ms):
        record = {"size": size, "sent": 0, "complete": False, "aborted": False}
        with records_lock:
            records[name] = record
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(size))
        self.send_header("Content-Disposition", 'attachment; filename="big.bin"')
        self.end_headers()
        digest = hashlib.sha256() if hashing else None
        buffer = bytearray(CHUNK)
        view = memoryview(buffer)
        sent = number = 0
        try:
            while sent < size:
                n = min(len(buffer), size - sent)
                struct.pack_into("<Q", buffer, 0, number)
                self.wfile.write(view[:n])
                if digest:
                    digest.update(view[:n])
                sent += n
                number += 1
                record["sent"] = sent
                if pace_ms and sent >= 8 << 20:
                    time.sleep(pace_ms / 1000.0)
            record["complete"] = True
            if digest:
                record["sha256"] = digest.hexdigest()
        except (BrokenPipeError, ConnectionResetError):
            record["aborted"] = True


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client that goes away mid-answer (a cancelled download, a page
        # left while loading) is no error of the server's.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)

    def server_bind(self):
        # HTTPServer's own looks the host name up, which can hang without a network.
        socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = self.server_address


def main():
    server = Server(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
