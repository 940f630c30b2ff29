#!/usr/bin/env bash
# The engine library changes nothing of the process that links it: it holds
# none of the program's own platform units (the terminal of the help pager,
# the signals that would end a write) and calls no function that sets a
# signal's handling or a terminal's mode.
# Usage: check_engine_library.sh NM LIBRARY
set -uo pipefail
nm=$1
library=$2
[ -f "$library" ] || { echo "check_engine_library: no $library" >&2; exit 2; }
violations=0
while read -r name; do
  echo "$library defines $name, which only the program may hold"
  violations=$((violations + 1))
done < <("$nm" -C --defined-only "$library" 2>/dev/null |
  grep -oE 'quillbox::platform::(TerminationCleanUp|KeyMode|read_key|is_terminal|utf8_arguments)\b' |
  sort -u)
while read -r name; do
  echo "$library calls $name: signals and terminals are the program's business"
  violations=$((violations + 1))
done < <("$nm" --undefined-only "$library" 2>/dev/null | awk '{ print $NF }' |
  grep -xE 'sigaction|signal|sigprocmask|pthread_sigmask|tcsetattr|tcgetattr|isatty' | sort -u)
if [ "$violations" -gt 0 ]; then
  echo "check_engine_library: $violations violation(s)"
  exit 1
fi
echo "check_engine_library: the engine library holds none of the program's own units"
