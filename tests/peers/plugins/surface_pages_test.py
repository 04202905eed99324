#!/usr/bin/env python3
"""End to end: surface pictures from a real plug-in in a rendered page.

surface-pages (the Windows build, under wine64) loads a plug-in directory
holding the test plug-in spp-draw-a.dll and renders a small log. Then:
- every surface the log names that the plug-in has is now a .bmp file in
  the surface cache, of the plug-in's size for that surface; a ghost named
  "COM" gets ordinary files, not the serial port;
- the page's image tags point at exactly those files (a surface no plug-in
  has points at a file that does not exist);
- headless Chromium shows each picture with its width and height.

The page names its pictures by Windows paths (file:///Z:\\...), which a
browser on Linux cannot open, so Chromium gets a copy of the page in which
each such path is the same file's Linux path, and a script that lists the
pictures it shows with their sizes.
"""
import argparse
import html
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "e2e"))
from headless import Failures, chromium, missing  # noqa: E402

# The copy of the page opens pictures beside it.
FILE_ACCESS = ["--allow-file-access-from-files"]

LOG = [
    # date-time, MID, channel, ghost, ..., script
    ("20041214093015", "2001", "雑談", "さくら", "\\h\\s[0]こんにちは。\\w9\\u\\s[10]よう。\\e"),
    ("20041214093520", "2002", "雑談", "COM", "\\h\\s[5]ポートではない。\\u\\s[150]絵のない面。\\e"),
    ("20041214100000", "2003", "雑談", "さくら", "\\_s\\s[3]せーの！\\_s\\h\\s[0]またね。\\e"),
]
# What the plug-in has: surfaces 0 to 99 of every ghost, 20 + n % 13 wide
# and 30 + n % 7 high.
HAVE = {("さくら", 0), ("さくら", 10), ("COM", 5), ("さくら", 3)}
MISSING = {("COM", 150)}

SHOW_SIZES = """<script>
window.addEventListener("load", function () {
  var lines = [];
  for (var i = 0; i < document.images.length; i++) {
    var img = document.images[i];
    lines.push([img.alt, img.naturalWidth, img.naturalHeight, img.width, img.height].join("|"));
  }
  var pre = document.createElement("pre");
  pre.id = "sizes";
  pre.textContent = lines.join("\\n");
  document.body.appendChild(pre);
});
</script>"""


def win_path(p):
    return "Z:" + p.replace("/", "\\")


def linux_path(p):
    assert p.startswith("Z:"), p
    return p[2:].replace("\\", "/")


def bmp_size(path):
    with open(path, "rb") as fh:
        head = fh.read(54)
    assert head[:2] == b"BM", path
    width, height = struct.unpack("<ii", head[18:26])
    bits, = struct.unpack("<H", head[28:30])
    return width, height, bits


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--plugins", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--screenshot-dir", required=True)
    parser.add_argument("--wine", nargs=2, required=True)
    args = parser.parse_args()
    if missing():
        return 1
    failures = Failures()
    check = failures.check

    with tempfile.TemporaryDirectory(prefix="sorvandel-surface-pages-") as top:
        plugins, cache, out = (os.path.join(top, d) for d in ("plugins", "cache", "out"))
        for d in (plugins, cache, out):
            os.makedirs(d)
        shutil.copyfile(os.path.join(args.plugins, "spp-draw-a.dll"), os.path.join(plugins, "spp-draw-a.dll"))
        log = os.path.join(top, "log.txt")
        with open(log, "wb") as fh:
            fh.write(("Result: OK\r\nCount: %d\r\n\r\n" % len(LOG)).encode("cp932"))
            for when, mid, channel, ghost, script in LOG:
                fh.write("\t".join([when, mid, channel, ghost, "1", "0", "0", script]).encode("cp932") + b"\r\n")

        cmd = args.wine + [args.program, win_path(plugins), win_path(cache) + "\\", win_path(out) + "\\",
                           win_path(os.path.join(args.data, "tagpat.txt")),
                           win_path(os.path.join(args.data, "metapat.txt")), win_path(log)]
        result = subprocess.run(cmd, capture_output=True, timeout=300)
        stdout = result.stdout.replace(b"\r\n", b"\n")
        if result.returncode != 0 or stdout != b"plugins: 1\nrecords: 3\npages: 1\n":
            print("FAIL: surface-pages (%d): %r %r" % (result.returncode, stdout, result.stderr))
            return 1

        # The cache holds the plug-in's pictures, and nothing else.
        written = sorted(os.listdir(cache))
        want = sorted("%s%d.bmp" % key for key in HAVE)
        check(written == want, "cache holds %r, not %r" % (written, want))
        for ghost, n in HAVE:
            path = os.path.join(cache, "%s%d.bmp" % (ghost, n))
            if os.path.exists(path):
                check(bmp_size(path) == (20 + n % 13, 30 + n % 7, 24), "size of %s" % path)

        # The image tags point at those files.
        page_bytes = open(os.path.join(out, "long0.html"), "rb").read()
        page = page_bytes.decode("cp932")
        tags = re.findall(r'<img src="file:///([^"]*)" alt="([^"]*)">', page)
        pointed = {}
        for src, alt in tags:
            pointed[html.unescape(alt)] = linux_path(src)
        for ghost, n in HAVE:
            path = pointed.get("%s%d" % (ghost, n))
            check(path == os.path.join(cache, "%s%d.bmp" % (ghost, n)), "tag of %s%d: %r" % (ghost, n, path))
        for ghost, n in MISSING:
            path = pointed.get("%s%d" % (ghost, n))
            check(path is not None and not os.path.exists(path), "tag of the missing %s%d: %r" % (ghost, n, path))

        # Chromium shows them at their sizes: a copy of the page with Linux
        # file URLs, beside the original.
        def to_linux(match):
            url = "file://" + urllib.parse.quote(linux_path(html.unescape(match.group(1))))
            return 'src="%s"' % url

        shown = re.sub(r'src="file:///(Z:[^"]*)"', to_linux, page)
        shown = shown.replace("</body>", SHOW_SIZES + "</body>") if "</body>" in shown else shown + SHOW_SIZES
        copy = os.path.join(out, "shown0.html")
        with open(copy, "wb") as fh:
            fh.write(shown.encode("cp932"))
        profile = os.path.join(top, "profile")
        dom = chromium(["--virtual-time-budget=5000", "--dump-dom", "file://" + copy], profile, FILE_ACCESS)
        match = re.search(r'<pre id="sizes">(.*?)</pre>', dom.stdout.decode("utf-8"), re.S)
        if not match:
            print("FAIL: Chromium listed no pictures: %r" % dom.stderr[-2000:])
            return 1
        sizes = {}
        for line in html.unescape(match.group(1)).splitlines():
            alt, natural_w, natural_h, w, h = line.split("|")
            sizes.setdefault(alt, set()).add((int(natural_w), int(natural_h), int(w), int(h)))
        for ghost, n in HAVE:
            size = (20 + n % 13, 30 + n % 7)
            check(sizes.get("%s%d" % (ghost, n)) == {size + size}, "%s%d shown as %r" % (ghost, n, sizes.get("%s%d" % (ghost, n))))
        for ghost, n in MISSING:
            got = sizes.get("%s%d" % (ghost, n), set())
            check(all(s[0] == 0 for s in got) and got, "missing %s%d shown as %r" % (ghost, n, got))

        os.makedirs(args.screenshot_dir, exist_ok=True)
        shot = os.path.join(args.screenshot_dir, "surface-pages.png")
        chromium(["--window-size=900,900", "--screenshot=" + shot, "file://" + copy], profile, FILE_ACCESS)
        print("screenshot:", shot)

    return failures.report()


if __name__ == "__main__":
    sys.exit(main())
