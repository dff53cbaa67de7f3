#!/usr/bin/python3
"""A mail server on loopback for the tests, on a port the system chooses.

Prints "PORT <n>" once it listens, stores every message it accepts in the output folder as <n>.json
(sender, recipients, decoded subject and body, whether the client logged in and over TLS), records
each login attempt in auth_attempts, and ends when its standard input closes.

Options: --login USER:PASSWORD (a login is required), --tls DIR (STARTTLS is required; a self-signed
certificate for 127.0.0.1 is written to DIR/cert.pem), --refuse TEXT (every recipient is refused with
550 and the text).
"""

import argparse
import asyncio
import email
import email.policy
import json
import os
import ssl
import subprocess
import sys
import threading

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def make_certificate(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    if not os.path.exists(cert):
        subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
             "-days", "2", "-subj", "/CN=localhost",
             "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"],
            check=True, capture_output=True)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


class Handler:
    def __init__(self, out, refuse):
        self.out = out
        self.refuse = refuse
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse:
            return "550 " + self.refuse
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        message = email.message_from_bytes(envelope.content, policy=email.policy.default)
        part = message.get_body(("html", "plain")) or message
        record = {
            "from": envelope.mail_from,
            "to": envelope.rcpt_tos,
            "subject": str(message["subject"]),
            "to_header": str(message["to"]),
            "content_type": message.get_content_type(),
            "body": part.get_content(),
            "authenticated": bool(session.authenticated),
            "tls": session.ssl is not None,
        }
        self.count += 1
        path = os.path.join(self.out, "%d.json" % self.count)
        with open(path + ".part", "w", encoding="utf-8") as f:
            json.dump(record, f, ensure_ascii=False)
        os.replace(path + ".part", path)
        return "250 Message accepted"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--login")
    parser.add_argument("--tls")
    parser.add_argument("--refuse")
    args = parser.parse_args()

    options = {"hostname": "localhost", "auth_require_tls": False}
    if args.login:
        user, password = args.login.split(":", 1)

        def authenticator(server, session, envelope, mechanism, auth_data):
            # A password that reached the server, in clear or not, is on record.
            with open(os.path.join(args.out, "auth_attempts"), "a") as f:
                f.write("%s tls=%s\n" % (mechanism, session.ssl is not None))
            ok = isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user \
                and auth_data.password.decode() == password
            return AuthResult(success=ok, handled=False)

        options.update(authenticator=authenticator, auth_required=True)
    if args.tls:
        options.update(tls_context=make_certificate(args.tls), require_starttls=True,
                       auth_require_tls=True)

    handler = Handler(args.out, args.refuse)
    loop = asyncio.new_event_loop()
    server = loop.run_until_complete(
        loop.create_server(lambda: SMTP(handler, **options), "127.0.0.1", 0))
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)

    def wait_for_stdin():
        sys.stdin.read()
        loop.call_soon_threadsafe(loop.stop)

    threading.Thread(target=wait_for_stdin, daemon=True).start()
    loop.run_forever()
    server.close()


if __name__ == "__main__":
    main()
