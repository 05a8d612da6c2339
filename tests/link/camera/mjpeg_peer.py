#!/usr/bin/python3
"""MJPEG camera for the camera tests, on loopback.

Prints "PORT <n>" when it listens and stops when its standard input closes. GET of any
path answers a multipart/x-mixed-replace stream of the JPEG file --frame, ten frames a
second; the file is read again for every frame, so a test that replaces it (by a rename)
changes the picture the camera sends. With --frames N the camera sends N frames, then drops the stream and stops
listening (a camera that stops); without it the stream goes on.
"""
import argparse
import http.server
import socketserver
import sys
import threading
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--frame", required=True)
    parser.add_argument("--frames", type=int, default=0)
    args = parser.parse_args()
    def read_frame():
        with open(args.frame, "rb") as f:
            return f.read()

    sent = [0]
    stopped = threading.Event()

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            self.send_response(200)
            self.send_header("Content-Type", "multipart/x-mixed-replace; boundary=frame")
            self.end_headers()
            try:
                while not stopped.is_set():
                    jpeg = read_frame()
                    self.wfile.write(b"--frame\r\nContent-Type: image/jpeg\r\nContent-Length: %d\r\n\r\n"
                                     % len(jpeg))
                    self.wfile.write(jpeg + b"\r\n")
                    self.wfile.flush()
                    sent[0] += 1
                    if args.frames and sent[0] >= args.frames:
                        stopped.set()
                        break
                    time.sleep(0.1)
            except (BrokenPipeError, ConnectionResetError):
                pass

        def log_message(self, *unused):
            pass

    class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
        daemon_threads = True

    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()

    def stop_listening():
        stopped.wait()
        server.shutdown()
        server.server_close()

    threading.Thread(target=stop_listening, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    sys.stdin.read()
    stopped.set()


if __name__ == "__main__":
    main()
