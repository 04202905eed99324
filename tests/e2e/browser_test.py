#!/usr/bin/env python3
"""Opens generated pages in headless Chromium and checks what it made of them.

The pages come from render-log on the fixture log. Chromium parses them
(--dump-dom) and the DOM must show: the Shift_JIS text as the right
Japanese, every balloon as one table with its picture's alternative text,
vote, agree, play and page links with the intended targets, and no text
from the log turned into markup. A screenshot of the first page is left in
the given directory for a person to look at.
"""
import argparse
import html.parser
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import bmp  # noqa: E402
from headless import Failures, chromium, missing  # noqa: E402

class Dom(html.parser.HTMLParser):
    """Tables with the alternative texts of their pictures, links, element
    names and the visible text of a dumped page."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tables = []
        self.links = []
        self.elements = set()
        self.text = []
        self._in_table = 0

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.elements.add(tag)
        if tag == "table":
            self._in_table += 1
            self.tables.append({"summary": attrs.get("summary"), "alts": []})
        elif tag == "img" and self._in_table:
            self.tables[-1]["alts"].append(attrs.get("alt"))
        elif tag == "a":
            self.links.append(attrs.get("href"))

    def handle_endtag(self, tag):
        if tag == "table":
            self._in_table -= 1

    def handle_data(self, data):
        self.text.append(data)


def dump(url, profile):
    result = chromium(["--dump-dom", url], profile)
    if result.returncode != 0:
        raise RuntimeError("chromium failed: %r" % result.stderr[-2000:])
    dom = Dom()
    dom.feed(result.stdout.decode("utf-8"))
    return dom


def make_pictures(cache):
    """Pictures for the fixture's surfaces. The page names them in
    Shift_JIS; Chromium asks the file system in UTF-8 (Windows file systems
    are Unicode, so there one file serves both)."""
    colours = {0: (255, 150, 170), 10: (120, 150, 220), 3: (90, 200, 170), 4: (250, 120, 140),
               11: (100, 130, 210), 5: (240, 160, 90)}
    for ghost in ["さくら", "ゴ_litler_i_larger_&_double-c_スト"]:
        for n, colour in colours.items():
            name = "%s%d.bmp" % (ghost, n)
            bmp.write_bmp(os.path.join(cache, name), 48, 88, bmp.figure(colour))
            try:
                sjis = os.path.join(cache.encode(), name.encode("cp932"))
                shutil.copyfile(os.path.join(cache, name), sjis)
            except OSError:
                pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--render-log", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--screenshot-dir", required=True)
    args = parser.parse_args()
    if missing():
        return 1
    failures = Failures()
    check = failures.check

    with tempfile.TemporaryDirectory(prefix="sorvandel-browser-") as out:
        cache = os.path.join(out, "cache") + "/"
        os.makedirs(cache)
        make_pictures(cache)
        shutil.copyfile(os.path.join(args.data, "General-1.bmp"), os.path.join(cache, "General-1.bmp"))
        result = subprocess.run(
            [args.render_log, "--tagpat", os.path.join(args.data, "tagpat.txt"),
             "--metapat", os.path.join(args.data, "metapat.txt"), "--page-size", "3", "--cache-dir", cache,
             "--out", out + "/", os.path.join(HERE, "fixtures", "log.txt")],
            capture_output=True, timeout=120)
        if result.returncode != 0:
            print("FAIL: render-log:", result.stderr)
            return 1
        # Markup from the log is looked for before Chromium opens the page: a
        # <script> that ran could open a dialog that headless Chromium waits
        # on for ever (alert() does).
        with open(os.path.join(out, "long0.html"), "rb") as fh:
            raw = Dom()
            raw.feed(fh.read().decode("cp932", errors="replace"))
        hostile = sorted({"script", "b", "i"} & raw.elements)
        if hostile:
            print("FAIL: elements from the log in page 0:", hostile)
            return 1
        profile = os.path.join(out, "profile")
        try:
            page0 = dump("file://" + out + "/long0.html", profile)
            page1 = dump("file://" + out + "/long1.html", profile)
        except RuntimeError as e:
            print("FAIL:", e)
            return 1
        text0 = "".join(page0.text)

        # The Shift_JIS bytes decode to the right Japanese.
        for words in ["こんにちは、ユーザーさん。", "ゴースト:さくら/", "チャンネル:雑談", "同意数:1",
                      "せーの！", "……終わり。"]:
            check(words in text0, "text %r not on page 0" % words)

        # Every balloon is one table with its pictures' alternative texts.
        want_tables = [("\\0", ["さくら0"]), ("\\1", ["さくら10"]), ("\\0", ['ゴ<i>&"スト5']),
                       ("シンクロナイズドセッション", ["さくら3", "さくら3"]), ("\\0", ["さくら4"]),
                       ("\\1", ["さくら11"])]
        got_tables = [(t["summary"], t["alts"]) for t in page0.tables]
        check(got_tables == want_tables, "balloons %r" % got_tables)

        # Links: vote, agree and play twice per message, page links to the other pages.
        links = page0.links
        for mid in ["1001", "1002", "1003"]:
            check(links.count("http://vote." + mid) == 2, "vote link of %s" % mid)
            check(links.count("http://agree." + mid) == 2, "agree link of %s" % mid)
        play = ("http://vivodediduzavedivi/さくら,雑談,\\h\\s[0]こんにちは、ユーザーさん。"
                "\\w9\\u\\s[10]よう。\\e,")
        check(links.count(play) == 2, "play link of 1001")
        hostile_play = ('http://vivodediduzavedivi/ゴ<i>&"スト,<b>&amp;"ch",'
                        '\\h\\s[5]<script>alert(\'x\')</script> & \\"quoted\\"\\e,')
        check(links.count(hostile_play) == 2, "play link of 1002 keeps its text")
        check(all(links.count("file:///" + out + "/long%d.html" % n) >= 2 for n in (1, 2)),
              "page links of page 0: %r" % [l for l in links if l.startswith("file:")])
        check(any(l == "file:///" + out + "/long0.html" for l in page1.links), "page 1 links back to page 0")

        # Nothing from the log became markup.
        for tag in ["script", "b", "i"]:
            check(tag not in page0.elements, "a <%s> element came from the log" % tag)
        check('ゴースト:ゴ<i>&"スト/' in text0, "hostile ghost name shown as text")
        check('チャンネル:<b>&amp;"ch"' in text0, "hostile channel shown as text")
        check("‹script›alert(’x’)‹/script›" in text0.replace("\u2002", " ").replace(" ", ""),
              "hostile script shown as text")

        os.makedirs(args.screenshot_dir, exist_ok=True)
        shot = os.path.join(args.screenshot_dir, "long0.png")
        try:
            chromium(["--window-size=900,1400", "--screenshot=" + shot, "file://" + out + "/long0.html"], profile)
        except RuntimeError as e:
            failures.append(str(e))
        check(os.path.exists(shot), "no screenshot")
        print("screenshot:", shot)

    return failures.report()


if __name__ == "__main__":
    sys.exit(main())
