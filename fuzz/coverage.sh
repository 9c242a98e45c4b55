#!/bin/sh
# Line coverage of the library reached by the fuzzers' corpora, with clang's source-based
# coverage. Usage: fuzz/coverage.sh [corpus root, default fuzz/corpus]; the corpus root holds
# one folder per target (tagged_int, tagged_float, object_reader, render), as fuzz/corpus does
# and as a long run leaves in build/fuzz/long. Prints one report per target for the library's
# folders and writes build/fuzz-coverage/report-TARGET.txt.
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
corpus_root=$(cd "${1:-$source_dir/fuzz/corpus}" && pwd)
build_dir=$source_dir/build/fuzz-coverage
mkdir -p "$build_dir"

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOLVEX_BUILD_FUZZ=ON -DPOLVEX_FUZZ_COVERAGE=ON \
  -DPOLVEX_BUILD_TESTS=OFF -DPOLVEX_BUILD_BENCH=OFF >/dev/null
targets="tagged_int tagged_float object_reader render"
# shellcheck disable=SC2046  # one --target argument per word
cmake --build "$build_dir" -j2 --target $(printf 'fuzz_%s ' $targets) >"$build_dir/build.log" 2>&1 ||
  { tail -n 40 "$build_dir/build.log"; exit 1; }

for target in $targets; do
  corpus=$corpus_root/$target
  [ -d "$corpus" ] || corpus=$corpus_root/corpus-$target
  [ -d "$corpus" ] || { echo "coverage: no corpus for $target under $corpus_root"; exit 1; }
  rm -f "$build_dir"/"$target"-*.profraw
  # -runs=0 executes every input of the corpus once and stops.
  (cd "$build_dir" && LLVM_PROFILE_FILE="$build_dir/$target-%p.profraw" \
     "$build_dir/fuzz/fuzz_$target" -runs=0 "$corpus" >"$build_dir/run-$target.log" 2>&1)
  llvm-profdata merge -sparse "$build_dir"/"$target"-*.profraw -o "$build_dir/$target.profdata"
  echo "== fuzz_$target: $(find "$corpus" -type f | wc -l) inputs"
  llvm-cov report "$build_dir/fuzz/fuzz_$target" -instr-profile="$build_dir/$target.profdata" \
    "$source_dir/polvex/core" "$source_dir/polvex/data" "$source_dir/polvex/geometry" \
    "$source_dir/polvex/render" "$source_dir/polvex/raster" | tee "$build_dir/report-$target.txt"
done
