# bash completion for bwx: the options, files, and after --layout the
# titles of the structures that `bwx --list` prints for the definitions in
# force (the DEF-FILE on the line, else the one bwx would find).

_bwx_titles() {
  local def="$1"
  local -a list
  if [[ -n $def ]]; then
    mapfile -t list < <(bwx --list -- "$def" 2>/dev/null)
  else
    mapfile -t list < <(bwx --list 2>/dev/null)
  fi
  local t
  for t in "${list[@]}"; do
    printf '%s\n' "${t%  (hidden)}"
  done
}

_bwx() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null; then
    _init_completion -n = || return
  else
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
  fi

  local options="--layout --at --count --json --check --examples --list --paths --version --help --"
  case $prev in
    --at | --count)
      return
      ;;
    --layout)
      # The definition file is the second name after the title, when given.
      local def="" i names=0 skip=1
      for ((i = 1; i < ${#words[@]}; i++)); do
        ((i == cword)) && continue
        case ${words[i]} in
          --layout | --at | --count) skip=1 ;;
          -*) ;;
          *)
            if ((skip)); then skip=0; else
              names=$((names + 1))
              ((names == 2)) && def=${words[i]}
            fi
            ;;
        esac
      done
      # The word typed so far, without the quote it may start with.
      local typed=${cur#[\"\']}
      local quote=${cur:0:1}
      [[ $quote == [\"\'] ]] || quote=""
      local title lower_typed=${typed,,}
      COMPREPLY=()
      while IFS= read -r title; do
        [[ ${title,,} == "$lower_typed"* ]] || continue
        if [[ -n $quote ]]; then
          COMPREPLY+=("$quote$title$quote")
        else
          COMPREPLY+=("$(printf '%q' "$title")")
        fi
      done < <(_bwx_titles "$def")
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options -" -- "$cur")
    return
  fi
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}

complete -F _bwx bwx
