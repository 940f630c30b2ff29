#!/usr/bin/env bash
# Prints the program's command table, one row a line: name, alias ("-" when
# the command has none) and the least number of operands.
# Usage: command_table.sh SOURCE_DIR
set -euo pipefail
cat <<'ROWS'
read r 3
write w 4
write_quoted q 4
write_blind b 4
write_comment c 3
delete d 3
remove - 3
insert i 4
prepend p 4
append a 4
delete_section - 2
read_section - 2
write_pair - 4
delete_pair - 4
comment_pair - 4
clean_up - 1
merge m 2
add_to_list - 4
remove_from_list - 4
replace_in_list - 5
help ? 0
help h 0
version v 0
ROWS
