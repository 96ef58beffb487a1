#!/usr/bin/env python3
"""A local web server for the tests: binds 127.0.0.1 on a free port and prints it.

Paths (the first component chooses the answer):
  /tiles/<z>/<x>/<y>.png      a solid 256x256 PNG whose colour follows from z, x, y
  /zyx/<z>/<y>/<x>            the same tile, its row before its column
  /slow/<z>/<x>/<y>.png       the same tile after --delay seconds
  /html/...                   an HTML page
  /x/...                      an answer starting with 'X'
  /empty/...                  200 with an empty body
  /redirect?to=<url>          302 to <url> (taken as it stands, not decoded)
  /maps/api/staticmap?...     the bytes of --static
  /REST/V1/Imagery/Metadata/Aerial?...   a metadata XML whose ImageUrl holds g=--generation
  /missing/...                404
POST /echo/<status>           answers with <status> and the request body unchanged, after a line
                              "CT=<Content-Type>;PRAGMA=<Pragma>;"
The community service (with --social <folder>), its settings read from <folder>/service.json at
each request (email, password, api_key, session_id, enc, and optionally "update": true, "list":
an answer text to send as is), its tiles the files <folder>/tiles/XXXXYYYY.mvt:
POST /api/Login                          200 with session_id and enc; 410 "Update..." when
                                         "update"; 401 "User Not Found" for another e-mail;
                                         401 "Password incorrect" for another password;
                                         403 for another api_key
POST /api/social/community/MvtTiles      200 {"XXXXYYYY.mvt": stamp, ...} of the tiles folder;
                                         401 for another session
POST /api/social/community/MvtTile       200 and the tile's file; 404 when there is none
Each body of these paths is parsed as JSON and appended to <folder>/bodies.log as one line: the
path and the members as a list of [name, value] pairs in the order received.
Every request line is appended to --log.
"""
import argparse
import json
import os
import http.server
import ssl
import struct
import sys
import time
import zlib


def tile_colour(z, x, y):
    return ((z * 37 + x * 11) % 256, (x * 53 + y * 7) % 256, (y * 29 + z * 3) % 256)


def png(width, height, rgb):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    row = b"\x00" + bytes(rgb) * width
    raw = row * height
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def answer(self, body, kind="application/octet-stream", status=200):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        opts = self.server.opts
        if opts.log:
            with open(opts.log, "a") as f:
                f.write(self.path + " " + self.headers.get("User-Agent", "") + "\n")
        parts = self.path.split("?")[0].strip("/").split("/")
        head = parts[0]
        try:
            if head in ("tiles", "slow") and len(parts) == 4:
                if head == "slow":
                    time.sleep(opts.delay)
                z, x, y = int(parts[1]), int(parts[2]), int(parts[3].split(".")[0])
                return self.answer(png(256, 256, tile_colour(z, x, y)), "image/png")
            if head == "zyx" and len(parts) == 4:
                z, y, x = int(parts[1]), int(parts[2]), int(parts[3])
                return self.answer(png(256, 256, tile_colour(z, x, y)), "image/png")
        except ValueError:
            return self.answer(b"bad", status=400)
        if head == "html":
            return self.answer(b"<html><body>Not here</body></html>", "text/html")
        if head == "x":
            return self.answer(b"X" + b"\x01" * 700)
        if head == "empty":
            return self.answer(b"")
        if head == "redirect" and "?to=" in self.path:
            self.send_response(302)
            self.send_header("Location", self.path.split("?to=", 1)[1])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if head == "maps" and opts.static:
            with open(opts.static, "rb") as f:
                return self.answer(f.read(), "image/jpeg")
        if head == "REST":
            xml = ("<?xml version=\"1.0\"?>\n<Response>\n<ResourceSets><ResourceSet><Resources>\n"
                   "<ImageryMetadata>\n<ImageUrl>http://ecn.{subdomain}.tiles.example/tiles/"
                   "a{quadkey}.jpeg?g=%s&amp;mkt={culture}</ImageUrl>\n</ImageryMetadata>\n"
                   "</Resources></ResourceSet></ResourceSets>\n</Response>\n" % opts.generation)
            return self.answer(xml.encode(), "text/xml")
        self.answer(b"", status=404)


    def do_POST(self):
        opts = self.server.opts
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        if opts.log:
            with open(opts.log, "a") as f:
                f.write("POST " + self.path + " " + self.headers.get("User-Agent", "") + "\n")
        if self.path.startswith("/api/") and opts.social:
            return self.social(body)
        parts = self.path.strip("/").split("/")
        if parts[0] == "echo" and len(parts) == 2 and parts[1].isdigit():
            head = "CT=%s;PRAGMA=%s;\n" % (self.headers.get("Content-Type", ""),
                                            self.headers.get("Pragma", ""))
            return self.answer(head.encode() + body, "text/plain", int(parts[1]))
        self.answer(b"", status=404)


    def social(self, body):
        folder = self.server.opts.social
        with open(os.path.join(folder, "service.json")) as f:
            service = json.load(f)
        try:
            fields = json.loads(body.decode("utf-8"), object_pairs_hook=list)
        except ValueError:
            return self.answer(b"Bad request body", "text/plain", 400)
        with open(os.path.join(folder, "bodies.log"), "a") as f:
            f.write(json.dumps([self.path, fields]) + "\n")
        values = dict(fields)
        if values.get("api_key") != service["api_key"]:
            return self.answer(b"Unknown api key", "text/plain", 403)
        if self.path == "/api/Login":
            if service.get("update"):
                return self.answer(b"{\"message\": \"Update Marevo to go on\"}", "application/json", 410)
            if values.get("email") != service["email"]:
                return self.answer(b"{\"message\": \"User Not Found\"}", "application/json", 401)
            if values.get("password") != service["password"]:
                return self.answer(b"{\"message\": \"Password incorrect\"}", "application/json", 401)
            text = json.dumps({"session_id": service["session_id"], "enc": service["enc"]})
            return self.answer(text.encode(), "application/json")
        if values.get("session_id") != service["session_id"]:
            return self.answer(b"Session not valid", "text/plain", 401)
        tiles = os.path.join(folder, "tiles")
        if self.path == "/api/social/community/MvtTiles":
            if "list" in service:
                return self.answer(service["list"].encode(), "application/json")
            listed = {}
            for name in sorted(os.listdir(tiles)) if os.path.isdir(tiles) else []:
                with open(os.path.join(tiles, name), "rb") as f:
                    listed[name] = struct.unpack("<II", f.read(8))[1]
            return self.answer(json.dumps(listed).encode(), "application/json")
        if self.path == "/api/social/community/MvtTile":
            name = os.path.join(tiles, "%04X%04X.mvt" % (values["x"], values["y"]))
            if not os.path.exists(name):
                return self.answer(b"No such tile", "text/plain", 404)
            with open(name, "rb") as f:
                return self.answer(f.read(), "application/octet-stream")
        self.answer(b"", status=404)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--log")
    p.add_argument("--static")
    p.add_argument("--generation", default="1234")
    p.add_argument("--delay", type=float, default=0.3)
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--social")
    opts = p.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.opts = opts
    if opts.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(opts.cert, opts.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
