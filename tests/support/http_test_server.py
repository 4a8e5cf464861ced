#!/usr/bin/env python3
"""A small HTTP or HTTPS server for the tests, on 127.0.0.1 only.

    python3 http_test_server.py [--root DIR] [--cert FILE --key FILE]
                                [--port-file FILE] [--lifetime SECONDS]

It listens on a free port of 127.0.0.1 that the system picks, prints that
port on a line of its own to standard output (and, with --port-file, writes
it to FILE, which appears whole: written aside and renamed), and serves
until it is killed, or until --lifetime seconds have passed (default 900),
so that a server whose test died does not stay behind.  With --cert and
--key (PEM files) it speaks HTTPS.

Routes (GET unless said otherwise; a query is "?name=value&..."):
  /status/CODE[?body=TEXT]   answers CODE with TEXT (default "status CODE\\n")
  /redirect?to=URL[&code=N]  answers N (default 302) with Location: URL
  /chain/N/PATH              redirects to /chain/N-1/PATH ... and /chain/0/PATH
                             to /PATH: N redirects in all
  /stall[?seconds=S&first=N] sends 200 headers announcing 100 bytes and the
                             first N of them (default 0), then waits S
                             seconds (default 30) before the rest
  /trickle[?every=S]         sends 200 headers announcing a million bytes,
                             then one byte every S seconds (default 0.5)
                             for up to the server's lifetime
  /count/N/PATH[?status=C]   the first N requests of this exact path answer
                             C (default 404); the next ones serve /PATH
  /bytes/N[?chunked=1]       N bytes "0123456789" repeated; chunked without
                             a length with chunked=1
  /announce/N                announces a body of N bytes, sends none, closes
  POST /echo                 answers 200 with the request body
  POST /content-type         answers 200 with the request's Content-Type
  POST /status/CODE[?body=T] reads the body, answers as GET /status/CODE
  anything else              the file PATH under --root (404 when there is
                             none, or when the path leaves the root)
Every reply but /stall, /trickle and /announce has a Content-Length and is sent as
HTTP/1.1 with keep-alive.
"""

import argparse
import http.server
import os
import ssl
import sys
import threading
import time
import urllib.parse

PATTERN = b"0123456789"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "cblxml-test"
    sys_version = ""

    def log_message(self, format, *args):  # quiet: tests read only the port
        pass

    def setup(self):
        # The TLS handshake runs here, in the request's own thread, so that
        # a client that never completes it holds up no other client.
        if isinstance(self.request, ssl.SSLSocket):
            self.request.do_handshake()
        super().setup()

    # ---- helpers ----------------------------------------------------------
    def reply(self, code, body=b"", headers=()):
        self.send_response(code)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def request_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def serve_file(self, path):
        root = self.server.root
        if root is None:
            return self.reply(404, b"no root\n")
        full = os.path.realpath(os.path.join(root, urllib.parse.unquote(path).lstrip("/")))
        if not (full == root or full.startswith(root + os.sep)) or not os.path.isfile(full):
            return self.reply(404, b"not found\n")
        with open(full, "rb") as handle:
            self.reply(200, handle.read())

    def status_reply(self, parts, query):
        try:
            code = int(parts[1])
        except (IndexError, ValueError):
            return self.reply(400, b"bad status\n")
        default = ("status %d\n" % code).encode()
        body = query["body"][0].encode() if "body" in query else default
        self.reply(code, body)

    # ---- routes -----------------------------------------------------------
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        parts = url.path.split("/")[1:]
        route = parts[0] if parts else ""
        if route == "status":
            return self.status_reply(parts, query)
        if route == "redirect":
            code = int(query.get("code", ["302"])[0])
            return self.reply(code, b"", [("Location", query.get("to", ["/"])[0])])
        if route == "chain" and len(parts) >= 2 and parts[1].isdigit():
            left = int(parts[1])
            rest = "/".join(parts[2:])
            target = "/%s" % rest if left == 0 else "/chain/%d/%s" % (left - 1, rest)
            return self.reply(302, b"", [("Location", target)])
        if route == "stall":
            seconds = float(query.get("seconds", ["30"])[0])
            first = min(int(query.get("first", ["0"])[0]), 100)
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"x" * first)
            self.wfile.flush()
            time.sleep(seconds)
            self.wfile.write(b"x" * (100 - first))
            return None
        if route == "trickle":
            every = float(query.get("every", ["0.5"])[0])
            self.send_response(200)
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            self.wfile.flush()
            for _ in range(1000000):
                time.sleep(every)
                self.wfile.write(b"<")
                self.wfile.flush()
            return None
        if route == "count" and len(parts) >= 3 and parts[1].isdigit():
            with self.server.lock:
                seen = self.server.counts.get(url.path, 0)
                self.server.counts[url.path] = seen + 1
            if seen < int(parts[1]):
                code = int(query.get("status", ["404"])[0])
                return self.reply(code, ("status %d\n" % code).encode())
            return self.serve_file("/".join(parts[2:]))
        if route == "bytes" and len(parts) == 2 and parts[1].isdigit():
            count = int(parts[1])
            body = (PATTERN * (count // len(PATTERN) + 1))[:count]
            if query.get("chunked", ["0"])[0] != "1":
                return self.reply(200, body)
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for start in range(0, count, 4096):
                piece = body[start:start + 4096]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
            return None
        if route == "announce" and len(parts) == 2 and parts[1].isdigit():
            self.send_response(200)
            self.send_header("Content-Length", parts[1])
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            return None
        return self.serve_file(url.path)

    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        parts = url.path.split("/")[1:]
        body = self.request_body()
        if parts and parts[0] == "echo":
            return self.reply(200, body)
        if parts and parts[0] == "content-type":
            return self.reply(200, self.headers.get("Content-Type", "").encode())
        if parts and parts[0] == "status":
            return self.status_reply(parts, query)
        return self.reply(404, b"not found\n")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a client that gave up (a time-out test) is not an error here


def main():
    parser = argparse.ArgumentParser(description="HTTP(S) test server on 127.0.0.1")
    parser.add_argument("--root", help="folder whose files are served by path")
    parser.add_argument("--cert", help="server certificate (PEM): serve HTTPS")
    parser.add_argument("--key", help="the certificate's private key (PEM)")
    parser.add_argument("--port-file", help="file that receives the port")
    parser.add_argument("--lifetime", type=float, default=900.0,
                        help="seconds after which the server exits (default 900)")
    options = parser.parse_args()
    if bool(options.cert) != bool(options.key):
        parser.error("--cert and --key go together")

    server = Server(("127.0.0.1", 0), Handler)
    server.root = os.path.realpath(options.root) if options.root else None
    server.counts = {}
    server.lock = threading.Lock()
    if options.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(options.cert, options.key)
        server.socket = context.wrap_socket(server.socket, server_side=True,
                                             do_handshake_on_connect=False)

    port = server.server_address[1]
    if options.port_file:
        aside = options.port_file + ".partial"
        with open(aside, "w") as handle:
            handle.write("%d\n" % port)
        os.replace(aside, options.port_file)
    sys.stdout.write("%d\n" % port)
    sys.stdout.flush()

    timer = threading.Timer(options.lifetime, lambda: os._exit(0))
    timer.daemon = True
    timer.start()
    server.serve_forever()


if __name__ == "__main__":
    main()
