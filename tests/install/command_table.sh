#!/usr/bin/env bash
# Prints the program's command table, read from its source, one row a line:
# name, alias ("-" when the command has none), the least number of
# operands, and how it takes its words ("places" or "options"). Fails when a line of the table is not a row it can read.
# Usage: command_table.sh SOURCE_DIR
set -euo pipefail
header=$1/src/cli/command_table.h
# The lines between the table's first line and its end.
table=$(sed -n '/kCommandTable = std::to_array<CommandRow>({/,/^});/p' "$header" | sed '1d;$d')
rows=$(sed -n "s/^ *{\"\([a-z_]*\)\", '\(.\)', \([0-9]*\), ProfileUse::[a-z]*, [a-z_]*\(, WordRules::[a-z]*\)\{0,1\}},$/\1 \2 \3 \4/p" \
  <<<"$table" | sed 's/^\([a-z_]*\)   /\1 - /; s/ , WordRules::\([a-z]*\)$/ \1/; s/ $/ places/')
count=$(grep -c . <<<"$rows" || true)
lines=$(grep -c . <<<"$table" || true)
if [ "$count" -eq 0 ] || [ "$count" != "$lines" ]; then
  echo "command_table.sh: read $count rows of the $lines lines of the table in $header" >&2
  exit 1
fi
printf '%s\n' "$rows"
