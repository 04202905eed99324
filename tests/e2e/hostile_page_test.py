#!/usr/bin/env python3
"""Opens the pages of a hostile log in headless Chromium: no markup from the log.

render-log writes the pages of fixtures/hostile-log.txt, whose ghost names,
channels, header values, scripts and links try to smuggle elements and
event handlers into a page (their handlers would change the page's title).
Chromium parses every page (--dump-dom) and the DOM must hold only the
elements and attributes that the page template and the renderer write, no
"on..." attribute anywhere, and the page's own title.
"""
import argparse
import html.parser
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from headless import Failures, chromium, missing  # noqa: E402

ALLOWED = {
    "html": {"lang"}, "head": set(), "meta": {"http-equiv", "content"}, "title": set(),
    "style": {"type"}, "body": set(), "hr": set(), "div": {"align"}, "br": set(), "a": {"href"},
    "table": {"border", "summary"}, "tbody": set(), "tr": {"bgcolor"}, "td": {"width"},
    "img": {"src", "alt"},
}


class Dom(html.parser.HTMLParser):
    """The elements with their attributes, and the title, of a dumped page."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags = []
        self.title = []
        self._in_title = False

    def handle_starttag(self, tag, attrs):
        self.tags.append((tag, [name for name, _ in attrs]))
        self._in_title = tag == "title"

    def handle_endtag(self, tag):
        self._in_title = False

    def handle_data(self, data):
        if self._in_title:
            self.title.append(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--render-log", required=True)
    parser.add_argument("--data", required=True)
    args = parser.parse_args()
    if missing():
        return 1
    failures = Failures()
    check = failures.check
    with tempfile.TemporaryDirectory(prefix="sorvandel-hostile-") as out:
        # No picture exists: every img fails to load, so an onerror would run.
        cache = "C:\\v\\cache\\"
        for edition, mode in [("ie", "emulation"), ("mozilla", "left")]:
            pages = os.path.join(out, edition) + "/"
            os.makedirs(pages)
            result = subprocess.run(
                [args.render_log, "--tagpat", os.path.join(args.data, "tagpat.txt"),
                 "--metapat", os.path.join(args.data, "metapat.txt"), "--page-size", "3",
                 "--edition", edition, "--mode", mode, "--cache-dir", cache, "--out", pages,
                 os.path.join(HERE, "fixtures", "hostile-log.txt")],
                capture_output=True, timeout=120)
            if result.returncode != 0:
                print("FAIL: render-log:", result.stderr)
                return 1
            names = sorted(f for f in os.listdir(pages) if f.endswith(".html"))
            check(len(names) == 4, "%s: pages %s" % (edition, names))
            for name in names:
                where = "%s %s" % (edition, name)
                try:
                    dumped = chromium(["--dump-dom", "file://" + pages + name], os.path.join(out, "profile"))
                except RuntimeError as e:
                    check(False, "%s: %s" % (where, e))
                    continue
                check(dumped.returncode == 0, "%s: chromium failed: %r" % (where, dumped.stderr[-2000:]))
                dom = Dom()
                dom.feed(dumped.stdout.decode("utf-8"))
                check(len(dom.tags) > 20, "%s: only %d elements" % (where, len(dom.tags)))
                for tag, attrs in dom.tags:
                    check(tag in ALLOWED, "%s: element <%s> from the log" % (where, tag))
                    for attr in attrs:
                        check(not attr.startswith("on"), "%s: live handler %s on <%s>" % (where, attr, tag))
                        check(attr in ALLOWED.get(tag, set()), "%s: attribute %s on <%s>" % (where, attr, tag))
                check("".join(dom.title) == "Velmoria",
                      "%s: a handler ran: the title is %r" % (where, "".join(dom.title)))
    return failures.report()


if __name__ == "__main__":
    sys.exit(main())
