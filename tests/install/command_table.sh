#!/usr/bin/env bash
# Prints the program's command table, read from its source, one row a line:
# name, alias ("-" when the command has none) and the least number of
# operands.
# Usage: command_table.sh SOURCE_DIR
set -euo pipefail
rows=$(sed -n "s/^ *{[A-Za-z]*::[a-z_]*, '\(.\)', \"\([a-z_]*\)\", \([0-9]*\)},.*/\2 \1 \3/p" \
  "$1/src/cli/command_table.h" | sed 's/^\([a-z_]*\)   /\1 - /')
count=$(grep -c . <<<"$rows" || true)
declared=$(sed -n 's/.*std::array<CommandEntry, \([0-9]*\)> kCommandTable.*/\1/p' "$1/src/cli/command_table.h")
if [ -z "$declared" ] || [ "$count" != "$declared" ]; then
  echo "command_table.sh: read $count rows of src/cli/command_table.h, the table has ${declared:-?}" >&2
  exit 1
fi
printf '%s\n' "$rows"
