#!/usr/bin/env bash
# Regenerates the golden pictures' expectations on purpose. Builds the golden suite, runs it with
# POLVEX_GOLDEN_UPDATE=1, under which every picture that is new or differs from its stored
# expectation is written into tests/golden/expected/, runs it once more without the setting to
# check that every test now matches, and lists what it rewrote. Nothing else ever writes there:
# without the setting a missing or different picture fails its test.
#
#   tools/update-golden.sh [build directory, default build/release]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build/release}")"
expected="tests/golden/expected"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOLVEX_BUILD_BENCH=OFF
fi
cmake --build "$build" -j2 --target test_golden

# The tests make folders of their own under the working directory, as under ctest.
work="$build/tests/work/golden"
mkdir -p "$work"
cd "$work"
export POLVEX_BACKEND=headless

echo "Writing new and changed expectations into $expected/ ..."
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
POLVEX_GOLDEN_UPDATE=1 "$build/tests/test_golden" --gtest_brief=1 >"$log" 2>&1 || status=$?
# The suite's own tests of this machinery write into their working folders; list only ours.
grep "^golden: wrote $root/$expected/" "$log" | sed "s|$root/||" || true
if [ "$status" -ne 0 ]; then
  cat "$log"
  echo "update-golden: the update run failed (above); nothing is checked in for you." >&2
  exit "$status"
fi

echo "Checking that every golden test now matches ..."
"$build/tests/test_golden" --gtest_brief=1 | grep -v '^golden: wrote '

cd "$root"
changes="$(git status --porcelain --untracked-files=all -- "$expected")"
if [ -z "$changes" ]; then
  echo "update-golden: every expectation already matched; nothing was rewritten."
  exit 0
fi
echo
echo "Expectations new or rewritten (git status):"
echo "$changes"
echo
echo "Look at each of these pictures before committing them (the palette PNGs hold the frame's"
echo "own indices and colour table): a rewritten expectation is only right if the change in the"
echo "picture is the change you meant. Then commit them together with the change that made them:"
echo "  git add $expected && git commit -- $expected"
