#!/bin/bash
# The runs behind docs/performance.md: filler throughput, whole frames, the sweeps, the
# true-colour frame and the llvmpipe comparison, each repeated (the tables take the fastest
# repetition of each, the one the machine's other work disturbed least), then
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
# Every repetition is kept in the JSON files: the tables take each benchmark's fastest one.
reps=(--benchmark_repetitions=7 --benchmark_display_aggregates_only=true --benchmark_min_time=0.1)
json() { echo "--benchmark_out=$out/$1.json" --benchmark_out_format=json; }

# PASSES rounds of every run (default 3), each round's files kept apart: a disturbance that
# lasts through one round's repetitions of a benchmark is unlikely to last through all rounds.
passes=${PASSES:-3}
for pass in $(seq "$passes"); do
  "$build/bench/fill_bench" "${reps[@]}" $(json fill-$pass)
  if [ -n "$baseline" ]; then
    "$baseline/bench/render_bench" --benchmark_filter='BM_Frame/' "${reps[@]}" $(json render_before-$pass)
  fi
  "$build/bench/render_bench" "${reps[@]}" $(json render-$pass)
  POLVEX_BENCH_DISPLAY=truecolor "$build/bench/render_bench" \
    --benchmark_filter='BM_Frame/scene:[01]/mode:1' "${reps[@]}" $(json truecolor-$pass)
  "$build/bench/osmesa_bench" --benchmark_repetitions=5 --benchmark_display_aggregates_only=true \
    --benchmark_min_time=0.1 $(json osmesa-$pass)
done

files() { local list=""; for pass in $(seq "$passes"); do list+="${list:+,}$out/$1-$pass.json"; done; echo "$list"; }
"${PYTHON:-python3}" "$here/performance_chart.py" "$(files render)" "$(files osmesa)" "$(files truecolor)" \
  ${baseline:+"$(files render_before)"} --chart "$out/performance_sweep.png"
