#!/usr/bin/env bash
# vshow --baud against the line it stands for: a screen of pipe codes shown
# at 9600 and 2400 bits per second into a file, whose bytes took ten bits
# each on the line. Prints baud_ratio = the time vshow took / the line's
# time for those bytes; 1 or more means never faster, and near 1 means the
# pacing adds little.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
python3 - "$build/vshow" <<'PY'
import os, subprocess, sys, tempfile, time

vshow = sys.argv[1]
rows = b"".join(b"|%02d|%02d" % (15 - r % 16, 16 + r % 8) + b"x" * 40 + b"|07|16\r\n" for r in range(12))
with tempfile.TemporaryDirectory() as d:
    art, out = os.path.join(d, "menu.msg"), os.path.join(d, "out")
    open(art, "wb").write(rows)
    for bps in (9600, 2400):
        with open(out, "wb") as o:
            start = time.monotonic()
            subprocess.run([vshow, "--baud", str(bps), art], stdout=o, check=False)
            took = time.monotonic() - start
        line = os.path.getsize(out) * 10 / bps
        print(f"{'vshow --baud ' + str(bps):<48} {'baud_ratio':<24} {took / line:8.3f}")
PY
