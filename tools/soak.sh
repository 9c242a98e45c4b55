#!/usr/bin/env bash
# Soak of Orvelin on the headless backend: the real program plays a generated random script of
# N frames (taps of the arrows and Space, Up and Down held and released, clicks that change the
# mode, resizes from no client area up to 1280 x 960), then closes. Its resident memory
# (VmRSS) is sampled while it runs; the script fails when the exit code is not 0, when the
# library wrote pvdebug.txt, or when the memory grew from about frame 1000 to the end by more
# than the bound. The largest window comes within the first thousand frames, so the first
# figure already holds the allocator's high-water mark.
#
# Usage: tools/soak.sh [frames (20000)] [orvelin binary (build/release/orvelin/orvelin)]
# Settings: SOAK_SEED (1), SOAK_MAX_GROWTH_KB (1024), SOAK_INTERVAL (seconds between samples,
# 0.01), SOAK_KEEP=1 keeps the working folder (script, log, messages.txt, marker frames).
set -eu

FRAMES=${1:-20000}
BIN=$(readlink -f "${2:-build/release/orvelin/orvelin}")
SEED=${SOAK_SEED:-1}
MAX_GROWTH_KB=${SOAK_MAX_GROWTH_KB:-1024}
INTERVAL=${SOAK_INTERVAL:-0.01}
SOURCE_DIR=$(cd "$(dirname "$0")/.." && pwd)

fail() {
    echo "soak: $*" >&2
    exit 1
}
[ -x "$BIN" ] || fail "no program at $BIN"
case "$FRAMES" in
    '' | *[!0-9]*) fail "the frame count must be a number" ;;
esac
[ "$FRAMES" -ge 2000 ] || fail "at least 2000 frames: growth is measured from frame 1000"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvelin-soak.XXXXXX")
GAME_PID=
cleanup() {
    if [ -n "$GAME_PID" ]; then kill "$GAME_PID" 2>/dev/null || true; fi
    if [ "${SOAK_KEEP:-0}" = 1 ]; then echo "soak: kept $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT

MODELS="$(dirname "$BIN")/try.q3d"
[ -f "$MODELS" ] || MODELS="$SOURCE_DIR/orvelin/try.q3d"
cp "$MODELS" "$WORK/try.q3d"

# The script. Every thousandth frame saves a marker picture, from which the sampler below learns
# how far the game has come; a window without a client area cannot be saved, so it is given
# one first.
awk -v frames="$FRAMES" -v seed="$SEED" '
function below(n) { return int(rand() * n) }
function resize(f, w, h) { print f " resize " w " " h; width = w; height = h }
BEGIN {
    srand(seed)
    split("0 0|1 1|0 40|40 0|1 7|2 2|13 9", tiny, "|")
    split("1280 960|1024 768|800 600", large, "|")
    width = 632; height = 434; held = ""; shrink = -1
    print "2 key space"
    for (f = 3; f < frames; f++) {
        r = below(100)
        if (f == 500) {
            resize(f, 1280, 960); shrink = f + 3
        } else if (f == shrink || (r >= 16 && r < 18)) {
            kind = (f == shrink) ? 10 : below(20)
            if (kind < 6) {
                split(tiny[1 + below(7)], s, " "); resize(f, s[1], s[2])
            } else if (kind >= 17) {
                split(large[1 + below(3)], s, " "); resize(f, s[1], s[2]); shrink = f + 2 + below(4)
            } else {
                resize(f, 16 + below(305), 16 + below(225))
            }
        } else if (r < 8) {
            print f (r < 4 ? " key left" : " key right")
        } else if (r < 10) {
            print f " key space"
        } else if (r < 14) {
            if (held != "") { print f " keyup " held; held = "" }
            else { held = (r < 12) ? "up" : "down"; print f " keydown " held }
        } else if (r < 16) {
            print f " click " below(300) " " below(200)
        }
        if (f % 1000 == 0) {
            if (width == 0 || height == 0) resize(f, 320, 240)
            printf "%d save mark_%07d\n", f, f
        }
    }
    print frames " close"
}' >"$WORK/script.txt"

mkdir "$WORK/frames"
(cd "$WORK" && POLVEX_BACKEND=headless POLVEX_HEADLESS_SCRIPT="$WORK/script.txt" \
    POLVEX_HEADLESS_FRAMES="$WORK/frames" exec "$BIN") >"$WORK/log.txt" 2>&1 &
GAME_PID=$!

# Samples: the first taken once frame 1000 is passed, the last one taken, and the peak.
first_rss= first_mark= last_rss= last_mark=0 peak=0 samples=0
while kill -0 "$GAME_PID" 2>/dev/null; do
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$GAME_PID/status" 2>/dev/null || true)
    mark=$(cd "$WORK/frames" && ls mark_*.png 2>/dev/null | tail -n 1 | tr -dc 0-9)
    mark=$((10#${mark:-0}))
    if [ -n "$rss" ]; then
        samples=$((samples + 1))
        [ "$rss" -gt "$peak" ] && peak=$rss
        if [ "$mark" -ge 1000 ]; then
            if [ -z "$first_rss" ]; then first_rss=$rss first_mark=$mark; fi
            last_rss=$rss last_mark=$mark
        fi
    fi
    sleep "$INTERVAL"
done
set +e
wait "$GAME_PID"
code=$?
set -e
GAME_PID=

echo "soak: $FRAMES frames (seed $SEED), exit code $code, $samples samples"
echo "soak: message boxes: $(wc -l <"$WORK/frames/messages.txt" 2>/dev/null || echo 0)"
[ "$code" -eq 0 ] || fail "exit code $code (log: $(tail -n 3 "$WORK/log.txt"))"
[ ! -e "$WORK/pvdebug.txt" ] || fail "the library reported leaked blocks: $(cat "$WORK/pvdebug.txt")"
[ -n "$first_rss" ] || fail "no sample after frame 1000 (the run was too quick to sample)"
growth=$((last_rss - first_rss))
echo "soak: VmRSS after frame $first_mark: $first_rss kB; after frame $last_mark (last sample):" \
    "$last_rss kB; growth $growth kB (bound $MAX_GROWTH_KB kB); peak $peak kB"
[ "$growth" -le "$MAX_GROWTH_KB" ] || fail "resident memory grew by $growth kB"
echo "soak: passed"
