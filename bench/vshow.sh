#!/usr/bin/env bash
# vshow against iconv: both turn the same generated CP437 drawing of 10,000
# rows (the most any reader takes, about 1 MB with 45,000 colour codes) into
# UTF-8 on /dev/null, ten times over; vshow decodes the codes and writes SGR
# besides. Prints cpu_ratio = vshow's CPU time / iconv's (user + system, best
# of 5 runs of ten each); 1 or less means vshow is at least as fast. The same
# drawing converted to ANSI art by vconv is timed the same way.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
python3 - "$build/vshow" "$build/vconv" <<'PY'
import os, random, subprocess, sys, tempfile

sys.path.insert(0, "bench")
from timing import cpu

vshow, vconv = sys.argv[1], sys.argv[2]

# Rows of 79 characters as a drawing program writes them: runs of glyphs
# (text, blocks, lines) each after a colour code, a blank row now and then.
random.seed(7)
codes = [b"{B%d" % b for b in range(1, 9)] + [b"{F" + bytes([c]) for c in b"123456789ABCDEFG"]
glyphs = [b for b in range(32, 256) if b != ord("{")]
rows = []
for _ in range(2000):
    if random.random() < 0.05:
        rows.append(b"      \r\n")
        continue
    row = bytearray()
    left = 79
    while left > 0:
        run = min(left, random.randint(1, 44))
        row += random.choice(codes) + bytes(random.choice(glyphs) for _ in range(run))
        left -= run
    rows.append(bytes(row) + b"\r\n")
data = b"".join(rows) * 5
ncodes = data.count(b"{")
TIMES = 10

def best(cmd):
    return min(cpu([cmd] * TIMES, check=False) for _ in range(5))

def ratio(name, path):
    t_vshow = best([vshow, path])
    t_iconv = best(["iconv", "-f", "CP437", "-t", "UTF-8", path])
    name = f"{name}/{TIMES}x{os.path.getsize(path) / 1e6:.1f}MB_{ncodes // 1000}k_codes"
    print(f"{name:<48} {'cpu_ratio':<24} {t_vshow / t_iconv:8.3f}")

with tempfile.TemporaryDirectory() as d:
    vor, ans = os.path.join(d, "art.vor"), os.path.join(d, "art.ans")
    with open(vor, "wb") as f:
        f.write(data)
    subprocess.run([vconv, vor, ans], check=True)
    ratio("vshow_vs_iconv", vor)
    ratio("vshow_vs_iconv_ans", ans)
PY
