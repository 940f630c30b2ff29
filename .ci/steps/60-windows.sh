#!/usr/bin/env bash
# Windows: cross-builds Quillbox with MinGW-w64 in build-windows, runs the
# tests under Wine through ctest, runs examples/configure_app.cmd through
# Wine's cmd and checks the profiles it leaves, builds the ZIP, unpacks it
# and runs the program from there, and checks that the program needs no DLL
# beyond the system's.
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD
export WINEDEBUG=-all
# configure_app.cmd takes the program from QUILLBOX, else from PATH; each
# run below says which.
unset QUILLBOX
wine=cmake/toolchains/wine-run.sh
work=$(mktemp -d)
# The Wine server that this step keeps up (-p) ends with it, so that no
# Windows process is left running after CI.
trap 'rm -rf "$work"; /usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
fail() {
  echo "windows: $*" >&2
  exit 1
}

# googletest: the framework's sources (/usr/src/googletest), which a cross
# build compiles for the target.
packages=(g++-mingw-w64-x86-64-posix wine64 googletest)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
if [ ${#missing[@]} -ne 0 ]; then
  [ "$(id -u)" -eq 0 ] || fail "missing packages: ${missing[*]} (install them as root)"
  echo "-- installing: ${missing[*]}"
  apt-get update -qq </dev/null >/dev/null
  apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null >/dev/null
fi

echo "-- Wine"
# A server that stays (-p) makes every later start of Wine fast; status 2
# says that one runs already. The first start creates the prefix (~/.wine),
# which takes some seconds.
mkdir -p "${WINEPREFIX:-$HOME/.wine}"
/usr/lib/wine/wineserver -p || [ $? -eq 2 ] || fail "wineserver does not start"
"$wine" cmd /c ver </dev/null >/dev/null 2>&1 || fail "Wine does not start"

# windows_path FILE: the name under which Windows programs see FILE.
windows_path() {
  "$wine" winepath -w "$1" </dev/null | tr -d '\r\n'
}
# Where Wine's programs keep their temporary files (%TEMP%).
wine_temp=$("$wine" winepath -u "$("$wine" cmd /c 'echo %TEMP%' </dev/null | tr -d '\r\n')" |
  tr -d '\n')
[ -d "$wine_temp" ] || fail "Wine's temporary folder is not at $wine_temp"

echo "-- cross-build in build-windows"
# With the tests always: a build folder configured without them keeps that.
cmake -S . -B build-windows --toolchain cmake/toolchains/mingw-w64.cmake \
  -DQUILLBOX_BUILD_TESTS=ON >/dev/null
cmake --build build-windows -j "$(nproc)" >/dev/null

echo "-- tests under Wine"
ctest --test-dir build-windows --output-on-failure -j "$(nproc)" </dev/null

# run_example LINE-END: runs configure_app.cmd on a copy of
# examples/app.ini with LINE-END (LF or CRLF) line ends and checks that the
# profile keeps them, what it holds and what the script printed. The
# program comes from $QUILLBOX or PATH, as the script takes it.
run_example() {
  local line_end=$1 out=$work/example ini
  rm -rf "$out"
  mkdir "$out"
  with_line_end "$line_end" <examples/app.ini >"$out/app.ini"
  ini=$(windows_path "$out/app.ini")
  local before after
  before=$(find "$wine_temp" -maxdepth 1 -name 'configure_app-*' | wc -l)
  "$wine" cmd /c 'examples\configure_app.cmd' "$ini" </dev/null >"$work/stdout" 2>"$work/stderr" ||
    fail "configure_app.cmd ($line_end) failed: $(cat "$work/stderr")"
  [ "$(ls "$out")" = app.ini ] || fail "configure_app.cmd left files: $(ls "$out")"
  after=$(find "$wine_temp" -maxdepth 1 -name 'configure_app-*' | wc -l)
  [ "$after" -eq "$before" ] || fail "configure_app.cmd left its scratch folder in $wine_temp"
  with_line_end "$line_end" <tests/install/configured_app.ini | cmp - "$out/app.ini" ||
    fail "configure_app.cmd ($line_end) left another profile: $(od -c "$out/app.ini")"
  # Standard output ends its lines with CR LF, whatever the profile's.
  with_line_end CRLF <<OUTPUT | cmp - "$work/stdout" ||
Window/Width = 1024
Window/Height = 768
Window/Title = "Quillbox demo, configured"
Window/Left = -20
Window/Obsolete = (none)
Paths/Plugins = core,net,spell
Network/Proxy = none
Network/Timeout = 30
configure_app: $ini configured
OUTPUT
    fail "configure_app.cmd ($line_end) printed: $(od -c "$work/stdout")"
  grep -q "couldn't open the response file" "$work/stderr" ||
    fail "configure_app.cmd ($line_end): no message for the missing response file"
}

# with_line_end LF|CRLF: copies standard input with that line end.
with_line_end() {
  if [ "$1" = CRLF ]; then
    sed 's/$/\r/'
  else
    cat
  fi
}

echo "-- examples/configure_app.cmd under Wine's cmd"
QUILLBOX=$(windows_path build-windows/quillbox.exe) run_example LF

echo "-- the ZIP"
rm -rf build-windows/packages
(cd build-windows && cpack -G ZIP >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
name=quillbox-$version-win64
[ -f "build-windows/packages/$name.zip" ] || fail "cpack built: $(ls build-windows/packages)"
listing=$(cmake -E tar tf "build-windows/packages/$name.zip" | sort)
[ "$listing" = "$(printf '%s\n' "$name/README.txt" "$name/quillbox.exe" "$name/quillbox.txt")" ] ||
  fail "the ZIP holds: $listing"
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$source_dir/build-windows/packages/$name.zip")
folder=$work/zip/$name
for text in README.txt quillbox.txt; do
  [ -s "$folder/$text" ] || fail "$text in the ZIP is empty"
  ! grep -q -v $'\r$' "$folder/$text" || fail "$text in the ZIP has lines without CR LF"
done
# The manual in the ZIP tells Windows' guarantees, not those of POSIX systems.
grep -q 'mutex' "$folder/quillbox.txt" || fail "quillbox.txt lacks the Windows guarantees"
! grep -q -E 'flock|umask|F_SETLEASE' "$folder/quillbox.txt" ||
  fail "quillbox.txt describes POSIX locks, leases or the umask"

echo "-- the program from the ZIP"
exe=$folder/quillbox.exe
status=0
"$wine" "$exe" version </dev/null >"$work/stdout" 2>"$work/stderr" || status=$?
[ "$status" -eq 1 ] || fail "quillbox.exe version ended with $status"
[ ! -s "$work/stdout" ] || fail "quillbox.exe version wrote to standard output"
if [ "$(wc -l <"$work/stderr")" -ne 1 ] || ! grep -qx $'Quillbox v[0-9.]*\r' "$work/stderr"; then
  fail "quillbox.exe version wrote: $(od -c "$work/stderr")"
fi
echo "   $(tr -d '\r' <"$work/stderr")"
new=$(windows_path "$folder/new.ini")
status=0
"$wine" "$exe" write "$new" Demo Greeting "hello, world" </dev/null || status=$?
[ "$status" -eq 1 ] || fail "quillbox.exe write ended with $status"
# A new profile gets CR LF.
printf '[Demo]\r\nGreeting=hello, world\r\n' | cmp - "$folder/new.ini" ||
  fail "quillbox.exe write made: $(od -c "$folder/new.ini")"
status=0
"$wine" "$exe" read "$new" Demo Greeting </dev/null >"$work/stdout" || status=$?
[ "$status" -eq 1 ] || fail "quillbox.exe read ended with $status"
printf 'hello, world\r\n' | cmp - "$work/stdout" || fail "quillbox.exe read printed: $(od -c "$work/stdout")"

echo "-- examples/configure_app.cmd with the program from the ZIP on PATH, a CR LF profile"
WINEPATH=$(windows_path "$folder") run_example CRLF

echo "-- DLLs the program needs"
# Only the system's: the C++ runtime and the threads library are linked in.
# Not USER32 either: under Wine, loading it doubles the program's start-up.
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$dlls" ] || fail "objdump lists no DLL for quillbox.exe"
while read -r dll; do
  case "${dll,,}" in
  kernel32.dll | advapi32.dll | msvcrt.dll | shell32.dll | ntdll.dll) ;;
  *) fail "quillbox.exe needs $dll, which is not the system's" ;;
  esac
done <<<"$dlls"
echo "   quillbox.exe needs: ${dlls//$'\n'/ }"
echo "-- windows passed"
