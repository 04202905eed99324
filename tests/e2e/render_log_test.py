#!/usr/bin/env python3
"""End-to-end test of the log-to-pages pipeline through render-log.

Renders the fixture log in both editions and compares every page file, byte
for byte, with the expected pages kept beside this script (the output
directory is written there as @DIR@). With --wine the Windows build of
render-log runs under wine64 and must write the very same pages.
Run with --update to rewrite the expected pages after a deliberate change.
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")
EXPECTED = os.path.join(HERE, "expected")

CASES = {
    # name: render-log options
    "ie-emulation": ["--edition", "ie", "--mode", "emulation", "--page-size", "3",
                     "--date-format", "yyyy/MM/dd", "--time-format", "H:mm:ss"],
    "mozilla-left": ["--edition", "mozilla", "--mode", "left", "--page-size", "3",
                     "--date-format", "M/d/yyyy", "--time-format", "h:mm:ss tt"],
}
CACHE_DIR = "C:\\v\\cache\\"


class Runner:
    def __init__(self, render_log, wine):
        self.render_log = render_log
        self.wine = wine  # (wrapper, prefix) or None

    def path(self, p):
        """A path as the program sees it."""
        if not self.wine:
            return p
        return "Z:" + p.replace("/", "\\")

    def dir_forms(self, d):
        """Every form in which the output directory appears in the pages."""
        native = d.rstrip("/") + "/"
        if not self.wine:
            return [native]
        win = self.path(native)
        return [win, win.replace("\\", "/")]

    def run(self, args):
        cmd = [self.render_log] + args
        if self.wine:
            cmd = [self.wine[0], self.wine[1]] + cmd
        return subprocess.run(cmd, capture_output=True, timeout=300)


def pattern_args(runner, data):
    return ["--tagpat", runner.path(os.path.join(data, "tagpat.txt")),
            "--metapat", runner.path(os.path.join(data, "metapat.txt"))]


def normalise(page, forms):
    for form in forms:
        page = page.replace(form.encode("ascii"), b"@DIR@")
    return page


def check_case(runner, data, name, options, update):
    failures = []
    with tempfile.TemporaryDirectory(prefix="sorvandel-e2e-") as out:
        args = pattern_args(runner, data) + options + [
            "--cache-dir", CACHE_DIR, "--out", runner.path(out + "/"),
            runner.path(os.path.join(FIXTURES, "log.txt"))]
        result = runner.run(args)
        stdout = result.stdout.replace(b"\r\n", b"\n")
        if result.returncode != 0 or stdout != b"records: 8\npages: 3\n":
            return ["%s: render-log failed (%d): %r %r" % (name, result.returncode, stdout, result.stderr)]
        produced = sorted(f for f in os.listdir(out) if f.endswith(".html"))
        if produced != ["long0.html", "long1.html", "long2.html"]:
            failures.append("%s: wrote %s" % (name, produced))
        expected_dir = os.path.join(EXPECTED, name)
        for f in produced:
            with open(os.path.join(out, f), "rb") as fh:
                page = normalise(fh.read(), runner.dir_forms(out))
            target = os.path.join(expected_dir, f)
            if update:
                os.makedirs(expected_dir, exist_ok=True)
                with open(target, "wb") as fh:
                    fh.write(page)
                continue
            with open(target, "rb") as fh:
                want = fh.read()
            if page != want:
                at = next(i for i in range(min(len(page), len(want)) + 1)
                          if i == min(len(page), len(want)) or page[i] != want[i])
                failures.append("%s/%s differs at byte %d: got %r, want %r"
                                % (name, f, at, page[max(0, at - 40):at + 40], want[max(0, at - 40):at + 40]))
    return failures


def check_bad_log(runner, data):
    """A bad message line stops the load: the error text, and no page at all."""
    with tempfile.TemporaryDirectory(prefix="sorvandel-e2e-") as out:
        log = os.path.join(out, "bad.txt")
        with open(log, "wb") as fh:
            fh.write(b"Result: OK\r\n\r\n\r\n"
                     b"20041214093015\t1\tch\tg\t1\t1\t1\t\\h\\s[0]ok\r\n"
                     b"20041314093015\t2\tch\tg\t1\t1\t1\t\\h\\s[0]bad month\r\n")
        result = runner.run(pattern_args(runner, data) + ["--out", runner.path(out + "/"), runner.path(log)])
        failures = []
        want = b"'2004/13/14 09:30:15' is not a valid date and time"
        if result.returncode != 1 or want not in result.stderr:
            failures.append("bad log: exit %d, stderr %r" % (result.returncode, result.stderr))
        if any(f.endswith(".html") for f in os.listdir(out)):
            failures.append("bad log: pages were written")
        return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--render-log", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--wine", nargs=2, metavar=("WRAPPER", "PREFIX"))
    parser.add_argument("--update", action="store_true")
    args = parser.parse_args()
    runner = Runner(args.render_log, args.wine)
    failures = []
    for name, options in CASES.items():
        failures += check_case(runner, args.data, name, options, args.update)
    failures += check_bad_log(runner, args.data)
    for f in failures:
        print("FAIL:", f)
    print("ok" if not failures else "%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
