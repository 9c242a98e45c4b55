#!/bin/sh
# The Windows build under Wine: runs the Windows tests, then the game in a real window of
# Wine's X11 driver on a virtual X server. The game must show its scene, change it for the
# arrow keys and for Space, end with exit code 0 through Alt+F then X, write no pvdebug.txt and
# show no message box (boxes are answered and logged by answer_boxes, so none can block). Started
# without its data file, it must report that in a box and end. When the 32-bit build is there
# too, its DLL must export the same plain names as the 64-bit one.
#
# Usage: tools/wine_check.sh [build folder [32-bit build folder]]
#        (defaults build/windows-x64 and build/windows-x86, from the presets of those names; the
#        Wine prefix is kept in <build folder>/wineprefix, the pictures and logs in
#        <build folder>/wine_check)
# Needs: wine64, Xvfb, xdotool, ImageMagick (import, convert, compare).
set -eu

BUILD=$(readlink -f "${1:-build/windows-x64}")
BUILD32=${2:-build/windows-x86}
BIN=$BUILD/bin
OUT=$BUILD/wine_check
fail() { echo "wine_check: $*" >&2; exit 1; }

WINE64=$(command -v wine64 || echo /usr/lib/wine/wine64)
[ -x "$WINE64" ] || fail "wine64 is not installed"
for tool in Xvfb xdotool import convert compare; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
for file in test_windows.exe answer_boxes.exe orvelin.exe polvex.dll try.q3d; do
    [ -f "$BIN/$file" ] || fail "no $BIN/$file: build the windows-x64 preset first"
done

rm -rf "$OUT"
mkdir -p "$OUT/tests"
export WINEPREFIX="$BUILD/wineprefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no .NET or Gecko installers in a fresh prefix

# A display of our own: Xvfb picks a free number and tells it on descriptor 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$OUT/display" >"$OUT/xvfb.log" 2>&1 &
XVFB_PID=$!
GAME_PID=""
cleanup() {
    if [ -n "$GAME_PID" ]; then
        # A run that failed half-way: stop the game, and every program still running in this
        # build's own Wine prefix with it.
        kill "$GAME_PID" 2>/dev/null || true
        timeout 30 wineserver -k 2>/dev/null || true
    fi
    kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$OUT/display" ] && break; sleep 0.1; done
[ -s "$OUT/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$OUT/display")"

step() { printf 'wine_check: %s (%ss)\n' "$1" "$(($(date +%s) - START))"; }
START=$(date +%s)

# The prefix is made once per build folder. Japanese menu and box texts need a font with the
# glyphs: Wine's own interface font is linked to the IPA Gothic font of the system.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    timeout 300 "$WINE64" wineboot -i >"$OUT/wineboot.log" 2>&1 || fail "wineboot failed"
    step "Wine prefix made"
fi
timeout 60 "$WINE64" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v Tahoma /t REG_MULTI_SZ /d 'ipag.ttf,IPAGothic' /f >"$OUT/reg.log" 2>&1 ||
    fail "the font link could not be set"

# ---- The DLLs' exports ----
exports() { "$1" -p "$2" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p'; }
exports x86_64-w64-mingw32-objdump "$BIN/polvex.dll" >"$OUT/exports-x64.txt"
[ -s "$OUT/exports-x64.txt" ] || fail "no exports found in $BIN/polvex.dll"
if [ -f "$BUILD32/bin/polvex.dll" ]; then
    exports i686-w64-mingw32-objdump "$BUILD32/bin/polvex.dll" >"$OUT/exports-x86.txt"
    cmp -s "$OUT/exports-x64.txt" "$OUT/exports-x86.txt" ||
        fail "the 32-bit polvex.dll exports other names: $(diff "$OUT/exports-x64.txt" \
            "$OUT/exports-x86.txt" | grep '^[<>]' | tr '\n' ' ')"
    step "the 32-bit DLL exports the same $(wc -l <"$OUT/exports-x86.txt") names"
fi

# ---- Tests ----
CODE=0
(cd "$OUT/tests" && timeout 300 "$WINE64" "$BIN/test_windows.exe") >"$OUT/tests.log" 2>&1 ||
    CODE=$?
grep -E '^\[(==========|  PASSED  |  FAILED  )\]' "$OUT/tests.log" || true
[ "$CODE" -eq 0 ] || fail "the Windows tests failed (exit code $CODE), see $OUT/tests.log"
step "Windows tests passed"

# ---- The game ----
shot() { import -window root "$OUT/$1.png"; }
# Pixels that differ between two screenshots in the scene, below the menu bar and the status
# lines.
scene_diff() {
    compare -metric AE \
        \( "$OUT/$1.png" -crop "${WIDTH}x$((HEIGHT - 80))+$X+$((Y + 80))" +repage \) \
        \( "$OUT/$2.png" -crop "${WIDTH}x$((HEIGHT - 80))+$X+$((Y + 80))" +repage \) \
        null: 2>&1 || true
}
changed() {
    n=$(scene_diff "$1" "$2")
    echo "  $1 -> $2: $n pixels of the scene changed"
    [ "${n%%.*}" -gt 1000 ]
}
same() {
    n=$(scene_diff "$1" "$2")
    echo "  $1 -> $2: $n pixels of the scene changed"
    [ "${n%%.*}" -eq 0 ]
}

# Without its data file the game reports it in a box, which is answered, and ends with 0.
mkdir -p "$OUT/no_data"
cp "$BIN/orvelin.exe" "$BIN/polvex.dll" "$OUT/no_data/"
CODE=0
(cd "$OUT/no_data" && timeout 120 "$WINE64" "$BIN/answer_boxes.exe" "$OUT/boxes_no_data.txt" \
    orvelin.exe) >"$OUT/orvelin_no_data.log" 2>&1 || CODE=$?
[ "$CODE" -eq 0 ] || fail "exit code $CODE without the data file"
grep -qx "POLVEX: ファイル'try.q3d'がオープンできません。" "$OUT/boxes_no_data.txt" ||
    fail "no box reported the missing data file: $(cat "$OUT/boxes_no_data.txt")"
step "without its data file the game showed $(wc -l <"$OUT/boxes_no_data.txt") box(es), answered, and ended"

rm -f "$BIN/pvdebug.txt"
(cd "$BIN" && exec "$WINE64" answer_boxes.exe "$OUT/boxes.txt" orvelin.exe) >"$OUT/orvelin.log" 2>&1 &
GAME_PID=$!
WINDOW=$(timeout 60 xdotool search --sync --name '^Orvelin ver0\.10$' | head -n 1) ||
    fail "the window did not appear"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
sleep 2
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
step "window ${WIDTH}x${HEIGHT} at $X,$Y"

# Parked at the start, the picture stands still; steering turns the view even while parked,
# and Space sets the ball flying.
shot parked
sleep 0.5
shot parked_again
same parked parked_again || fail "the parked scene does not stand still"
xdotool keydown Right
sleep 0.5
xdotool keyup Right
sleep 0.3
shot steered
changed parked_again steered || fail "the Right key did not turn the view"
xdotool key Left Left
sleep 0.3
shot steered_back
changed steered steered_back || fail "the Left key did not turn the view"
xdotool key space
sleep 1
shot flying
changed steered_back flying || fail "Space did not start the flight"
xdotool keydown Down
sleep 0.4
xdotool keyup Down
xdotool key Up
sleep 0.3
step "the window shows the scene and follows Space and the arrow keys"
convert "$OUT/flying.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$OUT/screen.png"

# File, then Exit, through the keyboard.
xdotool key alt+f
sleep 0.5
shot menu
xdotool key x
CODE=0
timeout 30 sh -c "while kill -0 $GAME_PID 2>/dev/null; do sleep 0.1; done" ||
    fail "the game did not end after File, Exit"
wait "$GAME_PID" || CODE=$?
GAME_PID=""
[ "$CODE" -eq 0 ] || fail "exit code $CODE after File, Exit"
[ ! -e "$BIN/pvdebug.txt" ] || fail "pvdebug.txt was written"
if [ -s "$OUT/boxes.txt" ]; then
    cat "$OUT/boxes.txt" >&2
    fail "the game showed message boxes"
fi
step "File, Exit ended the game with exit code 0, no pvdebug.txt, no message box"
timeout 30 wineserver -w 2>/dev/null || true
echo "wine_check: passed; screenshot in $OUT/screen.png"
