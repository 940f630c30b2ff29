#!/usr/bin/env bash
# Configures an application's profile with quillbox and checks the exit
# status of every step. quillbox ends with 1 when it found or did something
# and with 0 when not (the reverse of the usual convention; the README's
# table gives what 1 and 0 mean for each command), and with 3, 4 or 5 for a
# wrong command line, so each step names the status it expects.
# Usage: configure_app.sh PROFILE   (runs quillbox from PATH, or $QUILLBOX)
set -u
quillbox=${QUILLBOX:-quillbox}
ini=${1:?usage: configure_app.sh PROFILE}
failures=0

complain() {
  echo "configure_app: $*" >&2
  failures=$((failures + 1))
}

# expect STATUS COMMAND OPERAND...: runs quillbox and complains unless it
# ends with STATUS.
expect() {
  local want=$1 status=0
  shift
  "$quillbox" "$@" || status=$?
  [ "$status" -eq "$want" ] || complain "'quillbox $*' ended with $status, expected $want"
}

# value_is SECTION KEY VALUE: reads the key and complains unless it holds
# VALUE (an empty VALUE: unless the key is missing or empty).
value_is() {
  local value status=0 want=1
  value=$("$quillbox" read "$ini" "$1" "$2") || status=$?
  [ -n "$3" ] || want=0
  [ "$status" -eq "$want" ] || complain "read of $1/$2 ended with $status, expected $want"
  [ "$value" = "$3" ] || complain "$1/$2 holds '$value', expected '$3'"
}

# The window: plain values, a quoted title, and a value that begins with "-",
# which goes through standard input.
expect 1 write "$ini" Window Width 1024
expect 1 write "$ini" Window Height 768
expect 1 write_quoted "$ini" Window Title "Quillbox demo, configured"
expect 1 write "$ini" Window Left - <<<"-20"

# The plugin list: add one, add one that is there already (the list is
# written back all the same), remove one.
expect 1 add_to_list "$ini" Paths Plugins spell
expect 1 add_to_list "$ini" Paths Plugins NET
expect 1 remove_from_list "$ini" Paths Plugins ui

# A section of its own, written only when the pair is not there yet.
expect 1 write_pair "$ini" Network Proxy none
expect 1 write_pair "$ini" Network Proxy none

# A key that goes away: delete ends with 0 on an existing profile.
expect 1 write "$ini" Window Obsolete yes
expect 0 delete "$ini" Window Obsolete

# The same kind of step from a response file, one word a line.
response=$(mktemp)
printf '%s\n' write "$ini" Network Timeout 30 >"$response"
expect 1 "@$response"
rm -f "$response"

# Mistakes are reported, and change nothing.
expect 3 frobnicate "$ini" Window Width 1
expect 4 write "$ini" Window Width
expect 5 "@$ini.no-such-response-file"

value_is Window Width 1024
value_is Window Height 768
value_is Window Title '"Quillbox demo, configured"'
value_is Window Left -20
value_is Window Obsolete ""
value_is Paths Plugins core,net,spell
value_is Network Proxy none
value_is Network Timeout 30

if [ "$failures" -ne 0 ]; then
  echo "configure_app: $failures step(s) went wrong" >&2
  exit 1
fi
echo "configure_app: $ini configured"
