#!/usr/bin/env bash
# Conformance: runs the shared table of edge cases (shared/conformance beside
# the checkout) against the Linux build (build/quillbox, from the README's
# test command) and the Windows build under Wine (build-windows, from the
# Windows step); fails unless every case of both passes.
set -euo pipefail
cd "$(dirname "$0")/../.."
export WINEDEBUG=-all

# The table lies in shared/conformance beside the checkout or beside one of
# its parent folders, or beside the repository it was cloned from;
# QUILLBOX_CONFORMANCE names another folder.
find_table() {
  local dir
  if [ -n "${QUILLBOX_CONFORMANCE:-}" ]; then
    echo "$QUILLBOX_CONFORMANCE"
    return
  fi
  local origin
  origin=$(git config --get remote.origin.url 2>/dev/null || true)
  for dir in "$PWD" ${origin:+"$origin"}; do
    [ -d "$dir" ] || continue
    dir=$(cd "$dir" && pwd -P)
    while [ "$dir" != / ]; do
      dir=$(dirname "$dir")
      if [ -f "$dir/shared/conformance/run.py" ]; then
        echo "$dir/shared/conformance"
        return
      fi
    done
  done
}

table=$(find_table)
[ -n "$table" ] && [ -f "$table/run.py" ] || {
  echo "conformance: the table (shared/conformance/run.py) was not found" >&2
  exit 1
}
echo "-- table: $table"

# Cases whose expected outcome a later, deliberate change of behaviour
# amends, and the one part of the outcome that it changes: each may fail in
# that part alone, and says so.
declare -A amended=(
  # A word that a message repeats shows its control characters escaped
  # ("a\nb"), so that no word can add a line to a message.
  [win-lf-inside-word-kept]=stderr
)

# run_table ARGS...: one build against the table; its last line is
# "N passed, N failed". Fails when a case fails, but for the amended ones in
# their amended part.
run_table() {
  local log line id parts unexpected=0
  log=$(mktemp)
  python3 "$table/run.py" "$@" >"$log" 2>&1 || true
  while IFS= read -r line; do
    id=${line#FAIL }
    id=${id%%:*}
    parts=${line#*: }
    if [ -n "${amended[$id]+set}" ] && [ "$parts" = "${amended[$id]}" ]; then
      echo "amended: $id ($parts)"
    else
      echo "$line"
      unexpected=1
    fi
  done < <(grep '^FAIL ' "$log")
  tail -n 1 "$log"
  grep -q -E '^[0-9]+ passed, [0-9]+ failed$' "$log" || unexpected=1
  rm -f "$log"
  return "$unexpected"
}

[ -x build/quillbox ] || cmake --build build -j "$(nproc)" --target quillbox >/dev/null
echo "-- the Linux build"
run_table --bin build/quillbox

[ -f build-windows/quillbox.exe ] || {
  echo "conformance: build-windows/quillbox.exe is missing (the Windows step builds it)" >&2
  exit 1
}
echo "-- the Windows build under Wine"
# run.py keeps a Wine prefix and server of its own for the run.
run_table --wine build-windows/quillbox.exe
