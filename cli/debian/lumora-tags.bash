# bash completion for lumora-tags: options and the values of --format,
# --letters and --for as its --help gives them, and categories by English
# name or index (asked of the program itself).

_lumora_tags() {
  local cur prev words cword split
  _init_completion -s -n , || return

  case $prev in
    -c | --category)
      # After a comma, complete the next name of the list.
      local done="" part=$cur
      if [[ $cur == *,* ]]; then
        done=${cur%,*},
        part=${cur##*,}
      fi
      local names
      names=$("$1" --list 2>/dev/null | awk -F '\t' '{ print $1; print $3 }')
      COMPREPLY=($(compgen -P "$done" -W "$names" -- "$part"))
      compopt -o nospace
      return
      ;;
    -f | --format | --letters | --for)
      # The words of the help line's parentheses: "text (...), lines (...)".
      local values
      values=$("$1" --help 2>/dev/null |
        awk -v option="$prev" '
          $0 ~ "^ *(-[a-z], )?" option "=" { on = 1 }
          on && (/^  -/ || /^      --/ || /^$/) && $0 !~ option "=" { on = 0 }
          on { print }' |
        sed -E 's/^ *(-[a-z], )?--[a-z-]+=[A-Z]+//' | tr '\n' ' ' |
        sed -E 's/\([^)]*\)//g' | tr -s ' ,' '\n' | grep -xE '[a-z]+' | grep -vx or)
      COMPREPLY=($(compgen -W "$values" -- "$cur"))
      return
      ;;
    -b | --batch | --password-file)
      _filedir
      return
      ;;
    -t | --title | -s | --separator | -m | --max-chars | --wordpress | --user | --post)
      return
      ;;
  esac
  $split && return

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '$(_parse_help "$1")' -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
  fi
} && complete -F _lumora_tags lumora-tags
