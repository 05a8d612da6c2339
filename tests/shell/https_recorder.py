#!/usr/bin/python3
"""HTTPS server for the notification tests, on loopback.

Prints "PORT <n>" when it listens and stops when its standard input closes. Every POST
is answered with --status and --reply; its body is written to OUT/post-<n>.body, its
form fields as the form decoder reads them to OUT/post-<n>.json (a list of [name, value]
pairs), and its path, Authorization and Content-Type to OUT/post-<n>.headers.
"""
import argparse
import http.server
import json
import os
import ssl
import sys
import threading
import urllib.parse


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--status", type=int, default=200)
    parser.add_argument("--reply", default="ok")
    args = parser.parse_args()
    count = [0]
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length)
            with lock:
                count[0] += 1
                base = os.path.join(args.out, "post-%d" % count[0])
            with open(base + ".headers", "w") as f:
                f.write("%s\n%s\n%s\n" % (self.path, self.headers.get("Authorization", ""),
                                          self.headers.get("Content-Type", "")))
            fields = urllib.parse.parse_qsl(body.decode("utf-8", "replace"), keep_blank_values=True)
            with open(base + ".json", "w") as f:
                json.dump(fields, f)
            with open(base + ".body.part", "wb") as f:
                f.write(body)
            os.rename(base + ".body.part", base + ".body")
            reply = args.reply.encode()
            self.send_response(args.status)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(reply)))
            self.end_headers()
            self.wfile.write(reply)

        def log_message(self, *unused):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    print("PORT %d" % server.server_address[1], flush=True)
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
