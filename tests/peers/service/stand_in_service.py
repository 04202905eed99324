#!/usr/bin/env python3
"""A stand-in for the Nuvelo service: its log CGI and its vote CGI over HTTP.

Started by a test with a work directory of its own. It listens on a loopback
address only (a random 127.x.y.z unless one is given), on a free port or the
one asked for, and then writes "<address> <port>" to <dir>/ready. Every
request is recorded, exactly as it arrived, in <dir>/request-<n>.raw (n from
1, in order of arrival); a vote request's body is also written
percent-decoded to <dir>/request-<n>.decoded.

How it answers is read from <dir>/answer at every request (the --answer
value when that file is missing):
  normal       fetchlog.cgi: the fixture log's messages of the asked span;
               nuvelo2.cgi: "Result: OK" and a tip naming the vote
  tip          "Result: OK" with an "ExtraTip"
  err-message  "Result: Err" with an "ExtraMessage"
  err          "Result: Err" alone
  err-tip      "Result: Err" with an "ExtraTip" and no "ExtraMessage"
  html         a body that is not key-and-value
  empty        an empty body
  404, 500     that status
  redirect     302 to another path of this server
  silent       reads the request and never answers
  delay        waits a second, then answers as normal
  big          5000 bytes in pieces of 500, 500, 500, 600 and 2900
Hostile answers, each made from the normal one:
  cut          declares the whole body's length, sends the first half, closes
  huge-length  the whole body with "Content-Length: 99999999999", then closes
  chunked      the whole body in chunks of 100 bytes and the last chunk
  chunked-cut  the same without the last chunk, then closes
  trickle      the whole reply, headers and all, a byte every 0.1 s
  huge-header  2,000 header lines more before the body (70 KB)
  length TEXT  the whole body with "Content-Length: TEXT" in place of its
               length (TEXT as written, blanks kept), then closes
  length-cut TEXT  the same with only the first half of the body
With --closed it binds its address and port but does not listen, so that a
connection there is refused.

The span "recent" counts back from the fixture's newest message. With
--shift-to-now every post time is moved by the same amount so that the
newest message was posted a minute ago; "recent" then counts back from now,
as the real service does.

It never outlives its test: it exits when <dir>/alive is removed, when its
parent process changes, or after --lifetime seconds.
"""

import argparse
import os
import random
import socket
import socketserver
import sys
import threading
import time
from datetime import datetime, timedelta
from urllib.parse import parse_qs

ENCODING = "cp932"


def sjis(text):
    return text.encode(ENCODING)


class Fixture:
    """The messages of a fixture log, with their post times."""

    def __init__(self, path, shift_to_now=False):
        with open(path, "rb") as f:
            lines = f.read().split(b"\r\n")
        self.messages = []
        for line in lines[3:]:
            if line:
                self.messages.append((datetime.strptime(line[:14].decode("ascii"), "%Y%m%d%H%M%S"), line))
        # The span "recent" counts back from the newest message.
        self.now = max(t for t, _ in self.messages)
        if shift_to_now:
            now = datetime.now().replace(microsecond=0)
            shift = now - timedelta(minutes=1) - self.now
            self.messages = [(t + shift, (t + shift).strftime("%Y%m%d%H%M%S").encode("ascii") + line[14:])
                             for t, line in self.messages]
            self.now = now

    def select(self, query):
        q = parse_qs(query, keep_blank_values=True)
        if "recent" in q:
            minutes = int(q["recent"][0])
            since = self.now - timedelta(minutes=minutes)
            return [line for t, line in self.messages if since < t <= self.now]
        lo = datetime(int(q["year_lo"][0]), int(q["month_lo"][0]), int(q["day_lo"][0])).date()
        hi = datetime(int(q["year_hi"][0]), int(q["month_hi"][0]), int(q["day_hi"][0])).date()
        return [line for t, line in self.messages if lo <= t.date() <= hi]


def percent_decode(body):
    out = bytearray()
    i = 0
    while i < len(body):
        if body[i:i + 1] == b"%" and i + 3 <= len(body):
            try:
                out.append(int(body[i + 1:i + 3], 16))
                i += 3
                continue
            except ValueError:
                pass
        out += body[i:i + 1]
        i += 1
    return bytes(out)


def key_values(text):
    values = {}
    for line in text.split(b"\r\n"):
        key, sep, value = line.partition(b":")
        if sep and key and key not in values:
            values[key] = value.lstrip(b" ")
    return values


def reply(status, body=b"", extra=b""):
    reasons = {200: "OK", 302: "Found", 404: "Not Found", 500: "Internal Server Error"}
    head = "HTTP/1.1 %d %s\r\n" % (status, reasons[status])
    head += "Content-Type: text/plain\r\nContent-Length: %d\r\nConnection: close\r\n" % len(body)
    return head.encode("ascii") + extra + b"\r\n" + body


def without_length(head):
    return b"".join(line + b"\r\n" for line in head.split(b"\r\n")
                    if line and not line.lower().startswith(b"content-length:"))


def chunks(body):
    return b"".join(b"%x\r\n" % len(body[i:i + 100]) + body[i:i + 100] + b"\r\n" for i in range(0, len(body), 100))


def send_trickle(sock, data):
    for i in range(len(data)):
        try:
            sock.sendall(data[i:i + 1])
        except OSError:
            return
        time.sleep(0.1)


# The hostile answers: each gets the socket, the normal answer's header
# lines (each ending in CR LF) and its body. The connection closes when the
# handler returns.
HOSTILE = {
    "cut": lambda sock, head, body: sock.sendall(head + b"\r\n" + body[:len(body) // 2]),
    "huge-length": lambda sock, head, body: sock.sendall(
        without_length(head) + b"Content-Length: 99999999999\r\n\r\n" + body),
    "chunked": lambda sock, head, body: sock.sendall(
        without_length(head) + b"Transfer-Encoding: chunked\r\n\r\n" + chunks(body) + b"0\r\n\r\n"),
    "chunked-cut": lambda sock, head, body: sock.sendall(
        without_length(head) + b"Transfer-Encoding: chunked\r\n\r\n" + chunks(body)),
    "trickle": lambda sock, head, body: send_trickle(sock, head + b"\r\n" + body),
    "huge-header": lambda sock, head, body: sock.sendall(
        head + b"".join(b"X-Filler-%d: %s\r\n" % (i, b"f" * 20) for i in range(2000)) + b"\r\n" + body),
}


def send_length(sock, head, body, text, cut):
    """The answer with a Content-Length of the given text."""
    sent = body[:len(body) // 2] if cut else body
    sock.sendall(without_length(head) + b"Content-Length: " + text.encode("latin-1") + b"\r\n\r\n" + sent)


class Handler(socketserver.BaseRequestHandler):
    def read_request(self):
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = self.request.recv(65536)
            if not chunk:
                return None
            data += chunk
        head, _, body = data.partition(b"\r\n\r\n")
        length = 0
        for line in head.split(b"\r\n")[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value.strip())
        while len(body) < length:
            chunk = self.request.recv(65536)
            if not chunk:
                break
            body += chunk
        return head, body

    def handle(self):
        got = self.read_request()
        if got is None:
            return
        head, body = got
        server = self.server
        server.record(head + b"\r\n\r\n" + body)
        target = head.split(b"\r\n")[0].split(b" ")[1]
        path, _, query = target.partition(b"?")
        decoded = percent_decode(body) if path == b"/nuvelo2.cgi" else None

        answer = server.answer()
        if answer == "silent":
            # Held open until the client gives up or the server exits.
            while self.request.recv(65536):
                pass
            return
        if answer == "delay":
            time.sleep(1)
            answer = "normal"
        if answer == "big":
            body = bytes(ord("a") + i % 26 for i in range(5000))
            whole = reply(200, body)
            head_len = len(whole) - len(body)
            self.request.sendall(whole[:head_len])
            at = 0
            for size in (500, 500, 500, 600, 2900):
                self.request.sendall(body[at:at + size])
                at += size
                time.sleep(0.15)
            return
        kind, _, length = answer.partition(" ")
        if answer in HOSTILE or kind in ("length", "length-cut"):
            whole = self.answer_bytes("normal", path, query, decoded)
            head, _, body = whole.partition(b"\r\n\r\n")
            if answer in HOSTILE:
                HOSTILE[answer](self.request, head + b"\r\n", body)
            else:
                send_length(self.request, head + b"\r\n", body, length, kind == "length-cut")
            return
        self.request.sendall(self.answer_bytes(answer, path, query, decoded))

    def answer_bytes(self, answer, path, query, decoded):
        tip = sjis("ExtraTip: また来てね\r\n")
        fixed = {
            "tip": b"Result: OK\r\n" + tip,
            "err-message": b"Result: Err\r\n" + sjis("ExtraMessage: 既に投票済みです\r\n"),
            "err": b"Result: Err\r\n",
            "err-tip": b"Result: Err\r\n" + tip,
            "html": b"<html><body>Internal</body></html>",
            "empty": b"",
        }
        if answer in fixed:
            return reply(200, fixed[answer])
        if answer in ("404", "500"):
            return reply(int(answer), b"<html>error</html>")
        if answer == "redirect":
            location = "Location: http://%s:%d/moved\r\n" % self.server.server_address
            return reply(302, b"", location.encode("ascii"))
        if path == b"/fetchlog.cgi":
            try:
                lines = self.server.fixture.select(query.decode("ascii"))
            except (KeyError, ValueError):
                return reply(200, sjis("Result: Err\r\nExtraMessage: 条件が不正です\r\n"))
            text = b"Result: OK\r\nCount: %d\r\n\r\n" % len(lines) + b"".join(line + b"\r\n" for line in lines)
            return reply(200, text)
        if path == b"/nuvelo2.cgi":
            v = key_values(decoded)
            if v.get(b"Command") == b"voteMessage" and v.get(b"LUID") and v.get(b"MID"):
                return reply(200, b"Result: OK\r\nExtraTip: " + v.get(b"VoteType", b"") + b" " + v[b"MID"] +
                             sjis(" を受け付けました\r\n"))
            return reply(200, sjis("Result: Err\r\nExtraMessage: 要求が不正です\r\n"))
        return reply(404, b"")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = False

    def __init__(self, address, args):
        self.dir = args.dir
        self.default_answer = args.answer
        self.fixture = Fixture(args.fixture, args.shift_to_now)
        self.count = 0
        self.lock = threading.Lock()
        super().__init__(address, Handler, bind_and_activate=False)

    def answer(self):
        try:
            with open(os.path.join(self.dir, "answer"), newline="") as f:
                answer = f.read()
        except OSError:
            answer = self.default_answer
        # A length's text is taken as written, blanks and all.
        if answer.split(" ", 1)[0] in ("length", "length-cut"):
            return answer
        return answer.strip() or self.default_answer

    def write(self, n, kind, data):
        path = os.path.join(self.dir, "request-%d.%s" % (n, kind))
        with open(path + ".tmp", "wb") as f:
            f.write(data)
        os.replace(path + ".tmp", path)

    def record(self, raw):
        with self.lock:
            self.count += 1
            n = self.count
        # The decoded body is written before the raw request, so that a test
        # that has seen the raw one finds both.
        if raw.split(b" ", 2)[1].startswith(b"/nuvelo2.cgi"):
            self.write(n, "decoded", percent_decode(raw.partition(b"\r\n\r\n")[2]))
        self.write(n, "raw", raw)


def bind(args):
    """Binds a loopback address, retrying other random ones when taken."""
    for attempt in range(50):
        address = args.address or "127.%d.%d.%d" % (random.randint(64, 254), random.randint(0, 255),
                                                   random.randint(1, 254))
        if not address.startswith("127."):
            sys.exit("stand-in service: loopback addresses only")
        server = Server((address, args.port), args)
        try:
            server.server_bind()
            return server
        except OSError:
            server.server_close()
            if args.address:
                raise
    sys.exit("stand-in service: no free loopback address")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--dir", required=True)
    p.add_argument("--address", default="")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--answer", default="normal")
    p.add_argument("--fixture", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures",
                                                     "log.txt"))
    p.add_argument("--closed", action="store_true")
    p.add_argument("--shift-to-now", action="store_true")
    p.add_argument("--lifetime", type=float, default=120)
    args = p.parse_args()

    parent = os.getppid()
    alive = os.path.join(args.dir, "alive")
    server = bind(args)
    if not args.closed:
        server.server_activate()
        threading.Thread(target=server.serve_forever, daemon=True).start()
    host, port = server.server_address[:2]
    ready = os.path.join(args.dir, "ready")
    with open(ready + ".tmp", "w") as f:
        f.write("%s %d\n" % (host, port))
    os.replace(ready + ".tmp", ready)

    deadline = time.monotonic() + args.lifetime
    while os.path.exists(alive) and os.getppid() == parent and time.monotonic() < deadline:
        time.sleep(0.1)
    os._exit(0)


if __name__ == "__main__":
    main()
