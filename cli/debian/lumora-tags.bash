# bash completion for lumora-tags: options, the words of --format,
# --letters, --for and --post, and categories by English name or index, each
# asked of the program itself (--help, --values, --list).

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
    -f | --format | --letters | --for | --post)
      local option=${prev#--}
      [[ $option == -f ]] && option=format
      COMPREPLY=($(compgen -W "$("$1" --values="$option" 2>/dev/null)" -- "$cur"))
      return
      ;;
    -b | --batch | --password-file)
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
