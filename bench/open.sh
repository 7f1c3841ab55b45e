#!/usr/bin/env bash
# Opening a tall ANSI file as a user does: vsketch started on a terminal (a
# pseudo-terminal of our own) with the file named, Enter as soon as the title
# box is up; timed from the start to the drawing's first screen painted
# (Alt-X y then ends it). A 600-row
# piece of bench/artgen.py against a 24-row one, best of 20 runs each.
# Prints open_ratio = the 600-row time / the 24-row time (2 or less is the
# goal). BM_OpenTallAnsi in bench/tall_bench.cpp times the same inside one
# process, where starting the program costs nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
python3 - "$build/vsketch" <<'PY'
import os, pty, select, subprocess, sys, tempfile, time

vsketch = sys.argv[1]

def run(path):
    """Seconds from the start to the drawing's first screen painted."""
    start = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.execv(vsketch, [vsketch, path])
    seen, step, shown = b"", 0, None
    while True:
        if not select.select([fd], [], [], 5)[0]:
            os.kill(pid, 9)
            break
        try:
            piece = os.read(fd, 65536)
        except OSError:
            break
        if not piece:
            break
        seen += piece
        # Raw mode drops what was typed before it, and a load or a question
        # what was typed before them: each key goes once its screen is up.
        # The title box hides the cursor; the drawing's screen shows it.
        if step == 0 and b"VorelSketch" in seen:
            os.write(fd, b"\r")
            step, seen = 1, b""
        elif step == 1 and seen.endswith(b"\x1b[?25h"):
            shown = time.perf_counter() - start
            os.write(fd, b"\x1bx")
            step, seen = 2, b""
        elif step == 2 and b"Exit" in seen:
            os.write(fd, b"y")
            step = 3
        elif step == 2 and seen.endswith(b"H"):  # a note took the key: again
            os.write(fd, b"\x1bx")
            seen = b""
    os.waitpid(pid, 0)
    os.close(fd)
    return shown if shown is not None else float("inf")

with tempfile.TemporaryDirectory() as d:
    times = {}
    for rows in (24, 600):
        path = os.path.join(d, f"{rows}.ans")
        with open(path, "wb") as f:
            f.write(subprocess.run(["python3", "bench/artgen.py", "11", str(rows)], capture_output=True, check=True).stdout)
        times[rows] = min(run(path) for _ in range(20))
    name = f"open_ans/600_vs_24_rows/{times[24] * 1e3:.1f}ms"
    print(f"{name:<48} {'open_ratio':<24} {times[600] / times[24]:8.3f}")
PY
