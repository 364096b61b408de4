# bash completion for lumora-tags: options, --format and --letters values,
# and categories by English name or index (asked of the program itself).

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
    -f | --format)
      COMPREPLY=($(compgen -W 'text lines json' -- "$cur"))
      return
      ;;
    --letters)
      COMPREPLY=($(compgen -W 'builtin persian' -- "$cur"))
      return
      ;;
    -b | --batch)
      _filedir
      return
      ;;
    -t | --title | -s | --separator | -m | --max-chars)
      return
      ;;
  esac
  $split && return

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--title= --separator= --category= --all --list --batch
      --batch= --format= --letters= --unique --max-chars= --help --version' -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
  fi
} && complete -F _lumora_tags lumora-tags
