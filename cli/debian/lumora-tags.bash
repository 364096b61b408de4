# bash completion for lumora-tags: options, the words of --format,
# --letters, --for and --post, and categories by English name or index (of
# the --keywords file when the line has one), each asked of the program
# itself (--help, --values, --list).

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
      # bash splits "--keywords=FILE" into three words.
      local keywords=() i
      for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} == -k || ${words[i]} == --keywords ]]; then
          [[ ${words[i + 1]} == = ]] && ((i++))
          keywords=(--keywords="${words[i + 1]}")
        fi
      done
      local names
      names=$("$1" "${keywords[@]}" --list 2>/dev/null | awk -F '\t' '{ print $1; print $3 }')
      COMPREPLY=($(compgen -P "$done" -W "$names" -- "$part"))
      compopt -o nospace
      return
      ;;
    -f | --format | --letters | --for | --post)
      local option=${prev#--}
      [[ $option == -f ]] && option=format
      COMPREPLY=($(compgen -W "$("$1" --values="$option" 2>/dev/null)" -- "$cur"))
      return
      ;;
    -b | --batch | --password-file | -k | --keywords)
      _filedir
      return
      ;;
    -t | --title | -s | --separator | -m | --max-chars | --max-tags | --wordpress | --user)
      return
      ;;
  esac
  $split && return

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '$(_parse_help "$1")' -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
  fi
} && complete -F _lumora_tags lumora-tags
