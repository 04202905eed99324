#!/usr/bin/env python3
"""End-to-end tests of the programs under wine64, headless.

Each case copies the program folder into a fresh directory, prepares its
settings file and data, and runs the driver (tests/peers/driver) on a script
of steps: the driver starts the program, answers its message boxes and
dialogs, posts menu commands and has the browser navigate, and prints what
it saw. The programs run are the test programs (Velmoria_IE_rec.exe,
Velmoria_Mozilla_rec.exe: the shipped sources with the recording of
tests/program) with SORVANDEL_TEST_RECORD set, so that they write their
beeps, status texts, navigations and shell opens into a record file instead
of carrying out the beeps and the shell opens; a navigation to anything but
a local drive or a numeric loopback address is blocked there and recorded as
"blocked", which fails the case.

The outside parties are the stand-ins of tests/peers: the service (a Python
server on a loopback address of its own, started here) and the ghost host
(a Windows program, started by the driver so that it ends with it).
"""
import argparse
import html
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from datetime import datetime, timedelta

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE_LOG = os.path.join(HERE, "fixtures", "log.txt")
SJIS = "cp932"


def win(path):
    return "Z:" + path.replace("/", "\\")


class Case:
    def __init__(self, args, name):
        self.args = args
        self.name = name
        self.dir = tempfile.mkdtemp(prefix="sorvandel-program-%s-" % name)
        self.program_dir = os.path.join(self.dir, "Velmoria")
        shutil.copytree(args.program_dir, self.program_dir)
        for f in os.listdir(self.program_dir):
            if f.endswith(".ini") or (f.startswith("long") and f.endswith(".html")):
                os.remove(os.path.join(self.program_dir, f))
        self.record_file = os.path.join(self.dir, "record.txt")
        self.failures = []
        self.output = []
        self.record = []
        self.service_dir = None
        self.service_process = None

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

    def service(self, fixture=FIXTURE_LOG, answer="normal"):
        """Starts the stand-in service on a loopback address of its own;
        returns the ServiceHost setting that reaches it."""
        self.service_dir = os.path.join(self.dir, "service")
        os.makedirs(self.service_dir)
        open(os.path.join(self.service_dir, "alive"), "w").close()
        self.service_process = subprocess.Popen(
            [sys.executable, self.args.service, "--dir", self.service_dir, "--fixture", fixture, "--answer", answer,
             "--lifetime", "300"])
        ready = os.path.join(self.service_dir, "ready")
        deadline = time.monotonic() + 60
        while not os.path.exists(ready):
            if self.service_process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("the stand-in service did not start")
            time.sleep(0.05)
        with open(ready) as fh:
            address, port = fh.read().split()
        return "%s:%s" % (address, port)

    def set_answer(self, answer):
        """How the service answers the following requests."""
        with open(os.path.join(self.service_dir, "answer"), "w", newline="") as fh:
            fh.write(answer)

    def service_requests(self):
        """The requests the service received, in order: (raw, decoded body)."""
        requests = []
        for n in range(1, 1000):
            raw = os.path.join(self.service_dir, "request-%d.raw" % n)
            if not os.path.exists(raw):
                break
            decoded = os.path.join(self.service_dir, "request-%d.decoded" % n)
            body = open(decoded, "rb").read() if os.path.exists(decoded) else None
            requests.append((open(raw, "rb").read(), body))
        return requests

    def ghost_host(self, ghosts, extra=()):
        """The driver's step that starts the stand-in ghost host with these
        ghosts (id, name, partner, replies) under a shared-memory name of
        this case's own, and the settings that point playback at it."""
        fmo = "SorvandelProgramTest-%d-%s" % (os.getpid(), self.name)
        self.ghost_dir = os.path.join(self.dir, "ghost")
        os.makedirs(self.ghost_dir)
        lines = ["fmo\t" + fmo, "record\t" + win(self.ghost_dir + "/")]
        lines += ["ghost\t%s\t%s\t%s\t%s" % g for g in ghosts]
        lines += list(extra)
        config = os.path.join(self.ghost_dir, "host.txt")
        with open(config, "wb") as fh:
            fh.write("".join(l + "\n" for l in lines).encode(SJIS))
        return "ghost-host %s %s" % (self.args.ghost_host, win(config)), "[Play]\nEnabled=1\nFMO=%s\n" % fmo

    def ghost_requests(self):
        """The SSTP requests the ghost host received, in order, as bytes."""
        journal = os.path.join(self.ghost_dir, "journal.txt")
        if not os.path.exists(journal):
            return []
        with open(journal, "rb") as fh:
            numbers = [line.split(b"\t")[0].decode() for line in fh.read().splitlines()]
        return [open(os.path.join(self.ghost_dir, "req-%s.bin" % n), "rb").read() for n in numbers]

    def page(self, n):
        with open(self.path("long%d.html" % n), "rb") as fh:
            return fh.read().decode(SJIS)

    def run(self, steps, program="Velmoria_IE_rec.exe", locale=None):
        """Runs the driver on the steps; the program runs in Wine's en-US
        locale, or in `locale` (such as "ja_JP.UTF-8") when given."""
        script = os.path.join(self.dir, "script.txt")
        with open(script, "w", encoding="utf-8") as fh:
            fh.write("\n".join(steps) + "\n")
        env = dict(os.environ, SORVANDEL_TEST_RECORD=win(self.record_file))
        env.pop("SORVANDEL_WINE_LOCALE", None)
        if locale:
            env["SORVANDEL_WINE_LOCALE"] = locale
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

    def stop_service(self):
        if self.service_process is None:
            return
        try:
            os.remove(os.path.join(self.service_dir, "alive"))
        except OSError:
            pass
        try:
            self.service_process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.service_process.kill()
            self.service_process.wait()

    def report(self):
        self.stop_service()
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
    before the window is shown; the chosen directory is written at once and
    its plug-in loaded."""
    os.makedirs(c.path("spp"))
    shutil.copyfile(os.path.join(c.args.plugins, "spp-draw-a.dll"), c.path("spp/spp-draw-a.dll"))
    c.run(["start", "box", "press ok", "file-dialog", "open-file " + c.wpath("spp\\spp-draw-a.dll"), "no-box 1000",
           "main", "file-has %s SppDir=%s" % (c.wpath("Sorvandel.ini"), c.wpath("spp\\")), "close", "exit"])
    c.expect_line("box プラグインディレクトリを設定して下さい | caption Sorvandel | main hidden")
    c.expect(any(l.startswith("file dialog ") and l.endswith("| main hidden") for l in c.output),
             "the open dialog comes before the window")
    c.expect_line("file-has yes")
    c.expect_line("exit 0")
    ini = c.settings()
    c.expect("SppDir=" + c.wpath("spp\\") + "\r\n" in ini, "SppDir kept: " + ini)
    c.expect("1PageCount=100\r\n" in ini and "Width=440\r\n" in ini, "shut-down wrote the defaults: " + ini)


PLAY = "http://vivodediduzavedivi/さくら,ch,\\h\\s[0]hi\\e,"
SAKURA = ("0", "さくら", "うにゅう", "SSTP/1.4 200 OK")


def missing_tagpat(c):
    """A missing tagpat.txt: one error box before the window, and no
    playback sender: a play link is then cancelled and the running ghost
    receives nothing."""
    os.remove(c.path("tagpat.txt"))
    os.remove(c.path("metapat.txt"))
    start_host, play_settings = c.ghost_host([SAKURA])
    c.write_settings(SET_PLUGINS + play_settings)
    c.run([start_host, "start", "box", "press ok", "no-box 500", "main", "navigate " + PLAY, "sync",
           "sleep 1500", "close", "exit"])
    c.expect_line("box ファイル %s は開けません. | caption Sorvandel | main hidden" % c.wpath("tagpat.txt"))
    c.expect_record("before " + PLAY)
    c.expect_record("cancel " + PLAY)
    c.expect(not any(l.startswith("shell ") for l in c.record), "nothing goes to the shell")
    c.expect(c.ghost_requests() == [], "the ghost received %r" % c.ghost_requests())
    c.expect_line("exit 0")


def log_load(c, program="Velmoria_IE_rec.exe"):
    """The log file load writes the pages with the page count of the
    settings, dates in the user's locale format (en-US, then Japanese), and
    shows page 0."""
    shutil.copyfile(FIXTURE_LOG, c.path("log.txt"))
    for locale, date in [(None, "12/14/2004 9:30:15 AM/"), ("ja_JP.UTF-8", "2004/12/14 9:30:15/")]:
        for f in os.listdir(c.program_dir):
            if f.startswith("long"):
                os.remove(c.path(f))
        c.write_settings(SET_PLUGINS + "1PageCount=3\n")
        c.run(["start", "main", "command log-load", "sync", "sleep 500", "close", "exit"], program, locale)
        pages = sorted(f for f in os.listdir(c.program_dir) if f.startswith("long"))
        c.expect(pages == ["long0.html", "long1.html", "long2.html"], "pages written: %r" % pages)
        page0 = c.wpath("long0.html")
        c.expect_record("navigate " + page0)
        c.expect_record("go " + page0)
        c.expect_record("status 読み込み中...")
        page = c.page(0) if pages else ""
        c.expect(date in page, "the date in the user's format: %s" % date)
        link_path = c.wpath("long") if program == "Velmoria_IE_rec.exe" else c.wpath("long").replace("\\", "/")
        c.expect('<a href="file:///%s1.html">' % link_path in page, "the page links of the edition")
        c.expect_line("exit 0")


def log_load_mozilla(c):
    log_load(c, "Velmoria_Mozilla_rec.exe")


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


def recent_log(count, older):
    """A log of `count` messages within the hour before its newest one, and
    `older` messages from before that hour."""
    newest = datetime(2024, 5, 20, 22, 0, 0)
    times = [newest - timedelta(seconds=29 * i) for i in range(count)]
    times += [newest - timedelta(minutes=70 + i) for i in range(older)]
    lines = ["Result: OK", "Count: %d" % len(times), ""]
    for i, t in enumerate(sorted(times)):
        lines.append("\t".join([t.strftime("%Y%m%d%H%M%S"), str(5001 + i), "雑談", "さくら", "3", "0", "0",
                                "\\h\\s[0]%d番目。\\e" % (i + 1)]))
    return "".join(l + "\r\n" for l in lines).encode(SJIS)


def messages_on(page):
    return re.findall(r'<hr><div align="left">\r\nNo\.(\d+)<br>', page)


def noview(c):
    """"past 60 50 noview" fetches the last 60 minutes, writes pages of 50
    messages, ends by itself, and shut-down keeps the page count from
    before the command line."""
    fixture = os.path.join(c.dir, "fixture.txt")
    with open(fixture, "wb") as fh:
        fh.write(recent_log(120, 5))
    host = c.service(fixture)
    c.write_settings(SET_PLUGINS + "1PageCount=7\nServiceHost=%s\n" % host)
    c.run(["start past 60 50 noview", "exit"])
    c.expect_line("exit 0")
    requests = c.service_requests()
    c.expect([r.split(b"\r\n")[0] for r, _ in requests] == [b"GET /fetchlog.cgi?recent=60 HTTP/1.1"],
             "one fetch of the last 60 minutes: %r" % requests)
    pages = sorted(f for f in os.listdir(c.program_dir) if f.startswith("long"))
    c.expect(pages == ["long0.html", "long1.html", "long2.html"], "pages written: %r" % pages)
    if len(pages) == 3:
        numbers = [messages_on(c.page(n)) for n in range(3)]
        c.expect([len(n) for n in numbers] == [50, 50, 20], "messages a page: %r" % [len(n) for n in numbers])
        c.expect(numbers[1][:1] == ["51"] and numbers[2][-1:] == ["120"], "numbered across the pages")
    c.expect_record("navigate " + c.wpath("long0.html"))
    c.expect("1PageCount=7\r\n" in c.settings(), "the page count from before: " + c.settings())


def noview_cut_reply(c):
    """A reply cut short, or one whose length is no byte count, is a failed
    fetch: "noview" shows the error box, writes no page and does not end
    the program."""
    fixture = os.path.join(c.dir, "fixture.txt")
    log = recent_log(30, 0)
    with open(fixture, "wb") as fh:
        fh.write(log)
    host = c.service(fixture, answer="cut")
    c.write_settings(SET_PLUGINS + "1PageCount=7\nServiceHost=%s\n" % host)
    # The span asked for holds the whole fixture.
    for answer, cause in [
            ("cut", "the reply ended after %d of its %d bytes" % (len(log) // 2, len(log))),
            ("length-cut +%d" % len(log), "the reply could not be read: its Content-Length is not a valid byte count")]:
        c.set_answer(answer)
        c.run(["start past 60 10 noview", "box", "press ok", "no-box 500", "main", "close", "exit"])
        c.expect_line("box Request to %s failed: %s. | caption Sorvandel | main shown" % (host, cause))
        c.expect_line("exit 0")
        pages = sorted(f for f in os.listdir(c.program_dir) if f.startswith("long"))
        c.expect(pages == [], "%s: no page written: %r" % (answer, pages))
    c.expect("1PageCount=7\r\n" in c.settings(), "the page count from before: " + c.settings())


def noview_past_length(c):
    """A reply that carries more than its Content-Length gives only what
    that length covers: here the head and the first message."""
    fixture = os.path.join(c.dir, "fixture.txt")
    log = recent_log(30, 0)
    with open(fixture, "wb") as fh:
        fh.write(log)
    covered = sum(len(line) + 2 for line in log.split(b"\r\n")[:4])
    host = c.service(fixture, answer="length %d" % covered)
    c.write_settings(SET_PLUGINS + "ServiceHost=%s\n" % host)
    c.run(["start past 60 10 noview", "exit"])
    c.expect_line("exit 0")
    pages = sorted(f for f in os.listdir(c.program_dir) if f.startswith("long"))
    c.expect(pages == ["long0.html"], "pages written: %r" % pages)
    if pages == ["long0.html"]:
        c.expect(messages_on(c.page(0)) == ["1"], "the first message alone: %r" % messages_on(c.page(0)))


def noview_write_fails(c):
    """After "noview" a settings file that cannot be written is reported in
    the error box, which stays until it is answered."""
    host = c.service()
    c.write_settings(SET_PLUGINS + "ServiceHost=%s\n" % host)
    c.run(["hold-file " + c.wpath("Sorvandel.ini"), "start past 60 50 noview", "box", "press ok", "exit"])
    c.expect_line("box %s に書き込めません. | caption Sorvandel | main shown" % c.wpath("Sorvandel.ini"))
    c.expect_line("exit 0")


def locked_settings(c):
    """A settings file held by another program without sharing for the
    whole start: one notice before the window, no plug-in prompt, and the
    file is left as it was at shut-down."""
    c.write_settings(SET_PLUGINS + "LUID=mine\n[Play]\nFMO=a,b\n")
    before = c.settings()
    ini = c.wpath("Sorvandel.ini")
    c.run(["lock-file %s 0" % ini, "start", "box", "press ok", "no-box 1000", "main", "close", "exit"])
    c.expect_line("box %s を読み込めません。設定は保存されません. | caption Sorvandel | main hidden" % ini)
    c.expect_line("exit 0")
    c.expect(c.settings() == before, "the file was written over: " + c.settings())


def folder_settings(c):
    """A folder of the settings file's name is a file that cannot be read:
    one notice before the window, no plug-in prompt, and neither a chosen
    plug-in directory nor shut-down writes a file in its place or moves the
    folder aside."""
    os.makedirs(c.path("Sorvandel.ini"))
    with open(c.path("Sorvandel.ini/keep.txt"), "w") as fh:
        fh.write("mine")
    os.makedirs(c.path("spp"))
    shutil.copyfile(os.path.join(c.args.plugins, "spp-draw-a.dll"), c.path("spp/spp-draw-a.dll"))
    before = sorted(os.listdir(c.program_dir))
    ini = c.wpath("Sorvandel.ini")
    c.run(["start", "box", "press ok", "no-box 1000", "main", "command plugin-set", "file-dialog",
           "open-file " + c.wpath("spp\\spp-draw-a.dll"), "sync", "no-box 500", "close", "exit"])
    c.expect_line("box %s を読み込めません。設定は保存されません. | caption Sorvandel | main hidden" % ini)
    c.expect_line("exit 0")
    c.expect(os.path.isdir(c.path("Sorvandel.ini")) and os.listdir(c.path("Sorvandel.ini")) == ["keep.txt"],
             "the folder was changed")
    after = sorted(os.listdir(c.program_dir))
    c.expect(after == before, "beside the program: %r, before: %r" % (after, before))


def briefly_locked_settings(c):
    """A settings file held for a moment while the program starts is read
    once it is free: no notice, no prompt, and the user's values stay."""
    c.write_settings(SET_PLUGINS + "LUID=mine\n")
    c.run(["lock-file %s 1400" % c.wpath("Sorvandel.ini"), "start", "no-box 2500", "main", "close", "exit"])
    c.expect_line("exit 0")
    ini = c.settings()
    c.expect("LUID=mine\r\n" in ini and "SppDir=C:\\spp\\\r\n" in ini, "the user's values: " + ini)


def end_session(c):
    """Windows ends the session: the main window agrees, writes the settings
    on WM_ENDSESSION, and does not write them again when it is destroyed
    after all."""
    c.write_settings(SET_PLUGINS)
    ini = c.wpath("Sorvandel.ini")
    c.run(["start", "main", "command left", "sync", "end-session", "file-has %s RenderingMode=0" % ini,
           "remove-file " + ini, "close", "exit"])
    c.expect_line("query-end-session TRUE")
    c.expect_line("file-has yes")
    c.expect_line("exit 0")
    c.expect(not os.path.exists(c.path("Sorvandel.ini")), "the settings were written twice: " + c.settings())
    # As Windows does it: the process ends right after WM_ENDSESSION.
    c.write_settings(SET_PLUGINS)
    c.run(["start", "main", "command left", "sync", "end-session", "kill"])
    c.expect("RenderingMode=0\r\n" in c.settings(), "the session's change is lost: " + c.settings())


def peers(c):
    """Vote, agree and play links of the real browser control reach the
    stand-in service and ghost host: the status texts and beeps come at
    once, the service's tips after its answer, and the ghost performs the
    script once it has accepted it."""
    host = c.service()
    start_host, play_settings = c.ghost_host([SAKURA])
    c.write_settings(SET_PLUGINS + "LUID=0123abcd\nServiceHost=%s\n" % host + play_settings)
    c.run([start_host, "start", "main",
           "navigate http://vote.4711/", "box", "press ok",
           "navigate http://agree.4712/", "box", "press ok",
           "navigate " + PLAY, "wait-file " + win(c.ghost_dir + "/reply-1.txt"), "sync", "sleep 1000",
           "close", "exit"])
    c.expect_line("box Vote 4711 を受け付けました | caption Sorvandel | main shown")
    c.expect_line("box Agree 4712 を受け付けました | caption Sorvandel | main shown")
    c.expect_line("exit 0")
    for url, status in [("http://vote.4711/", "status 投票しました:4711"), ("http://agree.4712/", "status 同意しました4712")]:
        at = c.record.index("before " + url) if "before " + url in c.record else -1
        c.expect(c.record[at + 1:at + 4] == [status, "beep", "cancel " + url],
                 "%s: status, beep, cancelled: %r" % (url, c.record[at + 1:at + 4]))
    bodies = [body for _, body in c.service_requests()]
    c.expect(bodies == [b"Command: voteMessage\r\nVoteType: Vote\r\nLUID: 0123abcd\r\nMID: 4711\r\n",
                        b"Command: voteMessage\r\nVoteType: Agree\r\nLUID: 0123abcd\r\nMID: 4712\r\n"],
             "the two requests: %r" % bodies)
    c.expect_record("cancel " + PLAY)
    sent = c.ghost_requests()
    c.expect(len(sent) == 1, "accepted at once, sent once: %d requests" % len(sent))
    if sent:
        lines = sent[0].decode(SJIS).split("\r\n")
        # Read back from the link, a script loses its closing "\e".
        c.expect(lines[:5] == ["SEND SSTP/1.4", "Charset: Shift_JIS", "Sender:  さくら/ch/Sorvandel",
                               "IfGhost: さくら,うにゅう", "Script: \\h\\s[0]hi"]
                 and lines[5].startswith("HWnd: ") and lines[6:] == ["X-Nuvelo-IfGhost: さくら", "", ""],
                 "the request: %r" % lines)


def shut_down(c):
    """A close while the sender waits for a slow ghost: shut-down writes the
    settings, then waits for the sender, serving a vote's answer that
    arrives meanwhile and the ghost's reply; then the program ends."""
    host = c.service(answer="delay")
    start_host, play_settings = c.ghost_host([SAKURA], ["delay\t8000"])
    c.write_settings(SET_PLUGINS + "LUID=0123abcd\nServiceHost=%s\n" % host + play_settings)
    # The vote is answered a second after it was sent, while the ghost
    # still holds the sender's request.
    c.run([start_host, "start", "main", "navigate " + PLAY, "wait-file " + win(c.ghost_dir + "/journal.txt"),
           "navigate http://vote.4711/", "close", "box", "file-has %s Width=440" % c.wpath("Sorvandel.ini"),
           "press ok", "exit"])
    c.expect_line("box Vote 4711 を受け付けました | caption Sorvandel | main shown")
    c.expect_line("file-has yes")
    c.expect_line("exit 0")
    reply = os.path.join(c.ghost_dir, "reply-1.txt")
    c.expect(os.path.exists(reply) and open(reply).read() == "delivered",
             "the ghost's reply reached the sender before the program ended")
    c.expect(len(c.ghost_requests()) == 1, "one request: %d" % len(c.ghost_requests()))


def log_show(c):
    """The log menu through the "条件指定" dialog's controls: the plug-ins are
    reloaded, the span typed in is fetched, and the pages show the
    plug-in's pictures, now in the surface cache."""
    os.makedirs(c.path("spp"))
    shutil.copyfile(os.path.join(c.args.plugins, "spp-draw-a.dll"), c.path("spp/spp-draw-a.dll"))
    host = c.service()
    c.write_settings("[General]\nSppDir=%s\nServiceHost=%s\n" % (c.wpath("spp\\"), host))
    c.run(["start", "main", "command log-show", "window 条件指定", "set-text Edit 0 3", "click &OK", "gone", "sync",
           "close", "exit"])
    c.expect_line("exit 0")
    requests = c.service_requests()
    c.expect([r.split(b"\r\n")[0] for r, _ in requests] == [b"GET /fetchlog.cgi?recent=180 HTTP/1.1"],
             "the span of the dialog: %r" % requests)
    cache = sorted(os.listdir(c.path("cache")))
    c.expect("ソフィア0.bmp" in cache and "さくら0.bmp" in cache, "the plug-in's pictures are cached: %r" % cache)
    if os.path.exists(c.path("long0.html")):
        page = c.page(0)
        c.expect('<img src="file:///%s" alt="ソフィア0">' % c.wpath("cache\\ソフィア0.bmp") in page,
                 "the page shows the cached picture")
        c.expect(messages_on(page) == ["1", "2", "3"], "the three messages of the span")
    else:
        c.fail("no page written")


def plugin_faults(c):
    """Plug-ins that fault: in their DllMain and in "Load" while the log menu
    reloads the plug-ins, and in "GetImage" while the log's pages are
    rendered; an access violation, and a stack overflow of unbounded
    recursion. Each time a box says so and the program goes on: for "Load"
    and "GetImage" the application's error box names the fault and the DLL;
    a DLL whose DllMain faults did not load, which the plug-in's load-failure
    box says. The same command again shows the box again, and the program
    ends normally and writes its settings."""
    shutil.copyfile(FIXTURE_LOG, c.path("log.txt"))
    access = r"Access violation at address [0-9A-F]{16} in module '%s'\. Write of address 0{14}10\."
    overflow = r"Stack overflow at address [0-9A-F]{16} in module '%s'"
    not_loaded = r"SPPプラグインロード失敗:\\nError loading " + re.escape(c.wpath("spp") + "\\") + "%s"
    for dll, fault in [("spp-fault-dllmain.dll", not_loaded), ("spp-fault-load.dll", access),
                       ("spp-fault-getimage.dll", access), ("spp-fault-stack-dllmain.dll", not_loaded),
                       ("spp-fault-stack-load.dll", overflow), ("spp-fault-stack-getimage.dll", overflow)]:
        c.write_settings("[General]\nSppDir=%s\n" % c.wpath("spp"))
        shutil.rmtree(c.path("spp"), ignore_errors=True)
        os.makedirs(c.path("spp"))
        shutil.copyfile(os.path.join(c.args.plugins, dll), c.path("spp/" + dll))
        c.run(["start", "main", "command log-load", "box", "press ok", "command log-load", "box", "press ok", "close",
               "exit"])
        box = re.compile(r"box %s \| caption Sorvandel \| main shown" % (fault % re.escape(dll)))
        shown = [line for line in c.output if box.fullmatch(line)]
        c.expect(len(shown) == 2, "%s: the error box after each command: %r" % (dll, c.output))
        c.expect_line("exit 0")
        c.expect("Width=440\r\n" in c.settings(), "%s: shut-down wrote the settings: %r" % (dll, c.settings()))


def shipped_programs(c):
    """The shipped programs carry no test seam: neither names the record
    variable or the ping, and neither takes a navigation from another
    process; each starts and ends normally."""
    c.write_settings(SET_PLUGINS)
    for program in ["Velmoria_IE.exe", "Velmoria_Mozilla.exe"]:
        with open(c.path(program), "rb") as fh:
            image = fh.read()
        for name in ["SORVANDEL_TEST_RECORD", "SorvandelTestPing"]:
            for form in [name.encode("ascii"), name.encode("utf-16-le")]:
                c.expect(form not in image, "%s holds %r" % (program, form))
        c.run(["start", "main", "navigate file:///" + c.wpath("long0.html")], program=program)
        c.expect_line("FAIL the program takes no navigation")
        c.failures = [f for f in c.failures if not f.startswith("driver failed")]
        c.run(["start", "main", "close", "exit"], program=program)
        c.expect_line("exit 0")


CASES = {f.__name__.replace("_", "-"): f for f in [
    first_start, missing_tagpat, log_load, log_load_mozilla, missing_log, rendering_mode, settings_dialog,
    version_no, navigations, bad_parameters, noview, noview_cut_reply, noview_past_length, noview_write_fails,
    peers, shut_down, log_show, plugin_faults, locked_settings, folder_settings, briefly_locked_settings,
    end_session, shipped_programs]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program-dir", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--wine", nargs=2, metavar=("WRAPPER", "PREFIX"), required=True)
    parser.add_argument("--service", required=True, help="the stand-in service")
    parser.add_argument("--ghost-host", required=True, help="the stand-in ghost host")
    parser.add_argument("--plugins", required=True, help="the test plug-ins")
    parser.add_argument("--case", choices=sorted(CASES), action="append")
    args = parser.parse_args()
    args.driver = win(os.path.abspath(args.driver))
    args.ghost_host = win(os.path.abspath(args.ghost_host))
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
