#!/usr/bin/env bash
# Installs a build into a scratch prefix and shows that the installed package stands on its own:
# the files and version links are there, the SONAMEs carry the major version, nothing of the
# build tree leaks into the installed libraries or headers, every installed header compiles with
# only the prefix on the include path, and the example host (examples/) builds against the
# prefix twice, through find_package(Polvex) and through pkg-config, runs, and writes the same
# pictures both times.
#
#   tools/check-install.sh [BUILD_DIR]
#
# BUILD_DIR (default build/release) must be configured and fully built, as after
# `cmake --preset release && cmake --build --preset release` or ./run-tests.sh; everything it
# installs is installed. Needs cmake, a C compiler (cc), pkg-config, readelf and ldd. Exits
# non-zero at the first failure.
set -euo pipefail
root=$(realpath "$(dirname "$0")/..")
build=$(realpath "${1:-$root/build/release}")
cd "$root"

fail() {
  echo "check-install: FAIL: $*" >&2
  exit 1
}
ok() { echo "check-install: ok: $*"; }

[ -f "$build/cmake_install.cmake" ] || fail "$build is not a configured build folder"
work=$(mktemp -d "${TMPDIR:-/tmp}/polvex-check-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

# ---- Install -------------------------------------------------------------------------------
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install $build"; }
ok "installed $build into a scratch prefix"

pcfile=$(find "$prefix" -path '*/pkgconfig/polvex.pc' -print -quit)
[ -n "$pcfile" ] || fail "no pkgconfig/polvex.pc installed"
libdir=$(dirname "$(dirname "$pcfile")")
export PKG_CONFIG_PATH=$libdir/pkgconfig
version=$(pkg-config --modversion polvex) || fail "pkg-config cannot read polvex.pc"
major=${version%%.*}

expected=(
  include/polvex/polvex.h
  include/platform/win32.h
)
for lib in polvex pvplatform; do
  expected+=("${libdir#"$prefix"/}/lib$lib.so" "${libdir#"$prefix"/}/lib$lib.so.$major"
    "${libdir#"$prefix"/}/lib$lib.so.$version")
done
for file in PolvexConfig.cmake PolvexConfigVersion.cmake PolvexTargets.cmake; do
  expected+=("${libdir#"$prefix"/}/cmake/Polvex/$file")
done
for file in "${expected[@]}"; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done
ok "${#expected[@]} files of the package installed (version $version)"

# Only the shared libraries: no static test copies, archives, objects or test programs.
strays=$(find "$prefix" \( -name '*.a' -o -name '*.o' -o -name '*_internal*' -o -name '*test*' \
  -o -name '*bench*' -o -name '*fuzz*' \) -print)
[ -z "$strays" ] || fail "installed but not part of the package: $strays"
ok "no static copies, objects, tests, benchmarks or fuzzers installed"

# ---- Shared libraries ----------------------------------------------------------------------
for lib in polvex pvplatform; do
  file=$libdir/lib$lib.so.$version
  soname=$(readelf -d "$file" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  [ "$soname" = "lib$lib.so.$major" ] || fail "SONAME of lib$lib is '$soname', not lib$lib.so.$major"
  [ "$(readlink "$libdir/lib$lib.so.$major")" = "lib$lib.so.$version" ] ||
    fail "lib$lib.so.$major does not point to lib$lib.so.$version"
  [ "$(readlink "$libdir/lib$lib.so")" = "lib$lib.so.$major" ] ||
    fail "lib$lib.so does not point to lib$lib.so.$major"
  if readelf -d "$file" | grep -E 'R(UN)?PATH' | grep -qF "$root"; then
    fail "installed lib$lib keeps a search path into the source or build tree"
  fi
  ok "SONAME $soname, version links, no build-tree search path"
done

# ---- Installed headers ---------------------------------------------------------------------
# Each header alone, as C and as C++, with the prefix the only include folder; the dependency
# list shows every header it pulled in came from the prefix or the system, none from the tree.
while IFS= read -r header; do
  name=${header#"$prefix"/include/}
  echo "#include <$name>" >"$work/header.c"
  cc -std=c11 -Wall -Wextra -Werror -pedantic -fsyntax-only -I"$prefix/include" \
    "$work/header.c" || fail "$name does not compile alone as C"
  c++ -x c++ -std=c++17 -Wall -Wextra -Werror -fsyntax-only -I"$prefix/include" \
    "$work/header.c" || fail "$name does not compile alone as C++"
  deps=$(cc -std=c11 -M -I"$prefix/include" "$work/header.c")
  if grep -qF "$root" <<<"$deps"; then
    fail "$name reaches into the source tree: $(tr ' ' '\n' <<<"$deps" | grep -F "$root")"
  fi
  grep -qF "$header" <<<"$deps" || fail "$name was not taken from the prefix"
done < <(find "$prefix/include" -name '*.h' | sort)
ok "every installed header compiles alone (C11 and C++17) from the prefix only"

# ---- pkg-config ----------------------------------------------------------------------------
cflags=$(pkg-config --cflags polvex | sed 's/ *$//')
libs=$(pkg-config --libs polvex | sed 's/ *$//')
[ "$cflags" = "-I$prefix/include" ] || fail "pkg-config --cflags polvex gives '$cflags'"
[ "$libs" = "-L$libdir -lpolvex -lpvplatform" ] || fail "pkg-config --libs polvex gives '$libs'"
ok "pkg-config: $cflags $libs"

# ---- The example, built twice against the prefix -------------------------------------------
model=$root/examples/cube.q3d

if ! {
  cmake -S examples -B "$work/ex-cmake" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON && cmake --build "$work/ex-cmake"
} >"$work/ex-cmake.log" 2>&1; then
  cat "$work/ex-cmake.log" >&2
  fail "the example does not build with find_package(Polvex)"
fi
found=$(sed -n 's/^Polvex_DIR:PATH=//p' "$work/ex-cmake/CMakeCache.txt")
[ "$found" = "$libdir/cmake/Polvex" ] || fail "find_package(Polvex) found '$found'"
ok "example built with find_package(Polvex) from $found"

mkdir -p "$work/ex-pkgconfig"
# shellcheck disable=SC2046  # pkg-config's output is a list of flags
cc -std=c11 -Wall -Wextra -Werror -pedantic examples/render_modes.c examples/png_file.c \
  $(pkg-config --cflags --libs polvex) -o "$work/ex-pkgconfig/render_modes" ||
  fail "the example does not build with pkg-config"
ok "example built with pkg-config"

# Headless, on the default palette display, whatever the caller's settings.
export POLVEX_BACKEND=headless POLVEX_DISPLAY=palette
export LD_LIBRARY_PATH=$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
modes=(wireframe solid halftone gouraud)
for way in cmake pkgconfig; do
  program=$work/ex-$way/render_modes
  loaded=$(ldd "$program" | grep -E 'lib(polvex|pvplatform)\.so')
  [ "$(grep -cF "$libdir/" <<<"$loaded")" = 2 ] ||
    fail "the $way build does not load both libraries from the prefix: $loaded"
  mkdir -p "$work/out-$way"
  (cd "$work/out-$way" && "$program" "$model" cube .) >"$work/run-$way.log" 2>&1 ||
    { cat "$work/run-$way.log" >&2; fail "the $way build of the example failed"; }
  for mode in "${modes[@]}"; do
    picture=$work/out-$way/$mode.png
    [ -s "$picture" ] || fail "the $way build wrote no $mode.png"
    [ "$(head -c 8 "$picture" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
      fail "$way: $mode.png is not a PNG file"
  done
  ok "example ($way) ran: $(tr '\n' ';' <"$work/run-$way.log")"
done
for mode in "${modes[@]}"; do
  cmp -s "$work/out-cmake/$mode.png" "$work/out-pkgconfig/$mode.png" ||
    fail "$mode.png differs between the two builds"
done
# Every mode drew something of its own: no two of the four pictures are the same.
for ((a = 0; a < ${#modes[@]}; ++a)); do
  for ((b = a + 1; b < ${#modes[@]}; ++b)); do
    ! cmp -s "$work/out-cmake/${modes[a]}.png" "$work/out-cmake/${modes[b]}.png" ||
      fail "${modes[a]}.png and ${modes[b]}.png are the same picture"
  done
done
ok "both builds wrote the same four pictures, one different picture per mode"
echo "check-install: passed"
