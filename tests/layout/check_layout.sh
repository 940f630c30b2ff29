#!/usr/bin/env bash
# Checks the layout rules of the sources:
#  (a) no operating-system header is included in src/ outside src/platform/
#      (the platform module is the only part that calls the system);
#  (b) src/cli includes only <quillbox/...>, "cli/...", "platform/..." and
#      the program's door "profile/api/carry_out.h" besides the standard ones;
#  (c) the installed headers include/quillbox/* include only standard headers
#      and <quillbox/...>, and mention no internal type or namespace;
#  (d) the verb traits are the engine's own: no installed header mentions
#      VerbTraits, traits_of, WrittenText or written_text, even to declare them;
#  (e) the older functions of <quillbox/profile.h> are one room of the engine:
#      no source in src/ outside src/profile/compat, and no other installed
#      header, includes that header;
#  (f) no installed header mentions carry_out, the program's own door.
# Prints each violation as FILE:LINE: message and exits 1 when there is any.
# Usage: check_layout.sh SOURCE_DIR
set -uo pipefail
source_dir=${1:?usage: check_layout.sh SOURCE_DIR}
cd "$source_dir" || exit 2
if [ ! -d src ] || [ ! -d include/quillbox ]; then
  echo "check_layout: $source_dir has no src/ and include/quillbox/" >&2
  exit 2
fi

violations=0
report() {
  echo "$1: $2"
  violations=$((violations + 1))
}

# The headers of the C++ standard library, its C headers in both spellings,
# and the C standard's own headers.
standard_headers=" algorithm any array atomic barrier bit bitset charconv chrono codecvt
  compare complex concepts condition_variable contracts coroutine debugging deque exception
  execution expected filesystem flat_map flat_set format forward_list fstream functional future
  generator hazard_pointer hive initializer_list inplace_vector iomanip ios iosfwd iostream
  istream iterator latch limits linalg list locale map mdspan memory memory_resource mutex new
  numbers numeric optional ostream print queue random ranges ratio rcu regex scoped_allocator
  semaphore set shared_mutex simd source_location span spanstream sstream stack stacktrace
  stdexcept stdfloat stop_token streambuf string string_view strstream syncstream system_error
  text_encoding thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility
  valarray variant vector version
  cassert ccomplex cctype cerrno cfenv cfloat cinttypes ciso646 climits clocale cmath csetjmp
  cstdalign cstdarg cstdbool cstddef cstdint cstdio cstdlib cstring ctgmath ctime cuchar cwchar
  cwctype
  assert.h complex.h ctype.h errno.h fenv.h float.h inttypes.h iso646.h limits.h locale.h math.h
  setjmp.h stdalign.h stdarg.h stdatomic.h stdbit.h stdbool.h stdckdint.h stddef.h stdint.h
  stdio.h stdlib.h stdnoreturn.h string.h tgmath.h threads.h time.h uchar.h wchar.h wctype.h "
standard_headers=$(tr -s ' \n' ' ' <<<"$standard_headers")

is_standard() {
  [[ $standard_headers == *" $1 "* ]]
}

# Headers of POSIX, Linux, BSD, macOS and Windows. Signals count as the
# system's, in either spelling: catching them is the platform's business.
is_system() {
  case $1 in
    sys/* | linux/* | asm/* | asm-generic/* | bits/* | mach/* | mach-o/* | netinet/* | arpa/* | \
      net/* | attr/* | acl/* | selinux/* | security/*) return 0 ;;
    unistd.h | fcntl.h | signal.h | csignal | termios.h | termio.h | poll.h | dirent.h | dlfcn.h | \
      pwd.h | grp.h | pthread.h | sched.h | spawn.h | semaphore.h | aio.h | mqueue.h | syslog.h | \
      netdb.h | ifaddrs.h | pty.h | utmp.h | utmpx.h | utime.h | ftw.h | fts.h | glob.h | \
      fnmatch.h | wordexp.h | libgen.h | strings.h | err.h | error.h | paths.h | execinfo.h | \
      malloc.h | alloca.h | features.h | ulimit.h | crt_externs.h | libproc.h | \
      windows.h | winbase.h | windef.h | winnt.h | winerror.h | winsock.h | winsock2.h | \
      ws2tcpip.h | winioctl.h | winternl.h | ntdef.h | ntstatus.h | fileapi.h | handleapi.h | \
      processthreadsapi.h | synchapi.h | consoleapi.h | wincrypt.h | bcrypt.h | shlobj.h | \
      shellapi.h | shlwapi.h | aclapi.h | sddl.h | userenv.h | tchar.h | io.h | direct.h | \
      process.h | share.h | conio.h | dos.h) return 0 ;;
  esac
  return 1
}

# Every #include of the files given: FILE:LINE:KIND:NAME, KIND being < or ".
includes_of() {
  [ $# -gt 0 ] || return 0
  grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]+[>"]' "$@" |
    sed -E 's/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"].*/\1:\2:\3:\4/'
}

sources_in() {
  find "$@" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' \
    -o -name '*.cpp' -o -name '*.inc' -o -name '*.ipp' \) | LC_ALL=C sort
}

mapfile -t outside_platform < <(sources_in src | grep -v '^src/platform/')
mapfile -t front_end < <([ -d src/cli ] && sources_in src/cli)
mapfile -t installed < <(find include/quillbox -type f | LC_ALL=C sort)

# (a) The system is reached through src/platform only.
while IFS=: read -r file line kind name; do
  if is_system "$name"; then
    report "$file:$line" "operating-system header <$name> outside src/platform"
  elif [ "$kind" = "<" ] && ! is_standard "$name" && [[ $name != quillbox/* ]]; then
    report "$file:$line" "<$name> is neither a standard header nor <quillbox/...>; system headers belong in src/platform"
  fi
done < <(includes_of "${outside_platform[@]}")

# (b) The front end builds on the public headers, its own, the platform's and
# the program's own door to the engine. Its <...> includes are held to (a)
# already.
program_door=profile/api/carry_out.h
while IFS=: read -r file line kind name; do
  [ "$kind" = '"' ] || continue
  [[ $name == cli/* || $name == platform/* || $name == "$program_door" ]] && continue
  is_system "$name" && continue
  report "$file:$line" "the front end includes \"$name\"; only <quillbox/...>, \"cli/...\", \"platform/...\" and \"$program_door\""
done < <(includes_of "${front_end[@]}")

# (c) The installed headers stand on their own.
while IFS=: read -r file line kind name; do
  if [ "$kind" = '"' ]; then
    report "$file:$line" "installed header includes \"$name\"; only standard headers and <quillbox/...>"
  elif is_system "$name" || { ! is_standard "$name" && [[ $name != quillbox/* ]]; }; then
    report "$file:$line" "installed header includes <$name>; only standard headers and <quillbox/...>"
  fi
done < <(includes_of "${installed[@]}")

# Internal names: the types that src/ declares with a name of two words or
# more (LineReader, ProfilePass; one-word names such as Slot are ordinary
# words in comments), a few named here, and src/'s namespaces, written as
# "name::". A name that include/ declares itself is public.
declared_types() {
  grep -hoE '^[[:space:]]*(class|struct|union|enum class|enum struct|enum|using)[[:space:]]+[A-Z][A-Za-z0-9_]*' "$@" |
    awk '{ print $NF }'
}
declared_namespaces() {
  grep -hoE '^[[:space:]]*namespace[[:space:]]+[A-Za-z_][A-Za-z0-9_:]*' "$@" |
    awk '{ print $NF }' | tr ':' '\n' | grep -v -e '^$' -e '^quillbox$'
}
mapfile -t internal_sources < <(sources_in src)
mapfile -t public_types < <(declared_types "${installed[@]}" | sort -u)
mapfile -t public_namespaces < <(declared_namespaces "${installed[@]}" | sort -u)
mapfile -t internal_types < <(
  {
    declared_types "${internal_sources[@]}" | grep -E '^[A-Z][a-z0-9]+[A-Z]'
    printf '%s\n' LineReader LineWriter ProfilePass RewriteRequest SystemCalls FileDescriptor \
      TemporaryFile
  } | sort -u | grep -vxF -f <(printf '%s\n' "${public_types[@]}" '')
)
mapfile -t internal_namespaces < <(
  { declared_namespaces "${internal_sources[@]}"; printf '%s\n' platform cli; } | sort -u |
    grep -vxF -f <(printf '%s\n' "${public_namespaces[@]}" '')
)

type_pattern=$(IFS='|'; echo "${internal_types[*]}")
namespace_pattern=$(IFS='|'; echo "${internal_namespaces[*]}")
if [ ${#installed[@]} -gt 0 ]; then
  while IFS=: read -r file line name; do
    report "$file:$line" "installed header mentions the internal type $name"
  done < <(grep -nHowE "$type_pattern" "${installed[@]}")
  while IFS=: read -r file line name; do
    report "$file:$line" "installed header mentions the internal namespace ${name%%::}"
  done < <(grep -nHoE "(^|[^A-Za-z0-9_])($namespace_pattern)::" "${installed[@]}" |
    sed -E 's/^([^:]+):([0-9]+):[^A-Za-z0-9_]?/\1:\2:/')
fi

# (d) What each verb takes and writes is decided inside the engine.
if [ ${#installed[@]} -gt 0 ]; then
  while IFS=: read -r file line name; do
    report "$file:$line" "installed header mentions $name, which belongs to the engine"
  done < <(grep -nHowE 'VerbTraits|traits_of|WrittenText|written_text' "${installed[@]}")
fi

# (e) The older interface is a layer over the engine, never under it.
while IFS=: read -r file line kind name; do
  [ "$name" = quillbox/profile.h ] || continue
  [[ $file == src/profile/compat/* ]] && continue
  report "$file:$line" "includes <quillbox/profile.h>; only src/profile/compat implements it"
done < <(includes_of "${internal_sources[@]}" "${installed[@]}")

# (f) The program's door is its own: no installed header declares or names
# carry_out, so that a program of its own changes profiles through Edits.
if [ ${#installed[@]} -gt 0 ]; then
  while IFS=: read -r file line name; do
    report "$file:$line" "installed header mentions $name, the door of the program alone"
  done < <(grep -nHowE 'carry_out(_[A-Za-z0-9_]+)?' "${installed[@]}")
fi

if [ "$violations" -gt 0 ]; then
  echo "check_layout: $violations violation(s)"
  exit 1
fi
echo "check_layout: the layout rules hold"
