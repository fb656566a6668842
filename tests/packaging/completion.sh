# The bash completion scripts register for their programs, offer every option
# that --help lists, complete option prefixes and offer folders where an
# option takes one. Arguments: the completion folder, tarvo, velmo.
set -u
command -v bash >/dev/null || { echo "SKIP: bash is not installed"; exit 77; }
scripts=$1 tarvo=$2 velmo=$3
. "$(dirname "$0")/option_names.sh"
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
mkdir -p "$work/a folder" "$work/another" && touch "$work/a file"

# Completes the words given (the last one being completed) in a shell that
# sourced the program's script; prints the offers one a line, sorted.
complete_words() {
  local program=$1; shift
  (cd "$work" && bash -c '
    source "$1/$2" || exit 1
    # compopt only works while readline completes; its options do not change the offers.
    compopt() { :; }
    shift 2
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    func=$(complete -p "$1" | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
    "$func" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}"' bash "$scripts" "$program" "$program" "$@") | sed 's/ $//' | LC_ALL=C sort
}

status=0
expect() {
  local what=$1 expected=$2 actual=$3
  [ "$expected" = "$actual" ] || { printf 'FAIL: %s\n expected: %s\n actual:   %s\n' "$what" "$expected" "$actual"; status=1; }
}

for program in tarvo velmo; do
  registered=$(bash -c 'source "$1" && complete -p "$2"' bash "$scripts/$program" "$program" 2>&1)
  expect "complete -p $program" "complete -F _$program $program" "$registered"
done

# Everything --help lists is offered on an empty word.
for program in "$tarvo" "$velmo"; do
  name=$(basename "$program")
  expect "$name offers every option of --help" "$("$program" --help | option_names | tr '\n' ' ')" \
    "$(complete_words "$name" "" | option_names | tr '\n' ' ')"
done

# Offers, each case: program | words... | expected offers joined by blanks.
while IFS='|' read -r program words expected; do
  read -ra argv <<<"$words"
  [ "${words: -1}" = " " ] && argv+=("")
  expect "$program $words" "$expected" "$(complete_words "$program" "${argv[@]}" | tr '\n' ' ' | sed 's/ $//')"
done <<'CASES'
tarvo|--add-|--add-archive --add-dir
tarvo|/ADD|/ADDDIR: /ADDRAR:
tarvo|--to|--to-tray
tarvo|--add-dir a|a folder another
tarvo|--add-archive a|a file a folder another
velmo|--add-|--add-dir --add-watch
velmo|--li|--list-watches
velmo|--add-watch an|another
velmo|--add-dir an|another
velmo|--add-watch another a|a folder another
velmo|--remove-watch |
velmo|/AD|/ADDDIR:
velmo|/ADDDIR : an|another
tarvo|/ADDDIR : an|another
CASES
exit $status
