#!/usr/bin/env bash
# The peak memory of a session on a picture of 10,000 rows (BM_TallSession in
# bench/tall_bench.cpp: loaded as a user opens it, scrolled to its end and
# back, 1,000 undoable edits all over it), in a process of its own so that
# nothing else counts: max RSS, the benchmark program itself included.
# Prints rss_ratio = max RSS / 64 MB (1 or less is the goal), and the rows
# the editor took and the row its view reached, which say what was measured.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
python3 - "$build/vbench" <<'PY'
import json, resource, subprocess, sys, tempfile

with tempfile.NamedTemporaryFile(suffix=".json") as out:
    subprocess.run([sys.argv[1], "--benchmark_filter=^BM_TallSession", f"--benchmark_out={out.name}",
                    "--benchmark_out_format=json"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    bench = json.load(open(out.name))["benchmarks"][0]
rss_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
name = f"tall_session/{int(bench['rows'])}_rows/view_to_{int(bench['view_reached'])}"
print(f"{name:<48} {'max_rss_MB':<24} {rss_mb:8.1f}")
print(f"{name:<48} {'rss_ratio':<24} {rss_mb / 64:8.3f}")
PY
