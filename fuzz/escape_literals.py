#!/usr/bin/env python3
"""Copies a C++ source with every non-ASCII character of its narrow string
and character literals written as Shift_JIS byte escapes.

The product builds turn the UTF-8 literals into Shift_JIS with GCC's
-fexec-charset=CP932. Clang, which the fuzz targets need for libFuzzer, has
no such option; compiled from these copies it gets the very same bytes.
Comments, wide and u8/u/U literals and everything else are copied as they
are.

usage: escape_literals.py INPUT OUTPUT
"""
import re
import sys

HEX = set("0123456789abcdefABCDEF")


def escape_body(body):
    out = []
    pending_hex = False  # the last thing written was a \x escape
    i = 0
    while i < len(body):
        ch = body[i]
        if ch == "\\":
            # An escape of the source stays as it is, with its next character.
            out.append(body[i:i + 2])
            pending_hex = body[i + 1:i + 2] in ("x", "X")
            i += 2
            if pending_hex:
                while i < len(body) and body[i] in HEX:
                    out.append(body[i])
                    i += 1
            continue
        if ord(ch) < 0x80:
            if pending_hex and ch in HEX:
                out.append('" "')  # end the escape before a hex digit
            out.append(ch)
            pending_hex = False
        else:
            out.append("".join("\\x%02X" % b for b in ch.encode("cp932")))
            pending_hex = True
        i += 1
    return "".join(out)


def convert(text):
    out = []
    i = 0
    n = len(text)
    while i < n:
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(text[i:end])
            i = end
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(text[i:end])
            i = end
            continue
        m = re.compile(r'(u8|u|U|L)?R"([^(\s]*)\(').match(text, i)
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = ")" + m.group(2) + '"'
            end = text.find(close, m.end())
            end = n if end < 0 else end + len(close)
            if m.group(1) is None and any(ord(c) >= 0x80 for c in text[i:end]):
                raise SystemExit("a raw string literal with non-ASCII text cannot be escaped")
            out.append(text[i:end])
            i = end
            continue
        ch = text[i]
        if ch in "\"'":
            if ch == "'" and i > 0 and text[i - 1].isalnum():
                out.append(ch)  # a digit separator
                i += 1
                continue
            prefix = re.compile(r"(u8|u|U|L)$").search(text[max(0, i - 2):i])
            j = i + 1
            while j < n and text[j] != ch:
                j += 2 if text[j] == "\\" else 1
            body = text[i + 1:j]
            if prefix and not (i - len(prefix.group(1)) > 0 and
                               (text[i - len(prefix.group(1)) - 1].isalnum() or
                                text[i - len(prefix.group(1)) - 1] == "_")):
                out.append(ch + body + ch)
            else:
                out.append(ch + escape_body(body) + ch)
            i = j + 1
            continue
        out.append(ch)
        i += 1
    return "".join(out)


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        text = f.read()
    converted = convert(text)
    with open(sys.argv[2], "w", encoding="utf-8", newline="") as f:
        f.write(converted)


if __name__ == "__main__":
    main()
