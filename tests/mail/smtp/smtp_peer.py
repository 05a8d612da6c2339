#!/usr/bin/python3
"""SMTP server for the mailsend tests, on loopback, built on aiosmtpd.

Prints "PORT <n>" when it listens and stops when its standard input closes. Every
message it accepts is written to OUT/msg-<n>.eml (the data as received, dot-stuffing
undone) with OUT/msg-<n>.env (sender, then one recipient per line); every AUTH attempt
that reaches the authenticator is appended to OUT/auth.log.
"""
import argparse
import os
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Recorder:
    def __init__(self, out):
        self.out = out
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.out, "msg-%d" % self.count)
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".env", "w") as f:
            f.write(envelope.mail_from + "\n")
            for rcpt in envelope.rcpt_tos:
                f.write(rcpt + "\n")
        os.rename(base + ".eml.part", base + ".eml")
        return "250 Message accepted"


class Authenticator:
    def __init__(self, out, user, password):
        self.out = out
        self.user = user.encode()
        self.password = password.encode()

    def __call__(self, server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and \
            auth_data.login == self.user and auth_data.password == self.password
        with open(os.path.join(self.out, "auth.log"), "a") as f:
            f.write("%s %s\n" % (mechanism, "ok" if ok else "refused"))
        # handled=False: the server itself answers a refusal with 535.
        return AuthResult(success=ok, handled=False)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", choices=["plain", "starttls", "implicit"], default="plain")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--auth", help="user:password")
    parser.add_argument("--auth-in-clear", action="store_true",
                        help="offer AUTH without TLS")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    context = None
    if args.mode != "plain":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    kwargs = {}
    if args.auth:
        user, password = args.auth.split(":", 1)
        kwargs["authenticator"] = Authenticator(args.out, user, password)
        kwargs["auth_require_tls"] = not args.auth_in_clear
    if args.mode == "starttls":
        kwargs["tls_context"] = context
        kwargs["require_starttls"] = True
    elif args.mode == "implicit":
        kwargs["ssl_context"] = context
        # The whole connection is TLS, which the server's STARTTLS bookkeeping does not see.
        kwargs["auth_require_tls"] = False
    else:
        kwargs["auth_require_tls"] = False if args.auth else True

    # The controller checks its own start by connecting to its port, so it needs a
    # concrete one: take a free port from the system.
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    controller = Controller(Recorder(args.out), hostname="127.0.0.1", port=port, **kwargs)
    controller.start()
    print("PORT %d" % port, flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
