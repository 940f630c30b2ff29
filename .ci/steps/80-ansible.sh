#!/usr/bin/env bash
# Ansible: installs Debian's ansible when missing, builds the collection in
# contrib/ansible and installs it into a scratch collections path, then runs
# its plays (contrib/ansible/tests/playbooks) with the program on PATH: a
# fleet of 20 local hosts with forks 10 (a first run changes every host, a
# second none; check mode changes no byte; diff mode shows the lines; a CR LF
# profile with a mark keeps both), ini_file's options case by case, tasks
# that must fail with their reason, 8 plays writing one profile at once, and
# ansible-doc. Ends with "N passed, N failed".
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD
tests=$source_dir/contrib/ansible/tests
plays=$tests/playbooks
work=$(mktemp -d)
locked=
cleanup() {
  [ -z "$locked" ] || chattr -i "$locked" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
passed=0
failed=0

# check NAME COMMAND...: runs COMMAND, counts and reports the outcome.
check() {
  local name=$1
  shift
  if "$@" >"$work/check.log" 2>&1; then
    passed=$((passed + 1))
    echo "ok $name"
  else
    failed=$((failed + 1))
    echo "FAIL $name"
    sed 's/^/   /' "$work/check.log" | tail -n 30
  fi
}

if ! command -v ansible-playbook >/dev/null || ! command -v ansible-galaxy >/dev/null; then
  [ "$(id -u)" -eq 0 ] || {
    echo "ansible: the ansible package is missing (install it as root)" >&2
    exit 1
  }
  echo "-- installing ansible"
  apt-get update -qq </dev/null >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ansible </dev/null >/dev/null
fi

if [ ! -x build/quillbox ]; then
  cmake -S . -B build >/dev/null
  cmake --build build -j "$(nproc)" --target quillbox >/dev/null
fi
# The program as a managed host has it: on PATH, under its own name.
mkdir -p "$work/bin" "$work/empty-bin"
cp build/quillbox "$work/bin/quillbox"
export PATH=$work/bin:$PATH

echo "-- the collection"
export ANSIBLE_COLLECTIONS_PATH=$work/collections
ansible-galaxy collection build contrib/ansible --output-path "$work" >/dev/null
ansible-galaxy collection install "$work"/quillbox-ini-*.tar.gz -p "$work/collections" >/dev/null
export ANSIBLE_HOME=$work/ansible-home
export ANSIBLE_LOCAL_TEMP=$work/ansible-tmp
export ANSIBLE_NOCOLOR=1
export ANSIBLE_RETRY_FILES_ENABLED=0
export ANSIBLE_PYTHON_INTERPRETER=/usr/bin/python3
export ANSIBLE_DEPRECATION_WARNINGS=0

# play LOG ARGS...: runs ansible-playbook, its output into LOG.
play() {
  local log=$1
  shift
  ansible-playbook "$@" >"$log" 2>&1 </dev/null || {
    grep -v -e '^\[WARNING\]: Using a variable' -e '^(see$' -e '^https://docs.ansible' -e '^unsafe)$' "$log" |
      grep -A 12 -e 'fatal:' -e 'FAILED' -e 'ERROR' | head -n 60
    return 1
  }
}

# recap_all LOG FIELD TEST: every host's FIELD (changed, failed...) in the
# play's recap passes the arithmetic TEST (such as "-ge 1"), 20 hosts.
recap_all() {
  local log=$1 field=$2 test=$3 hosts=0 host value
  while read -r host value; do
    hosts=$((hosts + 1))
    # shellcheck disable=SC2086
    [ "$value" $test ] || {
      echo "$host: $field=$value"
      return 1
    }
  done < <(sed -n "s/^\(h[0-9][0-9]\) *:.* $field=\([0-9]*\).*/\1 \2/p" "$log")
  [ "$hosts" -eq 20 ] || {
    echo "the recap lists $hosts hosts"
    return 1
  }
}

# Fleet: 20 hosts on this machine, each its own directory of profiles, real
# files from Debian packages and a CR LF copy of php.ini with a mark.
fixtures=$source_dir/tests/fixtures/real
make_fleet() {
  rm -rf "$work/hosts"
  local n dir
  {
    echo "[fleet]"
    for n in $(seq -w 1 20); do
      dir=$work/hosts/h$n
      mkdir -p "$dir"
      cp "$fixtures/php.ini" "$fixtures/my.cnf" "$fixtures/apt-daily.service" "$dir/"
      { printf '\xef\xbb\xbf' && sed 's/$/\r/' "$fixtures/php.ini"; } >"$dir/php-crlf.ini"
      echo "h$n profile_dir=$dir"
    done
    echo "[fleet:vars]"
    echo "ansible_connection=local"
  } >"$work/inventory"
}

# fleet_holds DIR: every host's profiles equal those under DIR.
fleet_holds() {
  local dir=$1 host file
  for host in "$work"/hosts/h*; do
    for file in php.ini php-crlf.ini my.cnf apt-daily.service; do
      cmp "$dir/$file" "$host/$file" || return 1
    done
  done
}

# fleet_state: name, inode and checksum of every profile of the fleet.
fleet_state() {
  find "$work/hosts" -type f -printf '%p %i\n' | sort
  find "$work/hosts" -type f -exec sha256sum {} + | sort
}

crlf_and_mark() {
  local file=$work/hosts/h07/php-crlf.ini
  [ "$(head -c 3 "$file" | od -An -tx1 | tr -d ' ')" = efbbbf ] || return 1
  # Every line ends with CR LF.
  [ "$(grep -c $'\r$' "$file")" -eq "$(wc -l <"$file")" ] || return 1
  grep -q $'^memory_limit = 256M\r$' "$file"
}

echo "-- a fleet of 20 local hosts, forks 10"
make_fleet
original=$work/original
mkdir -p "$original"
cp "$work"/hosts/h01/* "$original/"
fleet=(-i "$work/inventory" -f 10 "$plays/fleet.yml")

fleet_state >"$work/state.before"
play "$work/check.out" --check "${fleet[@]}" || true
fleet_state >"$work/state.after"
check "check mode reports a change on every host" recap_all "$work/check.out" changed "-ge 1"
check "check mode changes no byte and no inode" cmp "$work/state.before" "$work/state.after"

play "$work/diff.out" --check --diff --limit h03 "${fleet[@]}" || true
check "diff mode shows the lines" grep -qx -- '+memory_limit = 256M' "$work/diff.out"
check "diff mode shows the line removed" grep -qx -- '-memory_limit = 128M' "$work/diff.out"

play "$work/first.out" "${fleet[@]}" || true
check "a first run changes every host" recap_all "$work/first.out" changed "-ge 1"
check "a first run fails on no host" recap_all "$work/first.out" failed "-eq 0"
check "every host holds the intended profiles" fleet_holds "$tests/expected"
check "the CR LF profile keeps its mark and line ends" crlf_and_mark
play "$work/second.out" "${fleet[@]}" || true
check "a second run changes no host" recap_all "$work/second.out" changed "-eq 0"
check "a second run fails on no host" recap_all "$work/second.out" failed "-eq 0"

echo "-- ini_file's options, links, backups, the info module"
mkdir -p "$work/compat"
check "compat.yml" play "$work/compat.out" -i localhost, -c local \
  -e "work_dir=$work/compat" "$plays/compat.yml"
echo "   $(grep -c '^TASK \[.*: what the task did\]' "$work/compat.out") cases, $(grep -c '^TASK \[' "$work/compat.out") tasks"

echo "-- tasks that fail with their reason"
mkdir -p "$work/failures"
locked_file=$work/failures/locked.ini
printf '[PHP]\nmemory_limit = 128M\n' >"$work/locked.before"
if [ "$(id -u)" -eq 0 ]; then
  # Root writes any file its mode forbids: an immutable one it cannot replace.
  cp "$work/locked.before" "$work/locked.ini"
  if chattr +i "$work/locked.ini" 2>/dev/null; then
    locked=$work/locked.ini
    locked_file=$locked
  else
    # No immutable attribute here: a name below a plain file cannot be created.
    echo "   (no immutable attribute: a path below a plain file instead)"
    locked_file=$work/locked.ini/below.ini
  fi
else
  mkdir "$work/read-only"
  locked_file=$work/read-only/locked.ini
  cp "$work/locked.before" "$locked_file"
  chmod 0444 "$locked_file"
  chmod 0555 "$work/read-only"
fi
# Another writer holds this one's lock for the whole play (flock, as the
# program's writers take it).
held=$work/held.ini
printf '[s]\nk = 1\n' >"$held"
# The holder is the sleep itself, so that ending it frees the lock.
(exec 9<"$held" && flock 9 && exec sleep 60) &
holder=$!
until ! flock -n "$held" true; do sleep 0.1; done
check "failures.yml" play "$work/failures.out" -i localhost, -c local \
  -e "work_dir=$work/failures" -e "locked_path=$locked_file" -e "held_path=$held" \
  "$plays/failures.yml"
kill "$holder"
wait "$holder" 2>/dev/null || true
if [ -f "$locked_file" ]; then
  check "the file that could not be written is unchanged" cmp "$work/locked.before" "$locked_file"
fi
[ ! -d "$work/read-only" ] || chmod 0755 "$work/read-only"

echo "-- 8 plays writing one profile at once"
shared=$work/shared.ini
printf '; written by eight plays at once\n[Writers]\n' >"$shared"
pids=()
for writer in 1 2 3 4 5 6 7 8; do
  ansible-playbook -i localhost, -c local -e "writer=$writer" -e "shared_path=$shared" \
    "$plays/concurrent.yml" >"$work/writer$writer.out" 2>&1 </dev/null &
  pids+=($!)
done
writers_ok=0
for pid in "${pids[@]}"; do
  wait "$pid" && writers_ok=$((writers_ok + 1))
done
check "the 8 plays succeed" test "$writers_ok" -eq 8
every_key_landed() {
  local writer item section
  for writer in 1 2 3 4 5 6 7 8; do
    for item in 1 2 3 4 5; do
      section="Writer $writer"
      [ $((item % 2)) -eq 1 ] && section=Writers
      [ "$(quillbox get "$shared" "$section" "w${writer}_$item")" = "$writer.$item" ] || {
        echo "w${writer}_$item is missing in [$section]"
        return 1
      }
    done
  done
  # Nothing but those keys: 40 key lines, the comment and 9 headers.
  [ "$(grep -c '^w[1-8]_[1-5] = ' "$shared")" -eq 40 ] || return 1
  [ "$(grep -c '^\[' "$shared")" -eq 9 ]
}
check "every key of the 8 plays landed" every_key_landed

echo "-- ansible-doc"
doc_renders() {
  local doc
  doc=$(ansible-doc "quillbox.ini.$1" 2>&1) || {
    echo "$doc"
    return 1
  }
  shift
  local word
  for word in "$@"; do
    grep -q -- "$word" <<<"$doc" || {
      echo "no '$word' in: $doc"
      return 1
    }
  done
}
check "ansible-doc quillbox.ini.setting renders" doc_renders setting \
  QUILLBOX.INI.SETTING '- edits' '- lock_timeout' '- modify_inactive_option' EXAMPLES 'RETURN VALUES'
check "ansible-doc quillbox.ini.info renders" doc_renders info QUILLBOX.INI.INFO '- default' EXAMPLES

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
