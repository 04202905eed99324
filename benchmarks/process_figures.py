#!/usr/bin/env python3
"""render-log as a whole process against plain writes of the same bytes.

    process_figures.py RENDER_LOG PIPELINE_FIGURES [--messages N] [--rounds R]

Writes a generated log, renders it once to keep its pages, then times in
turn, R rounds: render-log on the log into a fresh folder, and one process
that writes the kept pages into a fresh folder. The writer must read the
pages first; that read is no part of writing them, so the time it reports
for it is taken off its process time (on a busy machine a read of many
freshly written files can take seconds). Before each timed run the file
system is synced, so that neither inherits the other's unwritten pages;
each folder is removed after its run. Prints the medians, their ratio and
the spread.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# The plain writer: reads every page into memory, then writes them into a
# fresh folder; prints how long the writes took and how long the read.
WRITER = r"""
import os, sys, time
src, dst = sys.argv[1], sys.argv[2]
begin = time.perf_counter()
pages = []
for name in sorted(os.listdir(src)):
    with open(os.path.join(src, name), "rb") as f:
        pages.append((name, f.read()))
start = time.perf_counter()
os.mkdir(dst)
for name, data in pages:
    with open(os.path.join(dst, name), "wb") as f:
        f.write(data)
print(time.perf_counter() - start, start - begin)
"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("render_log")
    ap.add_argument("pipeline_figures")
    ap.add_argument("--messages", type=int, default=100000)
    ap.add_argument("--rounds", type=int, default=4)
    args = ap.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    data = os.path.join(root, "data")

    with tempfile.TemporaryDirectory(prefix="sorvandel-process-") as work:
        log = os.path.join(work, "log.txt")
        subprocess.run([args.pipeline_figures, "--write-log", log, "--messages", str(args.messages)],
                       check=True)

        def render(out):
            os.mkdir(out)
            subprocess.run([args.render_log, "--tagpat", os.path.join(data, "tagpat.txt"), "--metapat",
                            os.path.join(data, "metapat.txt"), "--out", out, log],
                           check=True, stdout=subprocess.DEVNULL)

        kept = os.path.join(work, "kept")
        render(kept)
        pages = [n for n in os.listdir(kept) if n.startswith("long") and n.endswith(".html")]
        size = sum(os.path.getsize(os.path.join(kept, n)) for n in pages)

        pipeline, floor, inside = [], [], []
        for r in range(args.rounds):
            # Which goes first alternates, so that neither always runs on
            # the heels of the other.
            for which in (("render", "write") if r % 2 == 0 else ("write", "render")):
                out = os.path.join(work, "out")
                os.sync()
                start = time.perf_counter()
                if which == "render":
                    render(out)
                    pipeline.append(time.perf_counter() - start)
                else:
                    got = subprocess.run([sys.executable, "-c", WRITER, kept, out], check=True,
                                         capture_output=True, text=True)
                    writes, read = (float(x) for x in got.stdout.split())
                    floor.append(time.perf_counter() - start - read)
                    inside.append(writes)
                shutil.rmtree(out)

    p, f = statistics.median(pipeline), statistics.median(floor)
    print(f"{args.messages} messages, {len(pages)} files, {size / 1e6:.1f} MB of pages, {args.rounds} rounds in turn:")
    print(f"  render-log process {p:.2f} s (median; {min(pipeline):.2f}-{max(pipeline):.2f})")
    print(f"  plain-write process {f:.2f} s without its read (median; {min(floor):.2f}-{max(floor):.2f}; "
          f"its writes alone {statistics.median(inside):.2f} s)")
    print(f"  x{p / f:.2f} the plain writes")


if __name__ == "__main__":
    main()
