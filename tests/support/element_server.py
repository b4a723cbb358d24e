#!/usr/bin/env python3
"""A local HTTP server for the element download tests (python3's http.server,
so the answers do not come from the code under test).

Usage: element_server.py FOLDER
Listens on 127.0.0.1 at a free port, prints "PORT <n>" as its first line and
serves until its standard input closes (so that it ends with the test that
started it). Paths:
  /file/NAME            the file NAME of FOLDER, whole
  /cut/N/NAME           its first N bytes, with a Content-Length of N
  /gzip/NAME            gzip-compressed (Content-Encoding: gzip)
  /broken-gzip/NAME     Content-Encoding: gzip, the compressed bytes damaged
  /cut-gzip/NAME        Content-Encoding: gzip, the compressed stream cut short
  /gzip-zeros/N         Content-Encoding: gzip, N MB of zero bytes packed small
  /deflate/NAME         zlib-compressed (Content-Encoding: deflate)
  /encoded/CODING/NAME  NAME as it is, said to be in Content-Encoding CODING
  /endless              a body that never ends (no Content-Length)
  /trickle/NAME         NAME, one byte a second
  /silent               the request is read, nothing ever answered
anything else: 404.
"""
import gzip
import zlib
import http.server
import os
import socketserver
import sys
import threading
import time

FOLDER = sys.argv[1] if len(sys.argv) > 1 else "."


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def body_of(self, name):
        path = os.path.join(FOLDER, os.path.basename(name))
        with open(path, "rb") as f:
            return f.read()

    def send(self, body, encoding=None, length=None):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        parts = self.path.strip("/").split("/")
        try:
            kind = parts[0]
            if kind == "file":
                self.send(self.body_of(parts[1]))
            elif kind == "cut":
                self.send(self.body_of(parts[2])[: int(parts[1])])
            elif kind == "gzip":
                self.send(gzip.compress(self.body_of(parts[1])), "gzip")
            elif kind == "broken-gzip":
                packed = bytearray(gzip.compress(self.body_of(parts[1])))
                for i in range(20, min(len(packed) - 8, 60)):
                    packed[i] ^= 0x5A
                self.send(bytes(packed), "gzip")
            elif kind == "cut-gzip":
                packed = gzip.compress(self.body_of(parts[1]))
                self.send(packed[: len(packed) // 2], "gzip")
            elif kind == "deflate":
                self.send(zlib.compress(self.body_of(parts[1])), "deflate")
            elif kind == "encoded":
                self.send(self.body_of(parts[2]), parts[1])
            elif kind == "gzip-zeros":
                self.send(gzip.compress(bytes(int(parts[1]) * 1024 * 1024)), "gzip")
            elif kind == "endless":
                self.send_response(200)
                self.send_header("Content-Type", "text/plain")
                self.end_headers()
                chunk = b"X" * 68 + b"\r\n"
                chunk *= 1000
                while True:
                    self.wfile.write(chunk)
            elif kind == "trickle":
                body = self.body_of(parts[1])
                self.send_response(200)
                self.send_header("Content-Type", "text/plain")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                for i in range(len(body)):
                    self.wfile.write(body[i : i + 1])
                    self.wfile.flush()
                    time.sleep(1)
            elif kind == "silent":
                time.sleep(3600)
            else:
                raise FileNotFoundError(self.path)
        except (FileNotFoundError, IndexError, ValueError):
            self.send_error(404)
        except (BrokenPipeError, ConnectionResetError):
            pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    print("PORT", server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()  # until the test closes it
    os._exit(0)


if __name__ == "__main__":
    main()
