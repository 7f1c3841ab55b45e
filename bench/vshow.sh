#!/usr/bin/env bash
# vshow against iconv: both turn the same generated multi-megabyte CP437
# drawing into UTF-8 on /dev/null; vshow decodes the colour codes and writes
# SGR besides. Prints speed_ratio = iconv's time / vshow's time (best of 5
# runs each); 1 or more means vshow is at least as fast.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
python3 - "$build/vshow" <<'PY'
import os, random, subprocess, sys, tempfile, time

vshow = sys.argv[1]

# Rows of 79 characters as a drawing program writes them: runs of glyphs
# (text, blocks, lines) between colour codes, a blank row now and then.
random.seed(7)
codes = [b"{B%d" % b for b in range(1, 9)] + [b"{F" + bytes([c]) for c in b"123456789ABCDEFG"]
glyphs = [b for b in range(32, 256) if b != ord("{")]
rows = []
for _ in range(500):
    row = bytearray()
    while len(row) < 100:
        row += random.choice(codes)
        row += bytes(random.choice(glyphs) for _ in range(random.randint(1, 20)))
    rows.append(bytes(row) + b"\r\n" if random.random() > 0.05 else b"      \r\n")
data = b"".join(rows)
data = data * (8_000_000 // len(data) + 1)

def best(cmd):
    times = []
    for _ in range(5):
        start = time.perf_counter()
        subprocess.run(cmd, stdout=subprocess.DEVNULL, check=False)
        times.append(time.perf_counter() - start)
    return min(times)

with tempfile.NamedTemporaryFile(suffix=".vor") as f:
    f.write(data)
    f.flush()
    t_vshow = best([vshow, f.name])
    t_iconv = best(["iconv", "-f", "CP437", "-t", "UTF-8", f.name])
name = f"vshow_vs_iconv/{len(data) // 1_000_000}MB"
print(f"{name:<48} {'speed_ratio':<24} {t_iconv / t_vshow:8.3f}")
PY
