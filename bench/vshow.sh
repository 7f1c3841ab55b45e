#!/usr/bin/env bash
# vshow against iconv: both turn the same generated multi-megabyte CP437
# drawing into UTF-8 on /dev/null; vshow decodes the colour codes and writes
# SGR besides. Prints speed_ratio = iconv's time / vshow's time (best of 5
# runs each); 1 or more means vshow is at least as fast. The same drawing
# converted to ANSI art by vconv is timed the same way.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
python3 - "$build/vshow" "$build/vconv" <<'PY'
import os, random, subprocess, sys, tempfile, time

vshow, vconv = sys.argv[1], sys.argv[2]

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

def ratio(name, path):
    t_vshow = best([vshow, path])
    t_iconv = best(["iconv", "-f", "CP437", "-t", "UTF-8", path])
    name = f"{name}/{os.path.getsize(path) // 1_000_000}MB"
    print(f"{name:<48} {'speed_ratio':<24} {t_iconv / t_vshow:8.3f}")

with tempfile.TemporaryDirectory() as d:
    vor, ans = os.path.join(d, "art.vor"), os.path.join(d, "art.ans")
    with open(vor, "wb") as f:
        f.write(data)
    subprocess.run([vconv, vor, ans], check=True)
    ratio("vshow_vs_iconv", vor)
    ratio("vshow_vs_iconv_ans", ans)
PY
