#!/usr/bin/env bash
# vconv against the reference renderer: `vconv art.ans art.png` and
# `ansilove -S -o art.png art.ans` on the same generated pieces (bench/
# artgen.py), ten short ones of 25 rows and three of 600, run in turns;
# seven pairs of turns, each giving vconv's CPU time / ansilove's (user +
# system), the median printed as png_cpu_ratio. 1 or less: vconv is at
# least as fast.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
if ! command -v ansilove >/dev/null; then
  echo "vconv_vs_ansilove: left out, ansilove is not installed"
  exit 0
fi
python3 - "$build/vconv" <<'PY'
import os, statistics, sys, tempfile

sys.path.insert(0, "bench")
import artgen
from timing import cpu

vconv = sys.argv[1]


with tempfile.TemporaryDirectory() as d:
    for rows, count in ((25, 10), (600, 3)):
        pieces = []
        for i in range(count):
            path = os.path.join(d, f"p{rows}_{i}.ans")
            open(path, "wb").write(artgen.piece(100 * rows + i, rows))
            pieces.append(path)
        ours = [[vconv, p, p[:-4] + ".v.png"] for p in pieces]
        theirs = [["ansilove", "-q", "-S", "-o", p[:-4] + ".a.png", p] for p in pieces]
        ratios = [cpu(ours) / max(cpu(theirs), 1e-6) for _ in range(7)]
        name = f"vconv_vs_ansilove_png/{count}x{rows}_rows"
        print(f"{name:<48} {'png_cpu_ratio':<24} {statistics.median(ratios):8.3f}")
PY
