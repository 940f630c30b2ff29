#!/usr/bin/env bash
# Checks the man page: it renders without warnings (groff and man), it
# documents every command of the program's command table with its aliases and
# its number of operands and nothing else, and its version and banner are the
# program's.
# Usage: man_page_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
page=$source_dir/doc/quillbox.1
failures=0
fail() {
  echo "man page: $*" >&2
  failures=$((failures + 1))
}

warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -E UTF-8 -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"

# The command table as rows "name alias minimum" ("-" for no alias).
table=$(bash "$source_dir/tests/install/command_table.sh" "$source_dir")
[ "$(wc -l <<<"$table")" -ge 20 ] || fail "could not read the command table: $table"

# The rendered COMMANDS section: an entry is a tag line at the indent of 7
# directly followed by its text at the indent of 14.
rendered=$(groff -man -Tascii -rLL=200n -P-cbou "$page" 2>/dev/null)
entries=$(awk '
  /^[A-Z]/ { in_commands = ($0 == "COMMANDS"); next }
  !in_commands { next }
  pending != "" && /^              [^ ]/ { print pending }
  { pending = "" }
  /^       [^ ]/ { pending = substr($0, 8) }
' <<<"$rendered")

# Each entry as "name aliases... | operands...".
declare -A entry_aliases entry_operands
while IFS= read -r entry; do
  [ -n "$entry" ] || continue
  if ! [[ $entry =~ ^([a-z_]+)((,\ [^ ])*)((\ [a-z]+)*)$ ]]; then
    fail "entry not of the form 'name, alias operands': '$entry'"
    continue
  fi
  name=${BASH_REMATCH[1]}
  aliases=${BASH_REMATCH[2]//, / }
  operands=${BASH_REMATCH[4]}
  [ -z "${entry_operands[$name]+set}" ] || fail "command '$name' is documented twice"
  entry_aliases[$name]=${aliases# }
  set -f
  operand_words=($operands)
  set +f
  entry_operands[$name]=${#operand_words[@]}
done <<<"$entries"

declare -A table_names table_aliases
# The MODERN COMMANDS section: an entry "name [options] file ..." for each
# command that reads options, and every option they take.
modern=$(awk '/^[A-Z]/ { on = ($0 == "MODERN COMMANDS"); next } on' <<<"$rendered")
options=$(sed -n 's/^ *{"\([a-z-]*\)", .*, Option::[a-z_]*, \(true\|false\)},$/\1/p' \
  "$source_dir/src/cli/modern_options.cpp")
[ "$(wc -w <<<"$options")" -ge 10 ] || fail "could not read the options: $options"
for option in $options help; do
  grep -q -- "--$option" <<<"$modern" || fail "option --$option is not documented"
done

while read -r name alias minimum rules; do
  if [ "$rules" = options ]; then
    grep -qE "^       $name \[options\] file( |$)" <<<"$modern" ||
      fail "command '$name' has no entry under MODERN COMMANDS"
    continue
  fi
  table_names[$name]=1
  [ "$alias" = "-" ] || table_aliases[$name]="${table_aliases[$name]-} $alias"
  if [ -z "${entry_operands[$name]+set}" ]; then
    fail "command '$name' is not documented"
    continue
  fi
  [ "${entry_operands[$name]}" = "$minimum" ] ||
    fail "command '$name' shows ${entry_operands[$name]} operands, needs $minimum"
  if [ "$alias" != "-" ]; then
    set -f
    case " ${entry_aliases[$name]} " in
      *" $alias "*) ;;
      *) fail "command '$name' does not show its alias '$alias'" ;;
    esac
    set +f
  fi
done <<<"$table"
for name in "${!entry_operands[@]}"; do
  [ -n "${table_names[$name]+set}" ] || fail "'$name' is documented but is no command"
  set -f
  for alias in ${entry_aliases[$name]}; do
    case " ${table_aliases[$name]-} " in
      *" $alias "*) ;;
      *) fail "'$alias' is shown as an alias of '$name' but is none" ;;
    esac
  done
  set +f
done

version=$(sed -n 's/^project(Quillbox VERSION \([0-9]*\.[0-9]*\).*/\1/p' "$source_dir/CMakeLists.txt")
grep -q "^\.TH QUILLBOX 1 [0-9-]* \"Quillbox $version\"" "$page" ||
  fail "the .TH line does not name version $version"
banner=$(sed -n 's/.*return "\(Quillbox v[^"]*\)".*/\1/p' "$source_dir/src/cli/banner.cpp")
grep -qF "$banner" <<<"$rendered" || fail "the banner '$banner' is not shown"
for status in 0 1 3 4 5; do
  awk -v s="$status" '/^[A-Z]/ { on = ($0 == "EXIT STATUS") } on && $1 == s { found = 1 } END { exit !found }' \
    <<<"$rendered" || fail "exit status $status is not documented"
done

[ "$failures" -eq 0 ] || exit 1
echo "man page: $(wc -l <<<"$table") command table rows documented"
