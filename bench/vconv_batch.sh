#!/usr/bin/env bash
# vconv's batch on a pack of 1,000 generated pieces (bench/artgen.py, 25 to
# 80 rows each; a hundred different ones, each under ten names): the wall
# time of `vconv --to png -o DIR -j 1` against the same with one worker a
# core, best of three each. Prints batch_speedup (one worker's time / all
# cores' time) beside the number of cores: near the cores means the pack is
# shared out well.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
python3 - "$build/vconv" <<'PY'
import os, random, subprocess, sys, tempfile, time

sys.path.insert(0, "bench")
import artgen

vconv = sys.argv[1]
cores = len(os.sched_getaffinity(0))

with tempfile.TemporaryDirectory() as d:
    rng = random.Random(5)
    pieces = [artgen.piece(i, rng.randint(25, 80)) for i in range(100)]
    pack = []
    for i in range(1000):
        path = os.path.join(d, f"piece{i:04}.ans")
        open(path, "wb").write(pieces[i % 100])
        pack.append(path)

    def wall(jobs):
        best = None
        for turn in range(3):
            out = os.path.join(d, f"out{jobs}_{turn}")
            start = time.monotonic()
            subprocess.run([vconv, "--to", "png", "-o", out, "-j", str(jobs)] + pack, check=True,
                           stderr=subprocess.DEVNULL)
            t = time.monotonic() - start
            best = t if best is None else min(best, t)
        return best

    one, every = wall(1), wall(cores)
    name = f"vconv_batch_1000_to_png/{cores}_cores"
    print(f"{name:<48} {'batch_speedup':<24} {one / every:8.3f}   ({one:.2f} s on one core, {every:.2f} s on {cores})")
PY
