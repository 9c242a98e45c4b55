#!/usr/bin/env bash
# Holds the platform layer's GDI to Wine's. The same case programs (tools/gdi_check/) are built
# for 64-bit Windows with MinGW-w64 and run under Wine, and built here against the platform
# layer and run on the true-colour display (Wine's display, without an X server, is true
# colour); gdi_compare then compares the outputs byte for byte and names the first differing
# case and pixel.
#
#   gdi_cases   Polygon, Polyline, PolyPolyline, PatBlt and BitBlt on 8-, 24- and 32-bit DIB sections of
#               both row orders, and RealizePalette's counts
#   frame_cases named scenes rendered through the library's Polvex in every drawing mode; needs
#               the library's Windows build (the windows-x64 preset), and is left out, with a
#               note, while the tree cannot build it
#
# Usage: tools/gdi_check.sh [Linux build directory, default build/release]
#                           [work directory, default build/gdi_check]
# Needs: MinGW-w64 (x86_64-w64-mingw32-g++-posix) and Wine (wine64).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
linux_build="$(realpath -m "${1:-build/release}")"
work="$(realpath -m "${2:-build/gdi_check}")"
mkdir -p "$work"

fail() {
  echo "gdi_check: $*" >&2
  exit 1
}

mingw=x86_64-w64-mingw32-g++-posix
command -v "$mingw" >/dev/null || fail "$mingw is not installed (g++-mingw-w64-x86-64-posix)"
wine="$(command -v wine64 || true)"
[ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
[ -z "$wine" ] && wine="$(command -v wine || true)"
[ -n "$wine" ] || fail "Wine is not installed (wine64)"

# The Linux side: normal targets of the build.
if [ ! -f "$linux_build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$linux_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOLVEX_BUILD_BENCH=OFF
fi
cmake --build "$linux_build" -j2 --target gdi_cases frame_cases gdi_compare
ours="$linux_build/tools/gdi_check"

# The Windows side: the windows-x64 preset once the Windows build takes this folder in, else the
# case program alone with one compiler command (it needs nothing but gdi32). The Windows build
# puts every program and DLL in its bin/ folder, where Wine finds the library beside them.
# GDI_CHECK_WINDOWS_BUILD moves that build elsewhere (default: the preset's build/windows-x64).
frame_exe=""
if grep -q '"windows-x64"' CMakePresets.json 2>/dev/null &&
  grep -q 'tools/gdi_check' CMakeLists.txt; then
  windows_build="$(realpath -m "${GDI_CHECK_WINDOWS_BUILD:-$root/build/windows-x64}")"
  cmake --preset windows-x64 -B "$windows_build" >/dev/null
  cmake --build "$windows_build" -j2 --target gdi_cases frame_cases
  for file in gdi_cases.exe frame_cases.exe polvex.dll; do
    [ -f "$windows_build/bin/$file" ] || fail "the Windows build made no bin/$file"
    cp "$windows_build/bin/$file" "$work/"
  done
  frame_exe=frame_cases.exe
else
  "$mingw" -std=c++20 -O2 -Wall -Wextra -static -o "$work/gdi_cases.exe" \
    tools/gdi_check/gdi_cases.cpp -lgdi32
fi

# Wine keeps its prefix in the work directory, nowhere else; no dialogs, no debug output.
export WINEPREFIX="$work/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  timeout 300 "$wine" wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed, see $work/wineboot.log"
fi

# Both sides write into the work directory under relative names, which Wine resolves there too.
cd "$work"
rm -f wine-gdi.bin ours-gdi.bin wine-frames.bin ours-frames.bin
timeout 300 "$wine" gdi_cases.exe wine-gdi.bin || fail "gdi_cases.exe failed under Wine"
POLVEX_DISPLAY=truecolor POLVEX_BACKEND=headless "$ours/gdi_cases" ours-gdi.bin ||
  fail "gdi_cases failed"
status=0
echo "== GDI cases: Wine (reference) vs the platform layer"
"$ours/gdi_compare" wine-gdi.bin ours-gdi.bin || status=1

if [ -n "$frame_exe" ]; then
  source_dir="$(realpath --relative-to="$work" "$root")"
  timeout 600 "$wine" "$frame_exe" wine-frames.bin "$source_dir" ||
    fail "frame_cases.exe failed under Wine"
  POLVEX_DISPLAY=truecolor POLVEX_BACKEND=headless "$ours/frame_cases" ours-frames.bin \
    "$source_dir" || fail "frame_cases failed"
  echo "== Frames on the true-colour display: Wine (reference) vs the platform layer"
  "$ours/gdi_compare" wine-frames.bin ours-frames.bin || status=1
else
  echo "== Frames: not compared, the tree has no Windows build of the library yet"
fi
exit "$status"
