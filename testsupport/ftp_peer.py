#!/usr/bin/env python3
"""The head office's FTP server in tests, on 127.0.0.1 and a free port.

Prints "PORT <n>" once it listens, then one line per event the tests wait on ("STORED <name>",
"HUNG", "IGNORED <command>"). Modes:
  plain     pyftpdlib as it ships (its NLST refuses a mask with 550)
  glob      NLST takes a "*"/"?" mask, as many head-office servers do
  trail     as glob, and every listed name carries a trailing blank or CR (--trail " " or "\\r")
  hang      as plain, but after the first upload no command gets an answer
  garbage   a hand-written server whose replies are not FTP
  cut       a hand-written server that cuts its reply to the listing and closes
  oversized a hand-written server whose listing has one line of 100 000 characters
--throttle N limits the data connections to N bytes a second.
"""

import argparse
import fnmatch
import os
import socket
import sys
import threading


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def pyftpdlib_server(args):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
    from pyftpdlib.servers import FTPServer

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    state = {"hung": False}

    class Handler(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            if state["hung"]:
                say("IGNORED " + cmd)
                return
            super().pre_process_command(line, cmd, arg)

        def on_file_received(self, file):
            say("STORED " + os.path.basename(file))
            if args.mode == "hang":
                state["hung"] = True
                say("HUNG")

        def ftp_NLST(self, path):
            base = os.path.basename(path)
            if args.mode not in ("glob", "trail") or not any(c in base for c in "*?"):
                return super().ftp_NLST(path)
            folder = os.path.dirname(path)
            names = sorted(n for n in os.listdir(folder) if fnmatch.fnmatchcase(n, base))
            tail = args.trail if args.mode == "trail" else ""
            data = "".join(n + tail + "\r\n" for n in names).encode("utf8")
            self.push_dtp_data(data, cmd="NLST")
            return path

    Handler.authorizer = authorizer
    Handler.permit_foreign_addresses = True
    if args.throttle:
        ThrottledDTPHandler.read_limit = args.throttle
        ThrottledDTPHandler.write_limit = args.throttle
        Handler.dtp_handler = ThrottledDTPHandler
    server = FTPServer(("127.0.0.1", args.port), Handler)
    say("PORT %d" % server.address[1])
    server.serve_forever(handle_exit=False)


def raw_server(args):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", args.port))
    listener.listen(5)
    say("PORT %d" % listener.getsockname()[1])
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=raw_session, args=(conn, args.mode), daemon=True).start()


def raw_session(conn, mode):
    def send(text):
        conn.sendall(text.encode("latin-1"))

    try:
        if mode == "garbage":
            send("Hello, this is no FTP server\r\n")
            while conn.recv(4096):
                send("?? \x01\x02 what\r\n")
            return
        send("220 ready\r\n")
        data_listener = None
        reader = conn.makefile("rb")
        for raw in reader:
            line = raw.decode("latin-1").strip()
            cmd = line.split(" ")[0].upper()
            if cmd == "USER":
                send("331 password please\r\n")
            elif cmd == "PASS":
                send("230 logged in\r\n")
            elif cmd == "PWD":
                send('257 "/" is the current folder\r\n')
            elif cmd in ("CWD", "TYPE", "NOOP"):
                send("250 ok\r\n" if cmd == "CWD" else "200 ok\r\n")
            elif cmd == "EPSV":
                data_listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                data_listener.bind(("127.0.0.1", 0))
                data_listener.listen(1)
                send("229 Entering extended passive mode (|||%d|)\r\n" % data_listener.getsockname()[1])
            elif cmd == "PASV":
                data_listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                data_listener.bind(("127.0.0.1", 0))
                data_listener.listen(1)
                port = data_listener.getsockname()[1]
                send("227 Entering passive mode (127,0,0,1,%d,%d)\r\n" % (port // 256, port % 256))
            elif cmd in ("NLST", "LIST") and data_listener is not None:
                if mode == "cut":
                    send("150 Here comes the li")
                    conn.shutdown(socket.SHUT_RDWR)
                    return
                data, _ = data_listener.accept()
                send("150 listing\r\n")
                data.sendall(b"A_1#1.XML\r\n" + b"B" * 100000 + b".XML\r\nC_1#2.XML\r\n")
                data.close()
                send("226 done\r\n")
            elif cmd == "QUIT":
                send("221 bye\r\n")
                return
            else:
                send("502 not here\r\n")
    except OSError:
        pass
    finally:
        conn.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=".")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--user", default="plant")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--mode", default="plain")
    parser.add_argument("--trail", default=" ")
    parser.add_argument("--throttle", type=int, default=0)
    args = parser.parse_args()
    args.trail = args.trail.replace("\\r", "\r")
    if args.mode in ("garbage", "cut", "oversized"):
        raw_server(args)
    else:
        pyftpdlib_server(args)


if __name__ == "__main__":
    main()
