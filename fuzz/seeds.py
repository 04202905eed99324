#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets, made from the tests'
fixtures: the end-to-end log, the shipped pattern files and the cases of
the unit tests, one directory per target below OUTDIR.

usage: seeds.py ROOT OUTDIR
"""
import os
import sys


def sjis(text):
    return text.encode("cp932")


def main():
    root, out = sys.argv[1], sys.argv[2]
    with open(os.path.join(root, "tests/e2e/fixtures/log.txt"), "rb") as f:
        log = f.read()
    with open(os.path.join(root, "data/tagpat.txt"), "rb") as f:
        tagpat = f.read()
    with open(os.path.join(root, "data/metapat.txt"), "rb") as f:
        metapat = f.read()
    messages = [line.split(b"\t") for line in log.split(b"\r\n")[3:] if line]
    scripts = [m[7] for m in messages] + [
        b"\\URL[" * 8, b"\\n[" * 8, b"a\\", b"a\\\x82", sjis("ソ\\h饅\\u"), b"100%", b"\\\\h\\%x",
        b"\\s5\\e1", b"\\_s\\s[3]x\\_s\\h\\s[4]y", b"\\s[-1]\\n\\n\\nx",
    ]

    seeds = {
        "tokenizer": scripts,
        "tokenizer-patterns": [tagpat + b"\0" + metapat + b"\0" + bytes([k]) + s
                               for k, s in enumerate(scripts)] +
                              [b"\\h\n\n!q\nbad\n\\u%b%D\0username\n%x\n%\0\0\\u[\\u[]12\\h\\q%x"],
        "match-pattern": [p + b"\0\0" + s for p, s in [
            (b"\\s[%D]", b"\\s[10]x"), (b"\\s%d", b"\\s12"), (b"\\n[%c]", b"\\n[half]"),
            (b"\\x%c", b"\\xab"), (b"\\u%b", b"\\u[a\\]b]c"), (b"\\u%b", sjis("\\u[ゾ]")),
            (b"%M%m%.", sjis("あa饅")), (b"%x%%%", b"%x%%"), (b"\\URL%b%b%b", b"\\URL[a][b][c")]],
        "log-pages": [bytes([k]) + log for k in range(16)] +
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
                     b"[general]\nluid='x'\n[play]\nfmo=\n[Form]\nTop\n", b"\0[General]\r\n"],
        "url-encoder": [sjis(u) for u in [
            "C:/Program Files/viewer/cache/さくら0.bmp", "vivodediduzavedivi/さくら,雑談,\\h\\s0#1\\e,",
            "user@host:8080/a/b?c=d#e", "/network/share", "cache\\a?b[1]=c", "h:/x=y/z#w"]],
        "date-time": [bytes([7, 212, 12, 14, 12, 30, 15, 0]) + p for p in [
            b"yyyy/MM/dd", b"h:mm:ss tt", b"dddd, MMMM d, yy 'o''clock' g", sjis("tt h'時'mm'分'")]],
    }
    for target, items in seeds.items():
        d = os.path.join(out, target)
        os.makedirs(d, exist_ok=True)
        for i, item in enumerate(items):
            with open(os.path.join(d, "seed-%03d" % i), "wb") as f:
                f.write(item)


if __name__ == "__main__":
    main()
