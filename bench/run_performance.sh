#!/bin/bash
# The runs behind docs/performance.md: filler throughput, whole frames, the sweeps, the
# true-colour frame and the llvmpipe comparison, each repeated and reported as medians, then
# the tables and the chart. Usage:
#   bench/run_performance.sh BUILD_DIR OUT_DIR [BASELINE_BUILD_DIR]
# BASELINE_BUILD_DIR, when given, is a build of an earlier commit whose render_bench frames
# fill the "before" column (run in the same session, just before ours). PYTHON names the
# interpreter for the tables and the chart (it needs matplotlib; default python3).
set -euo pipefail
build=$1
out=$2
baseline=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
export POLVEX_BACKEND=headless
reps=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_min_time=0.1)
json() { echo "--benchmark_out=$out/$1.json" --benchmark_out_format=json; }

"$build/bench/fill_bench" "${reps[@]}" $(json fill)
if [ -n "$baseline" ]; then
  "$baseline/bench/render_bench" --benchmark_filter='BM_Frame/' "${reps[@]}" $(json render_before)
fi
"$build/bench/render_bench" "${reps[@]}" $(json render)
POLVEX_BENCH_DISPLAY=truecolor "$build/bench/render_bench" \
  --benchmark_filter='BM_Frame/scene:[01]/mode:1' "${reps[@]}" $(json truecolor)
"$build/bench/osmesa_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.1 $(json osmesa)

"${PYTHON:-python3}" "$here/performance_chart.py" "$out/render.json" "$out/osmesa.json" "$out/truecolor.json" \
  ${baseline:+"$out/render_before.json"} --chart "$out/performance_sweep.png"
