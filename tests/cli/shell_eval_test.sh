#!/usr/bin/env bash
# `get --format=sh` output survives eval in bash: values with quotes, $,
# backslashes, backquotes and every byte but NUL, the line breaks and Ctrl-Z
# (which ends a profile's text) come back as they are; key names that a
# shell name cannot hold are made into ones that it can.
# Usage: shell_eval_test.sh QUILLBOX
set -uo pipefail
export LC_ALL=C
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() {
  echo "shell eval: $*" >&2
  failures=$((failures + 1))
}

# Eight keys, each holding 32 bytes between an "a" and a "z" (a value is
# trimmed of blanks at its ends).
bytes_of_part() {
  printf a
  for byte in $(seq $(($1 * 32)) $(($1 * 32 + 31))); do
    case $byte in 0 | 10 | 13 | 26) continue ;; esac
    printf "\\$(printf %03o "$byte")"
  done
  printf z
}
{
  printf '[S]\n'
  for part in 0 1 2 3 4 5 6 7; do
    printf 'part.%d = ' "$part"
    bytes_of_part "$part"
    printf '\n'
  done
  printf "quote = it's \"\$HOME\" \\\\n \`id\` \$(id) '\n"
  printf '2nd-key[de] = x\n'
} >p.ini

output=$("$program" get --format=sh p.ini S) || fail "get --format=sh gave status $?"
(
  eval "$output" || exit 1
  for part in 0 1 2 3 4 5 6 7; do
    name=part_$part
    printf '%s' "${!name}" >"got.$part"
  done
  printf '%s' "$quote" >got.quote
  printf '%s' "$_2nd_key_de_" >got.name
) || fail "eval failed"
for part in 0 1 2 3 4 5 6 7; do
  bytes_of_part "$part" >"want.$part"
  cmp -s "got.$part" "want.$part" || fail "part.$part does not come back: $(od -c "got.$part" | head -3)"
  [ "$(wc -c <"want.$part")" -gt 20 ] || fail "part.$part is too short"
done
[ "$(cat got.quote)" = "it's \"\$HOME\" \\n \`id\` \$(id) '" ] || fail "quote: $(cat got.quote)"
[ "$(cat got.name)" = x ] || fail "2nd-key[de]: $(cat got.name)"

# Two keys of one shell name cannot both be set: status 2, nothing printed.
printf '[S]\na-b = 1\na.b = 2\n' >twice.ini
out=$("$program" get --format=sh twice.ini S 2>err)
status=$?
[ "$status" = 2 ] && [ -z "$out" ] && [ "$(wc -l <err)" = 1 ] ||
  fail "two keys of one name: status $status, output '$out', $(cat err)"

[ "$failures" -eq 0 ] || exit 1
echo "shell eval: all cases pass"
