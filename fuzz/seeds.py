#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets, made from the tests'
fixtures: the end-to-end log, the shipped pattern files and the cases of
the unit tests, one directory per target below OUTDIR.

usage: seeds.py ROOT OUTDIR
"""
import os
import struct
import sys


def sjis(text):
    return text.encode("cp932")


# The input of surface-key: surface (little-endian), selector, key, NUL and
# the picture's ghost name.
def surface_key(key, surface, sel, ghost):
    return struct.pack("<iB", surface, sel) + key + b"\0" + ghost


# A shared-memory view of `size` bytes (the text and its NUL by default):
# the declared size, the text, and the rest filled with `fill`.
def fmo_view(declared, text, size=None, fill=b"\0"):
    view = struct.pack("<i", declared) + text
    return view + fill * ((len(view) + 1 if size is None else size) - len(view))


def main():
    root, out = sys.argv[1], sys.argv[2]
    with open(os.path.join(root, "tests/e2e/fixtures/log.txt"), "rb") as f:
        log = f.read()
    with open(os.path.join(root, "data/tagpat.txt"), "rb") as f:
        tagpat = f.read()
    with open(os.path.join(root, "data/metapat.txt"), "rb") as f:
        metapat = f.read()
    with open(os.path.join(root, "tests/e2e/fixtures/hostile-log.txt"), "rb") as f:
        hostile = f.read()
    messages = [line.split(b"\t") for line in (log + hostile).split(b"\r\n") if line.count(b"\t") == 7]
    scripts = [m[7] for m in messages] + [
        b"\\URL[" * 8, b"\\n[" * 8, b"a\\", b"a\\\x82", sjis("ソ\\h饅\\u"), b"100%", b"\\\\h\\%x",
        b"\\s5\\e1", b"\\_s\\s[3]x\\_s\\h\\s[4]y", b"\\s[-1]\\n\\n\\nx",
    ]
    # The ghost host's lines of the ghost tests.
    ghost_texts = [
        sjis("s0.hwnd\x011234\r\ns0.name\x01さくら\r\ns0.keroname\x01うにゅう\r\n"), b"a.b.c\x01v\x01w\r\n",
        b"key\x01value", b"s0.name", b"a\x01b.c", b"a.x\x011\ra.y\x012\nb.z\x013\r\n",
        b"a.x\x011\r\n\r\na.y\x012", b"a.x\x011\r\na.y\x012\r\na.X\x013\r\na.y\x01\r\n",
        b"a.name\x01A\r\nb.name\x01B\r\nc.name\x01C\r\nb.keroname\x01K\r\n",
        sjis("x.name\x01A\r\ny.name\x01B\r\nz.name\x01A\r\nw.name\x01さくら\r\n"),
        b"s0.HWND\x01$1F\r\ns1.hwnd\x01  56\r\ns2.hwnd\x010x10\r\ns3.hwnd\x014294967296\r\n"
        b"\x83\x41.\x82\x60\x01one\r\n\x83\x61.\x82\x81\x01two\r\n"]

    seeds = {
        "tokenizer": scripts,
        "tokenizer-patterns": [tagpat + b"\0" + metapat + b"\0" + bytes([k]) + s
                               for k, s in enumerate(scripts)] +
                              [b"\\h\n\n!q\nbad\n\\u%b%D\0username\n%x\n%\0\0\\u[\\u[]12\\h\\q%x"],
        "match-pattern": [p + b"\0\0" + s for p, s in [
            (b"\\s[%D]", b"\\s[10]x"), (b"\\s%d", b"\\s12"), (b"\\n[%c]", b"\\n[half]"),
            (b"\\x%c", b"\\xab"), (b"\\u%b", b"\\u[a\\]b]c"), (b"\\u%b", sjis("\\u[ゾ]")),
            (b"%M%m%.", sjis("あa饅")), (b"%x%%%", b"%x%%"), (b"\\URL%b%b%b", b"\\URL[a][b][c")]],
        "log-pages": [bytes([k]) + log for k in range(16)] + [bytes([k]) + hostile for k in range(16)] +
                     [b"\0Result: OK\r\n\r\n\r\n20041314093015\t1\tch\tg\t1\t1\t1\t\\h"],
        "renderer": [m[3] + b"\t" + m[7] for m in messages] + [sjis("さくら\t") + s for s in scripts] +
                    [b"\x01" + tagpat + b"\0" + metapat + b"\0" + sjis("さくら\t") + s for s in scripts] +
                    [b"\x01\\x%c\n\\s%D\n\\h\n\\e\n!%.\0%c\0g\t\\h\\s5\\e1\\x\\q%a\\e"],
        "play-url": [sjis(u) for u in [
            "http://vivodediduzavedivi/さくら,雑談,\\h\\s0Hi\\e,", "http://vivodediduzavedivi/,,,",
            "http://vivodediduzavedivi/abc", "x/http://vivodediduzavedivi/g%2Cc,%0A,%00%G1%A",
            "http://vivodediduzavedivi/%82%B3%82%AD%82%E7,%8EG%92k,/h/s0Hi/e,"]] +
                    [m[3] + b"\t" + m[2] + b"\t" + m[7] for m in messages],
        "head-value": [b"Result: OK\r\nExtraMessage: done\r\nExtraTip:\r\n",
                       b"Result:NG\rExtraMessage:   a:b \n:x\nno colon\n Key: v\nA:1\nA:2",
                       sjis("Result: OK\r\nExtraTip: 投票しました\r\n")],
        "settings": [sjis("[General]\r\nRenderingMode=0\r\nSppDir=C:\\spp\\\r\nSurfaceCacheDir=\" c:\\c\\ \"\r\n"
                          "LUID=abc\r\n1PageCount=0x20\r\n[Form]\r\nTop=1\r\nLeft=-2\r\nWidth=$10\r\n"
                          "Height=351\r\n[HTML]\r\nFont=ＭＳ 明朝\r\n[Play]\r\nFMO=Sakura,Kero\r\nEnabled=1\r\n"),
                     b"[general]\nluid='x'\n[play]\nfmo=\n[Form]\nTop\n", b"\0[General]\r\n",
                     "\ufeff; \u00e9\r\n[General]\r\nLUID=あい\r\nSppDir=C:\\spp\\\r\n[HTML]\r\nFont=ＭＳ 明朝\r\n"
                     .encode("utf-8") + b"Bad=\xff\xe3\x81\r\n[Play]\nFMO=a,\xf0\x9f\x98\x80\n"],
        "url-encoder": [sjis(u) for u in [
            "C:/Program Files/viewer/cache/さくら0.bmp", "vivodediduzavedivi/さくら,雑談,\\h\\s0#1\\e,",
            "user@host:8080/a/b?c=d#e", "/network/share", "cache\\a?b[1]=c", "h:/x=y/z#w"]],
        "date-time": [bytes([7, 212, 12, 14, 12, 30, 15, 0]) + p for p in [
            b"yyyy/MM/dd", b"h:mm:ss tt", b"dddd, MMMM d, yy 'o''clock' g", sjis("tt h'時'mm'分'")]],
        "surface-key": [surface_key(k, n, sel, sjis(g)) for k, n, sel, g in [
            (b"12,*", 12, 7, "さくら"), (b"*,*", -5, 0, "Emily"), (b"0-9&20,0", 20, 0, "さくら"),
            (b"9-0,*", 5, 0, "x"), (b"5,01", 5, 1, ""), (b" 1 &\t3 ,*", 3, 0, "Emily"), (b"1 3,*", 3, 0, "a"),
            (b"+4,*", 4, 0, "b"), (b"1--3,*", 0, 0, "c"), (b"2147483647,*", 2147483647, 0, "d"),
            (b"1&&x,*", 1, 0, "e"), (b",*", 0, 0, "f"), (b"1,2,3", 1, 2, "g"), (b"12", 12, 1, "h"),
            (b"1&,*", 2, 0, "Emily"), (b"-2,*", -2, 0, "Emily"), (b"1-2-3,*", 5, 0, "i"), (b"$A,*", 10, 0, "j"),
            (b"2147483648,*", 0, 0, "k"), (b"0x1,*", 1, 0, "l"), (b"-,*", 0, 0, "m"), (b"abc,3", 1, 0, "n")]],
        "sakura-process": [fmo_view(len(t), t) for t in ghost_texts] + [
            fmo_view(11, b"0123456789A", 16), fmo_view(10, b"0123456789A", 16), fmo_view(100, b"ab\0cd", 16),
            fmo_view(0, b"", 8), fmo_view(-1, b"", 8), fmo_view(1000, b"abcd", 8, b"x"),
            fmo_view(1000, b"abcx", 9), b"\0\0\0"],
        "vote-reply": [sjis(r) for r in [
            "Result: Err\r\nExtraMessage: text\r\n", "Result: Err\r\nExtraTip: tip\r\n",
            "Result:Err\nExtraMessage:   投票済み\nExtraTip: 次は\n", "Result: OK\r\nExtraTip: thanks\r\n",
            "Result: OK\r\n", "Result: err\r\nExtraMessage: text\r\n", "",
            "<html><body>Internal Server Error</body></html>", "Result: OK\r\nResult: Err\r\n",
            "HTTP/1.1 404 Not Found"]],
    }
    for target, items in seeds.items():
        d = os.path.join(out, target)
        os.makedirs(d, exist_ok=True)
        for i, item in enumerate(items):
            with open(os.path.join(d, "seed-%03d" % i), "wb") as f:
                f.write(item)


if __name__ == "__main__":
    main()
