#!/usr/bin/env bash
# vshow against iconv on art as the scene draws it: 9,000 rows of generated
# pieces (bench/artgen.py, seeded; the programs read at most 10,000 rows of
# a file) and the hand-made pieces in bench/art/ behind them, once as ANSI
# and once as Vorel drawings with the same figures. vshow and
# `iconv -f CP437 -t UTF-8` run in turns on the same file, ten times each a
# turn (some 12 MB through each), seven pairs of turns; each pair gives
# vshow's CPU time / iconv's (user + system), and the median of the seven is
# printed as art_cpu_ratio. 1 or less: vshow is at least as fast. The
# figures of each file are printed above its ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
python3 - "$build/vshow" <<'PY'
import os, statistics, sys, tempfile

sys.path.insert(0, "bench")
import artgen
from timing import cpu

vshow = sys.argv[1]


def paired(name, path):
    iconv = ["iconv", "-f", "CP437", "-t", "UTF-8", path]
    ratios = [cpu([[vshow, path]] * 10, check=False) / max(cpu([iconv] * 10), 1e-6) for _ in range(7)]
    name = f"{name}/{os.path.getsize(path) / 1e6:.1f}MB"
    print(f"{name:<48} {'art_cpu_ratio':<24} {statistics.median(ratios):8.3f}")


def hand(ext):
    names = sorted(f for f in os.listdir("bench/art") if f.endswith(ext))
    return b"".join(open(os.path.join("bench/art", f), "rb").read() for f in names)


with tempfile.TemporaryDirectory() as d:
    for kind, ext, vorel in (("ans", ".ans", False), ("vor", ".vor", True)):
        path = os.path.join(d, "art" + ext)
        with open(path, "wb") as f:
            f.write(artgen.stream(7, 9000, vorel) + hand(ext) * 20)
        print(f"  {kind}: {artgen.stats(open(path, 'rb').read())}")
        paired("vshow_vs_iconv_art_" + kind, path)
PY
