#!/usr/bin/env bash
# Tests the bash completion: sources it, sets COMP_WORDS and COMP_CWORD (and
# COMP_LINE and COMP_POINT), calls the completion function and compares
# COMPREPLY; once in a plain bash and once with the bash-completion library.
# First it checks that the completion knows every row of the program's
# command table, with the same number of operands.
# Usage: completion_test.sh COMPLETION_FILE SOURCE_DIR
set -uo pipefail
completion=$(realpath "$1")
library=${3-}
if [ -z "$library" ]; then
  status=0
  table=$(bash "$2/tests/install/command_table.sh" "$2") || exit 1
  bash -c '
    source "$1"
    status=0
    while read -r name alias minimum rules; do
      if [ "$rules" = options ]; then
        [[ " ${_quillbox_commands[*]} " == *" $name "* ]] && _quillbox_modern_kinds "$name" >/dev/null &&
          continue
        echo "completion: does not know $name, which takes options" >&2
        status=1
        continue
      fi
      for word in "$name" "$alias"; do
        [ "$word" = "-" ] && continue
        kinds=($(_quillbox_operand_kinds "$word")) || kinds=(unknown)
        [[ " ${_quillbox_commands[*]} " == *" $word "* ]] && [ "${#kinds[@]}" = "$minimum" ] && continue
        echo "completion: does not know $word with $minimum operands" >&2
        status=1
      done
    done <<<"$2"
    exit $status' table-check "$completion" "$table" || status=1
  # Every option of the modern commands is offered by one of them.
  options=$(sed -n 's/^ *{"\([a-z-]*\)", .*, Option::[a-z_]*, \(true\|false\)},$/\1/p' \
    "$2/src/cli/modern_options.cpp")
  offered=$(bash -c 'source "$1"; for c in get set add unset comment uncomment apply; do
    _quillbox_modern_options $c; done' offered "$completion" | tr '\n' ' ')
  for option in $options; do
    [[ " $offered " =~ " --$option"=?" " ]] || {
      echo "completion: does not offer --$option" >&2
      status=1
    }
  done
  bash "$0" "$completion" "$2" none || status=1
  bash_completion=/usr/share/bash-completion/bash_completion
  if [ -r "$bash_completion" ]; then
    bash "$0" "$completion" "$2" "$bash_completion" || status=1
  else
    echo "completion: $bash_completion is missing" >&2
    status=1
  fi
  exit $status
fi

[ "$library" = none ] || source "$library"
source "$completion"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# CR LF line ends, a byte-order mark, a second [window] that is never read, a
# comment line, an indented key with a blank before "=", names with blanks.
printf '\357\273\277[Window]\r\nWidth=800\r\n  Height = 600\r\n; Color=red\r\n[Paths]\r\nPlugins=core,net\r\n[window]\r\nExtra=1\r\n[My Section]\r\nA b=1\r\n' >app.ini
# The text ends at the Ctrl-Z.
printf '[Only]\nkey=1\n\032[Hidden]\nafter=2\n' >cut.ini
printf 'x=1\n' >other.ini
mkdir sub

failures=0
# expect REPLIES WORD...: completing the last word gives REPLIES (joined by |).
expect() {
  local expected=$1 got
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _quillbox
  got=$(
    IFS="|"
    echo "${COMPREPLY[*]}"
  )
  if [ "$got" != "$expected" ]; then
    echo "completion ($library) of [${COMP_WORDS[*]}]: expected [$expected], got [$got]" >&2
    failures=$((failures + 1))
  fi
}

# The command word.
expect "write|write_quoted|write_blind|write_comment|write_pair" quillbox wr
expect "write_quoted" quillbox WRITE_Q
expect "-/read|-/read_section" quillbox -/rea
expect "read|r|remove|read_section|remove_from_list|replace_in_list" quillbox r
expect "\\?" quillbox "?"
expect "@app.ini" quillbox @ap
expect "" quillbox xyz
# File operands.
expect "app.ini" quillbox read ap
expect "other.ini" quillbox clean_up ot
expect "sub" quillbox m app.ini s
# Section operands: the profile's section names, each once.
expect "Window|Paths|My\\ Section" quillbox read app.ini ""
expect "Window" quillbox delete_section app.ini w
expect "Only" quillbox read cut.ini ""
expect "" quillbox read missing.ini ""
# Key operands: the key names of the first section of that name.
expect "Width|Height\\ " quillbox read app.ini WINDOW ""
expect "Height\\ " quillbox write app.ini Window h
expect "key" quillbox write_comment cut.ini Only ""
expect "" quillbox read app.ini Nowhere ""
# List elements to remove or replace: those the value holds; none to add.
expect "core|net" quillbox remove_from_list app.ini Paths Plugins ""
expect "net" quillbox replace_in_list app.ini paths PLUGINS N
expect "" quillbox add_to_list app.ini Paths Plugins ""
expect "" quillbox replace_in_list app.ini Paths Plugins net ""
# Nothing after the last operand, nothing for values, nothing after @file.
expect "" quillbox write app.ini Window Width ""
expect "" quillbox read_section app.ini Window ""
expect "" quillbox version ""
expect "" quillbox @app.ini ""
# The modern commands: their options before the operands (formats after
# --format=), then the profile's names as these commands read them (trimmed,
# every occurrence of a section).
expect "get" quillbox ge
expect "unset|uncomment" quillbox un
expect "--no-create" quillbox set --no
expect "--format=json" quillbox get --format=j
expect "" quillbox get app.ini --a
expect "Window|Paths|My\\ Section" quillbox get app.ini ""
expect "Width|Height|Extra" quillbox get app.ini window ""
expect "Width" quillbox set -n --diff app.ini Window W
expect "Window|Paths|My\\ Section" quillbox get --format json app.ini ""
expect "Window|Paths|My\\ Section" quillbox unset -- app.ini ""
expect "other.ini" quillbox apply app.ini ot
expect "" quillbox set app.ini Window Width ""
# Names with blanks: escaped, or as they are inside an opened quote. (The
# library splits COMP_LINE itself, so these run without it.)
if [ "$library" = none ]; then
  expect "My\\ Section" quillbox r app.ini "My\\ S"
  expect "My Section" quillbox r app.ini "\"My"
  expect "A\\ b" quillbox -d app.ini "My\\ Section" ""
fi

[ "$failures" -eq 0 ] || exit 1
echo "completion ($library): all cases pass"
