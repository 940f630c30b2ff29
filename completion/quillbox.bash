# Bash completion for quillbox: command names and aliases first, then file
# names for the file operands, and the section and key names that the named
# profile holds for the section and key operands.

# Prints the operand kinds of a command word, in order, or fails for a word
# that is no command. An "element" is one that the list holds already (to
# remove or replace); a "value" is free text. The word is looked up as quillbox does: leading '-' and
# '/' ignored, one character compared with the aliases exactly, a longer word
# with the names without regard to the case of A to Z.
_quillbox_operand_kinds() {
  local word=$1
  while [[ $word == [-/]* ]]; do word=${word:1}; done
  if ((${#word} == 1)); then
    case $word in
      r | c | d | ' ') echo "file section key" ;;
      w | q | b | i | p | a) echo "file section key value" ;;
      m) echo "file file" ;;
      '?' | h | v) echo "" ;;
      *) return 1 ;;
    esac
    return 0
  fi
  case $(LC_ALL=C tr A-Z a-z <<<"$word") in
    read | write_comment | delete | remove) echo "file section key" ;;
    write | write_quoted | write_blind | insert | prepend | append | write_pair | delete_pair | comment_pair)
      echo "file section key value" ;;
    add_to_list) echo "file section key value" ;;
    remove_from_list) echo "file section key element" ;;
    replace_in_list) echo "file section key element data" ;;
    delete_section | read_section | list_keys) echo "file section" ;;
    clean_up | list_sections) echo "file" ;;
    merge) echo "file file" ;;
    help | version) echo "" ;;
    *) return 1 ;;
  esac
}

# The modern commands (options before the operands): their operand kinds, or
# failure for a word that is none of them. Looked up as quillbox does.
_quillbox_modern_kinds() {
  local word=$1
  while [[ $word == [-/]* ]]; do word=${word:1}; done
  case $(LC_ALL=C tr A-Z a-z <<<"$word") in
    get | unset | comment | uncomment) echo "file section key" ;;
    set | add) echo "file section key value" ;;
    apply) echo "file file" ;;
    *) return 1 ;;
  esac
}

# The options of a modern command; those that end in "=" take a value.
_quillbox_modern_options() {
  local change="-n --dry-run --diff --lock-timeout= --help"
  local word=$1
  while [[ $word == [-/]* ]]; do word=${word:1}; done
  case $(LC_ALL=C tr A-Z a-z <<<"$word") in
    get) echo "--default= --all --format= --help" ;;
    set) echo "$change --all --existing --no-create --uncomment --stdin" ;;
    add) echo "$change --no-create --stdin" ;;
    unset | comment | uncomment) echo "$change" ;;
    apply) echo "$change --no-create --format=" ;;
  esac
}

# Completes the words of a modern command: options until the first operand
# or "--" (with the formats after --format=), then the operands.
_quillbox_modern() {
  local kinds options i=2 operands=0 in_options=1
  kinds=$(_quillbox_modern_kinds "${words[1]}") || return 0
  options=$(_quillbox_modern_options "${words[1]}")
  for ((i = 2; i < cword; i++)); do
    if ((in_options)); then
      case ${words[i]} in
        --) in_options=0 ;;
        --default | --format | --lock-timeout) ((++i)) ;;
        -?*) ;;
        *) in_options=0 && ((++operands)) ;;
      esac
    else
      ((++operands))
    fi
  done
  if ((in_options)) && [[ $cur == -* ]]; then
    if [[ $cur == --format=* ]]; then
      local format
      for format in value lines sh json ini; do
        [[ $format == "${cur#--format=}"* ]] && COMPREPLY+=("--format=$format")
      done
      return
    fi
    local option
    for option in $options; do
      [[ $option == "$cur"* ]] && COMPREPLY+=("$option")
    done
    [[ ${COMPREPLY[*]} == *= ]] && compopt -o nospace 2>/dev/null
    return
  fi
  local -a operand=($kinds)
  local file section
  file=$(_quillbox_dequote "${words[cword - operands]}")
  section=$(_quillbox_dequote "${words[cword - operands + 1]}")
  case ${operand[operands]-} in
    file) _quillbox_files ;;
    section) _quillbox_reply_names "$cur" _quillbox_profile_names modern_sections "$file" "" "" ;;
    key) _quillbox_reply_names "$cur" _quillbox_profile_names modern_keys "$file" "$section" "" ;;
  esac
}

# Turns a word as typed into the text it stands for: quotes and backslashes
# removed, a leading ~/ expanded. Nothing is evaluated.
_quillbox_dequote() {
  local word=$1 text="" c i
  case $word in
    "~") word=$HOME ;;
    "~/"*) word=$HOME/${word#"~/"} ;;
  esac
  for ((i = 0; i < ${#word}; i++)); do
    c=${word:i:1}
    case $c in
      \\) ((++i)) && text+=${word:i:1} ;;
      \' | \") ;;
      *) text+=$c ;;
    esac
  done
  printf '%s' "$text"
}

# Prints, one a line, the names in a profile that begin with a prefix (A to Z
# without regard to case), each once: mode "sections" gives the section
# names, mode "keys" the key names of the first section of the given name,
# mode "elements" the list elements of the first key line of the key there.
# Lines are read as quillbox reads them (LF or CR LF, a byte-order mark,
# Ctrl-Z ends the text). Modes "modern_sections" and "modern_keys" read as
# the modern commands do: names trimmed, "#" comments too, keys without "=",
# and the keys of every occurrence of the section.
# Usage: _quillbox_profile_names MODE FILE SECTION KEY PREFIX
_quillbox_profile_names() {
  local mode=$1 file=$2
  [[ -f $file && -r $file ]] || return 0
  QUILLBOX_MODE=$mode QUILLBOX_SECTION=$3 QUILLBOX_KEY=$4 QUILLBOX_PREFIX=$5 LC_ALL=C awk '
    BEGIN { mode = ENVIRON["QUILLBOX_MODE"]; want = tolower(ENVIRON["QUILLBOX_SECTION"])
            key = tolower(ENVIRON["QUILLBOX_KEY"]); prefix = tolower(ENVIRON["QUILLBOX_PREFIX"])
            inside = 0 }
    function offer(name) {
      if (tolower(substr(name, 1, length(prefix))) != prefix || (tolower(name) in seen)) return
      seen[tolower(name)] = 1
      print name
    }
    {
      line = $0
      if (NR == 1) sub(/^\357\273\277/, "", line)
      last = 0
      if (NR == 1 && mode ~ /^modern/ && want == "") inside = 1
      stop = index(line, "\032")
      if (stop) { line = substr(line, 1, stop - 1); last = 1 } else sub(/\r$/, "", line)
      first = substr(line, 1, 1)
      if (mode ~ /^modern/) {
        text = line
        sub(/^[ \t]+/, "", text)
        first = substr(text, 1, 1)
        if (first == "[") {
          name = substr(text, 2)
          close_at = index(name, "]")
          if (close_at) name = substr(name, 1, close_at - 1)
          gsub(/^[ \t]+|[ \t]+$/, "", name)
          if (mode == "modern_sections") offer(name)
          inside = tolower(name) == want
        } else if (mode == "modern_keys" && inside && text != "" && first != ";" && first != "#") {
          name = index(text, "=") ? substr(text, 1, index(text, "=") - 1) : text
          sub(/[ \t]+$/, "", name)
          offer(name)
        }
        if (last) exit
        next
      }
      if (first == "[") {
        name = substr(line, 2)
        close_at = index(name, "]")
        if (close_at) name = substr(name, 1, close_at - 1)
        if (mode == "sections") offer(name)
        else if (inside) exit
        else if (tolower(name) == want) inside = 1
      } else if (mode != "sections" && inside && first != ";" && index(line, "=")) {
        name = substr(line, 1, index(line, "=") - 1)
        sub(/^[ \t\n\v\f\r]+/, "", name)
        if (mode == "keys") offer(name)
        else if (tolower(name) == key) {
          value = substr(line, index(line, "=") + 1)
          sub(/^[ \t\n\v\f\r]+/, "", value)
          count = split(value, element, ",")
          for (i = 1; i <= count; i++) if (element[i] != "") offer(element[i])
          exit
        }
      }
      if (last) exit
    }' "$file" 2>/dev/null
}

# Fills COMPREPLY with the names that fit the word being completed; a word
# that opens a quote gets the names as they are, any other word gets them
# escaped for the shell.
_quillbox_reply_names() {
  local typed=$1 name
  shift
  local prefix
  prefix=$(_quillbox_dequote "$typed")
  while IFS= read -r name; do
    if [[ $typed == [\'\"]* ]]; then
      COMPREPLY+=("$name")
    else
      COMPREPLY+=("$(printf '%q' "$name")")
    fi
  done < <("$@" "$prefix")
}

_quillbox_files() {
  if declare -F _filedir >/dev/null; then
    _filedir
  else
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$(_quillbox_dequote "$cur")")
  fi
}

_quillbox_commands=(read r write w write_quoted q write_blind b write_comment c delete d remove
  insert i prepend p append a delete_section read_section write_pair delete_pair comment_pair
  clean_up merge m add_to_list remove_from_list replace_in_list list_sections list_keys help '?' h
  version v get set add unset comment uncomment apply)

# The first word: a command, or @ and the name of a response file.
_quillbox_first_word() {
  if [[ $cur == @* ]]; then
    local name
    while IFS= read -r name; do
      COMPREPLY+=("@$(printf '%q' "$name")")
    done < <(compgen -f -- "$(_quillbox_dequote "${cur:1}")")
    return
  fi
  local lead=${cur%%[!-/]*} candidate
  local rest=${cur#"$lead"}
  local lower
  lower=$(LC_ALL=C tr A-Z a-z <<<"$rest")
  for candidate in "${_quillbox_commands[@]}"; do
    if ((${#candidate} == 1)); then
      [[ $candidate == "$rest"* ]] || continue
    else
      [[ $candidate == "$lower"* ]] || continue
    fi
    COMPREPLY+=("$lead$(printf '%q' "$candidate")")
  done
}

_quillbox() {
  local cur words cword
  COMPREPLY=()
  if declare -F _get_comp_words_by_ref >/dev/null; then
    _get_comp_words_by_ref -n =: cur words cword
  else
    cur=${COMP_WORDS[COMP_CWORD]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
  fi
  if ((cword == 1)); then
    _quillbox_first_word
    return 0
  fi
  local kinds
  [[ ${words[1]} == @* ]] && return 0
  if _quillbox_modern_kinds "${words[1]}" >/dev/null; then
    _quillbox_modern
    return 0
  fi
  kinds=$(_quillbox_operand_kinds "${words[1]}") || return 0
  local -a operand=($kinds)
  case ${operand[cword - 2]-} in
    file) _quillbox_files ;;
    section)
      _quillbox_reply_names "$cur" _quillbox_profile_names sections \
        "$(_quillbox_dequote "${words[2]}")" "" ""
      ;;
    key)
      _quillbox_reply_names "$cur" _quillbox_profile_names keys \
        "$(_quillbox_dequote "${words[2]}")" "$(_quillbox_dequote "${words[3]}")" ""
      ;;
    element)
      _quillbox_reply_names "$cur" _quillbox_profile_names elements \
        "$(_quillbox_dequote "${words[2]}")" "$(_quillbox_dequote "${words[3]}")" \
        "$(_quillbox_dequote "${words[4]}")"
      ;;
  esac
  return 0
}

complete -F _quillbox quillbox
