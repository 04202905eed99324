"""Headless Chromium for the tests that open written pages, and the list of
failures those tests report."""
import os
import shutil
import signal
import subprocess

FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--disable-quic", "--no-first-run",
         "--disable-default-apps", "--hide-scrollbars"]
SECONDS = 90


def missing():
    """True, having said so, when Chromium is not installed."""
    if shutil.which("chromium") is None:
        print("FAIL: chromium is not installed (scripts/setup installs it)")
        return True
    return False


def chromium(args, profile, flags=()):
    """Runs Chromium in a process group of its own, so that a run that does
    not end is killed whole (its helper processes hold the output pipes) and
    reported as a failure instead of waiting for the test's time-out."""
    cmd = ["chromium"] + FLAGS + list(flags) + ["--user-data-dir=" + profile] + args
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
    try:
        out, err = proc.communicate(timeout=SECONDS)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        raise RuntimeError("chromium did not finish within %d s" % SECONDS)
    return subprocess.CompletedProcess(cmd, proc.returncode, out, err)


class Failures(list):
    def check(self, ok, what):
        if not ok:
            self.append(what)

    def report(self):
        """Prints the failures; the test's exit status."""
        for f in self:
            print("FAIL:", f)
        print("ok" if not self else "%d failure(s)" % len(self))
        return 1 if self else 0
