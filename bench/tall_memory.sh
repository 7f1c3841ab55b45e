#!/usr/bin/env bash
# The peak memory of a session on a picture of 10,000 rows (bench/tall_bench.cpp:
# loaded as a user opens it, scrolled to its end and back, then 1,000
# undoable edits all over it: BM_TallSession of every kind, BM_TallRecolours
# global recolours), each in a process of its own so that nothing else
# counts: max RSS, the benchmark program itself included. Prints per
# session rss_ratio = max RSS / 64 MB (1 or less is the goal), and the rows
# the editor took and the row its view reached, which say what was measured.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
python3 - "$build/vbench" <<'PY'
import json, os, subprocess, sys, tempfile

for bench, label in (("BM_TallSession", "tall_session"), ("BM_TallRecolours", "tall_recolours")):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        p = subprocess.Popen([sys.argv[1], f"--benchmark_filter=^{bench}/", f"--benchmark_out={out.name}",
                              "--benchmark_out_format=json"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(p.pid, 0)
        if status != 0:
            sys.exit(f"{bench} failed")
        result = json.load(open(out.name))["benchmarks"][0]
    rss_mb = usage.ru_maxrss / 1024
    name = f"{label}/{int(result['rows'])}_rows/view_to_{int(result['view_reached'])}"
    print(f"{name:<48} {'max_rss_MB':<24} {rss_mb:8.1f}")
    print(f"{name:<48} {'history_MB':<24} {result['history_MB']:8.1f}")
    print(f"{name:<48} {'rss_ratio':<24} {rss_mb / 64:8.3f}")
PY
