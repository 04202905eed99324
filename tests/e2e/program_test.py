#!/usr/bin/env python3
"""End-to-end tests of the programs under wine64, headless.

Each case copies the program folder into a fresh directory, prepares its
settings file and data, and runs the driver (tests/peers/driver) on a script
of steps: the driver starts the program, answers its message boxes and
dialogs, posts menu commands and has the browser navigate, and prints what
it saw. The program runs with SORVANDEL_TEST_RECORD set, so that it writes
its beeps, status texts, navigations and shell opens into a record file
instead of carrying out the beeps and the shell opens; a navigation to
anything but a local file or the loopback address is blocked there and
recorded as "blocked", which fails the case.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE_LOG = os.path.join(HERE, "fixtures", "log.txt")
SJIS = "cp932"


def win(path):
    return "Z:" + path.replace("/", "\\")


class Case:
    def __init__(self, args, name):
        self.args = args
        self.dir = tempfile.mkdtemp(prefix="sorvandel-program-%s-" % name)
        self.program_dir = os.path.join(self.dir, "Velmoria")
        shutil.copytree(args.program_dir, self.program_dir)
        for f in os.listdir(self.program_dir):
            if f.endswith(".ini") or (f.startswith("long") and f.endswith(".html")):
                os.remove(os.path.join(self.program_dir, f))
        self.record_file = os.path.join(self.dir, "record.txt")
        self.failures = []

    def path(self, name):
        return os.path.join(self.program_dir, name)

    def wpath(self, name=""):
        return win(self.program_dir + "/") + name

    def write_settings(self, text):
        with open(self.path("Sorvandel.ini"), "wb") as fh:
            fh.write(text.replace("\n", "\r\n").encode(SJIS))

    def settings(self):
        if not os.path.exists(self.path("Sorvandel.ini")):
            return ""
        with open(self.path("Sorvandel.ini"), "rb") as fh:
            return fh.read().decode(SJIS)

    def run(self, steps, program="Velmoria_IE.exe"):
        script = os.path.join(self.dir, "script.txt")
        with open(script, "w", encoding="utf-8") as fh:
            fh.write("\n".join(steps) + "\n")
        env = dict(os.environ, SORVANDEL_TEST_RECORD=win(self.record_file))
        cmd = [self.args.wine[0], self.args.wine[1], self.args.driver, self.wpath(program), win(script)]
        result = subprocess.run(cmd, capture_output=True, timeout=180, env=env)
        self.output = result.stdout.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()
        self.record = []
        if os.path.exists(self.record_file):
            with open(self.record_file, encoding="utf-8") as fh:
                self.record = fh.read().splitlines()
        if result.returncode != 0:
            self.fail("driver failed (%d)" % result.returncode)
        for line in self.record:
            if line.startswith("blocked "):
                self.fail("a navigation would have left the machine: " + line)
        return self.output

    def fail(self, why):
        self.failures.append(why)

    def expect(self, condition, why):
        if not condition:
            self.fail(why)

    def expect_line(self, line):
        self.expect(line in self.output, "no line %r" % line)

    def expect_record(self, line, present=True):
        self.expect((line in self.record) == present, "record %s %r" % ("lacks" if present else "holds", line))

    def report(self):
        if self.failures:
            print("driver output:\n  " + "\n  ".join(self.output))
            print("record:\n  " + "\n  ".join(self.record))
            for f in self.failures:
                print("FAIL:", f)
        else:
            shutil.rmtree(self.dir, ignore_errors=True)
        return not self.failures


SET_PLUGINS = "[General]\nSppDir=C:\\spp\\\n"


def first_start(c):
    """No settings file: the plug-in prompt, then the open dialog, both
    before the window is shown; the chosen directory is written at once."""
    os.makedirs(c.path("spp"))
    open(c.path("spp/surface.dll"), "wb").close()
    c.run(["start", "box", "press ok", "file-dialog", "open-file " + c.wpath("spp\\surface.dll"), "main",
           "file-has %s SppDir=%s" % (c.wpath("Sorvandel.ini"), c.wpath("spp\\")), "close", "exit"])
    c.expect_line("box プラグインディレクトリを設定して下さい | caption Sorvandel | main hidden")
    c.expect(any(l.startswith("file dialog ") and l.endswith("| main hidden") for l in c.output),
             "the open dialog comes before the window")
    c.expect_line("file-has yes")
    c.expect_line("exit 0")
    ini = c.settings()
    c.expect("SppDir=" + c.wpath("spp\\") + "\r\n" in ini, "SppDir kept: " + ini)
    c.expect("1PageCount=100\r\n" in ini and "Width=440\r\n" in ini, "shut-down wrote the defaults: " + ini)


def missing_tagpat(c):
    """A missing tagpat.txt: one error box before the window, and a play
    link then cancelled with nothing sent."""
    os.remove(c.path("tagpat.txt"))
    os.remove(c.path("metapat.txt"))
    c.write_settings(SET_PLUGINS + "[Play]\nEnabled=1\n")
    play = "http://vivodediduzavedivi/さくら,ch,\\h\\s[0]hi\\e,"
    c.run(["start", "box", "press ok", "no-box 500", "main", "navigate " + play, "sync", "sleep 300", "close",
           "exit"])
    c.expect_line("box ファイル %s は開けません. | caption Sorvandel | main hidden" % c.wpath("tagpat.txt"))
    c.expect_record("before " + play)
    c.expect_record("cancel " + play)
    c.expect(not any(l.startswith("shell ") for l in c.record), "nothing goes to the shell")
    c.expect_line("exit 0")


def log_load(c, program="Velmoria_IE.exe"):
    """The log file load writes the pages with the page count of the
    settings, dates in the user's locale format, and shows page 0."""
    shutil.copyfile(FIXTURE_LOG, c.path("log.txt"))
    c.write_settings(SET_PLUGINS + "1PageCount=3\n")
    c.run(["start", "main", "command log-load", "sync", "sleep 500", "close", "exit"], program)
    pages = sorted(f for f in os.listdir(c.program_dir) if f.startswith("long"))
    c.expect(pages == ["long0.html", "long1.html", "long2.html"], "pages written: %r" % pages)
    page0 = c.wpath("long0.html")
    c.expect_record("navigate " + page0)
    c.expect_record("go " + page0)
    c.expect_record("status 読み込み中...")
    with open(c.path("long0.html"), "rb") as fh:
        page = fh.read().decode(SJIS)
    # Wine's default locale, en-US.
    c.expect("12/14/2004 9:30:15 AM/" in page, "the date in the user's format")
    link_path = c.wpath("long") if program == "Velmoria_IE.exe" else c.wpath("long").replace("\\", "/")
    c.expect('<a href="file:///%s1.html">' % link_path in page, "the page links of the edition")
    c.expect_line("exit 0")


def log_load_mozilla(c):
    log_load(c, "Velmoria_Mozilla.exe")


def missing_log(c):
    c.write_settings(SET_PLUGINS)
    c.run(["start", "main", "command log-load", "box", "press ok", "close", "exit"])
    c.expect_line("box ファイル %s は開けません. | caption Sorvandel | main shown" % c.wpath("log.txt"))


def rendering_mode(c):
    """A flip of the rendering mode: the page on show stays, the next load
    is left-aligned, and shut-down keeps the mode."""
    shutil.copyfile(FIXTURE_LOG, c.path("log.txt"))
    c.write_settings(SET_PLUGINS)
    c.run(["start", "main", "command log-load", "sync", "file-has %s align=\"right\"" % c.wpath("long0.html"),
           "command left", "sync", "file-has %s align=\"right\"" % c.wpath("long0.html"), "command log-load",
           "sync", "file-has %s align=\"right\"" % c.wpath("long0.html"), "close", "exit"])
    c.expect([l for l in c.output if l.startswith("file-has")] == ["file-has yes", "file-has yes", "file-has no"],
             "emulation, unchanged after the flip, then left-aligned")
    c.expect("RenderingMode=0\r\n" in c.settings(), "the mode is written at shut-down")


def settings_dialog(c):
    """The settings dialog through its controls: a refused page count keeps
    it open; OK takes every value back, and shut-down writes them."""
    c.write_settings(SET_PLUGINS)
    c.run(["start", "main", "command setting", "window 設定", "text Edit 1", "text Edit 2",
           "set-text Edit 0 0123abcd",
           "set-text Edit 1 0", "click &OK", "still",
           "set-text Edit 1 -3", "click &OK", "still",
           "set-text Edit 1 many", "click &OK", "still",
           "set-text Edit 1 ", "click &OK", "still",
           "set-text Edit 1 25", "set-text Edit 2 Sakura\\nMateria\\nKero", "click 再生機能を使う(L)",
           "click &OK", "gone", "close", "exit"])
    c.expect(c.output.count("text 100") == 1 and "text Sakura\\n" in c.output, "filled from the settings")
    ini = c.settings()
    for want in ["LUID=0123abcd\r\n", "1PageCount=25\r\n", "FMO=Sakura,Materia,Kero\r\n", "Enabled=1\r\n"]:
        c.expect(want in ini, "settings hold %r: %s" % (want, ini))


def version_no(c):
    c.write_settings(SET_PLUGINS)
    c.run(["start", "main", "command version", "box", "press no", "sync", "close", "exit"])
    c.expect_line("box Sorvandel Version 1.0.1.10\\n配布元サイトを開きますか？ | caption Sorvandel | main shown")
    c.expect(not any(l.startswith("shell ") for l in c.record), "No opens nothing")


def navigations(c):
    """A page link loads in the browser; an outside address goes to the
    shell (recorded, not opened) and is cancelled."""
    shutil.copyfile(FIXTURE_LOG, c.path("log.txt"))
    c.write_settings(SET_PLUGINS + "1PageCount=3\n")
    page1 = "file:///" + c.wpath("long1.html")
    outside = "http://127.0.0.1:9/outside/page.html"
    c.run(["start", "main", "command log-load", "sync", "navigate " + page1, "sync", "sleep 300",
           "navigate " + outside, "sync", "sleep 300", "close", "exit"])
    # The control may report the link in another form of the same file.
    c.expect(any(l.startswith("go ") and l.endswith("long1.html") for l in c.record), "the page link loads")
    c.expect_record("shell link " + outside)
    c.expect_record("cancel " + outside)


def bad_parameters(c):
    """Wrong parameters: one notice over the shown window, then normal
    operation; nothing is fetched and the page count stays."""
    c.write_settings(SET_PLUGINS + "1PageCount=7\n")
    c.run(["start past 60 50", "box", "press ok", "no-box 500", "main", "close", "exit"])
    c.expect_line("box パラメータが不正です | caption Sorvandel | main shown")
    c.expect_line("exit 0")
    c.expect("1PageCount=7\r\n" in c.settings(), "the page count from before")


def noview(c):
    """"noview" ends the program by itself; shut-down writes the settings
    with the page count from before the command line."""
    c.write_settings(SET_PLUGINS + "1PageCount=7\n")
    c.run(["start past 60 50 noview", "exit"])
    c.expect_line("exit 0")
    c.expect("1PageCount=7\r\n" in c.settings(), "the page count from before: " + c.settings())


CASES = {f.__name__.replace("_", "-"): f for f in [
    first_start, missing_tagpat, log_load, log_load_mozilla, missing_log, rendering_mode, settings_dialog,
    version_no, navigations, bad_parameters, noview]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program-dir", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--wine", nargs=2, metavar=("WRAPPER", "PREFIX"), required=True)
    parser.add_argument("--case", choices=sorted(CASES), action="append")
    args = parser.parse_args()
    args.driver = win(os.path.abspath(args.driver))
    args.wine = [os.path.abspath(args.wine[0]), os.path.abspath(args.wine[1])]
    ok = True
    for name in args.case or sorted(CASES):
        c = Case(args, name)
        CASES[name](c)
        passed = c.report()
        print("%s: %s" % (name, "ok" if passed else "FAILED"))
        ok = ok and passed
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
