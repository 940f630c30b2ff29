#!/usr/bin/env bash
# CI: install into a staging prefix, build and run both examples against it
# (through the CMake package and through pkg-config), check the installed man
# page and completion, then build the Debian packages, check them with
# lintian, unpack them into a staging root and run the program and the C++
# example from there.
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build
stage=$work/stage
fail() {
  echo "install: $*" >&2
  exit 1
}

echo "-- build and install into $stage"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLBOX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
cmake --install "$build" --prefix "$stage" >/dev/null
for file in bin/quillbox include/quillbox/profile.h include/quillbox/quillbox.hpp \
  include/quillbox/result.hpp include/quillbox/reading.hpp include/quillbox/edits.hpp \
  include/quillbox/temporary_files.hpp include/quillbox/verbs.hpp include/quillbox/file_name.hpp \
  lib/libquillbox_profile.a \
  lib/cmake/Quillbox/QuillboxConfig.cmake lib/cmake/Quillbox/QuillboxConfigVersion.cmake \
  lib/cmake/Quillbox/QuillboxTargets.cmake lib/pkgconfig/quillbox.pc \
  share/man/man1/quillbox.1.gz share/bash-completion/completions/quillbox; do
  [ -f "$stage/$file" ] || fail "the install lacks $file"
done
bash tests/layout/check_engine_library.sh nm "$stage/lib/libquillbox_profile.a" >/dev/null ||
  fail "the installed engine library holds the program's own units"

# run_examples ROOT: builds and runs both examples against the install
# under ROOT (its bin/, lib/ and include/).
run_examples() {
  local root=$1 out=$work/examples
  rm -rf "$out"
  mkdir -p "$out"

  echo "-- examples/configure_app.sh against $root"
  cp examples/app.ini "$out/app.ini"
  PATH=$root/bin:$PATH bash examples/configure_app.sh "$out/app.ini" 2>"$out/stderr" ||
    fail "configure_app.sh failed: $(cat "$out/stderr")"
  [ "$(ls "$out")" = "$(printf 'app.ini\nstderr')" ] || fail "configure_app.sh left files: $(ls "$out")"
  # What the example leaves, the same on Linux and Windows.
  diff -u tests/install/configured_app.ini "$out/app.ini" ||
    fail "configure_app.sh left another profile"

  echo "-- examples/cpp through find_package(Quillbox) against $root"
  cmake -S examples/cpp -B "$out/cpp" -DCMAKE_PREFIX_PATH="$root" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" >/dev/null
  cmake --build "$out/cpp" >/dev/null
  cp examples/app.ini "$out/demo.ini"
  "$out/cpp/profile_demo" "$out/demo.ini" examples/cpp/overrides.ini >"$out/demo.out" || fail "profile_demo failed"
  check_demo "$out/demo.ini" "$out/demo.out"

  echo "-- examples/cpp through pkg-config against $root"
  # shellcheck disable=SC2046
  c++ -std=c++17 -o "$out/profile_demo_pc" examples/cpp/profile_demo.cpp \
    $(PKG_CONFIG_PATH=$(dirname "$(find "$root" -name quillbox.pc)") pkg-config --cflags --libs quillbox)
  cp examples/app.ini "$out/demo.ini"
  "$out/profile_demo_pc" "$out/demo.ini" examples/cpp/overrides.ini >"$out/demo.out" || fail "profile_demo (pkg-config) failed"
  check_demo "$out/demo.ini" "$out/demo.out"
}

# check_demo PROFILE OUTPUT: what profile_demo printed and left behind.
check_demo() {
  grep -qx 'Window/Width = 1600' "$2" || fail "profile_demo printed: $(cat "$2")"
  grep -qx 'Window/Height = (none)' "$2" || fail "profile_demo printed: $(cat "$2")"
  grep -qx '  Width = 800' "$2" || fail "profile_demo did not list the profile: $(cat "$2")"
  grep -qx 'full screen: no' "$2" || fail "profile_demo printed: $(cat "$2")"
  grep -qx 'preview: 4 of 4 edits change the profile' "$2" || fail "profile_demo printed: $(cat "$2")"
  grep -qx 'merged 2 section(s)' "$2" || fail "profile_demo printed: $(cat "$2")"
  diff -u - "$1" <<'PROFILE' || fail "profile_demo left another profile"
; Settings of a small application
[Window]
Width=1600
Title=Quillbox demo, site edition

[Paths]
Plugins=core,net,ui,demo

[Demo]
Greeting="hello, world"

[Colors]
Background=navy
PROFILE
}

run_examples "$stage"

echo "-- installed man page and completion"
bash tests/install/man_page_test.sh "$source_dir"
gzip -dc "$stage/share/man/man1/quillbox.1.gz" | cmp -s doc/quillbox.1 - ||
  fail "the installed man page differs"
[ "$(MANPATH=$stage/share/man man -w quillbox)" = "$stage/share/man/man1/quillbox.1.gz" ] ||
  fail "man does not find the installed page"
bash tests/install/completion_test.sh "$stage/share/bash-completion/completions/quillbox" "$source_dir"
# bash-completion loads the installed file on demand, by the command's name.
XDG_DATA_DIRS=$stage/share bash -c '
  source /usr/share/bash-completion/bash_completion
  __load_completion quillbox && complete -p quillbox' | grep -q -- '-F _quillbox quillbox' ||
  fail "bash-completion does not load the installed completion"

echo "-- Debian packages"
# Configured for /usr, as Debian's own builds are, the library and its files
# go to the multiarch directory; nothing is compiled again.
cmake -S . -B "$build" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
(cd "$build" && cpack -G DEB >/dev/null)
program_deb=$(find "$build/packages" -maxdepth 1 -name 'quillbox_*.deb')
library_deb=$(find "$build/packages" -maxdepth 1 -name 'libquillbox-dev_*.deb')
[ -n "$program_deb" ] && [ -n "$library_deb" ] || fail "cpack built: $(ls "$build/packages")"
grep -q ' ./usr/bin/quillbox$' <<<"$(dpkg-deb --contents "$program_deb")" ||
  fail "no quillbox in the package"
grep -q ' ./usr/include/quillbox/profile.h$' <<<"$(dpkg-deb --contents "$library_deb")" ||
  fail "no header in the library package"
command -v lintian >/dev/null ||
  apt-get install -y -qq --no-install-recommends lintian </dev/null >/dev/null
# CI runs as root, which lintian mentions on every run.
lintian --fail-on error,warning "$program_deb" "$library_deb" \
  2> >(grep -v '^running with root privileges is not recommended!$' >&2) ||
  fail "lintian found faults in the packages"
depends=$(dpkg-deb --field "$program_deb" Depends)
grep -q libc6 <<<"$depends" || fail "the package lists no dependencies"
echo "   $(basename "$program_deb") depends on: $depends"
root=$work/root
dpkg -x "$program_deb" "$root"
dpkg -x "$library_deb" "$root"
status=0
"$root/usr/bin/quillbox" version >"$work/version.out" 2>"$work/version.err" || status=$?
[ "$status" -eq 1 ] || fail "quillbox version from the package ended with $status"
[ ! -s "$work/version.out" ] || fail "quillbox version wrote to standard output"
grep -qx 'Quillbox v[0-9.]*' "$work/version.err" || fail "quillbox version wrote: $(cat "$work/version.err")"
echo "   $root/usr/bin/quillbox version: $(cat "$work/version.err")"
run_examples "$root/usr"
echo "-- install passed"
