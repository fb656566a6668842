# Each manual page names exactly the options and switches its program's
# --help lists. Arguments: pairs of program and page.
set -u
. "$(dirname "$0")/option_names.sh"
status=0
while [ $# -ge 2 ]; do
  program=$1 page=$2; shift 2
  help=$("$program" --help) || { echo "FAIL: $program --help"; status=1; continue; }
  [ -n "$help" ] || { echo "FAIL: $program --help printed nothing"; status=1; continue; }
  if ! diff -u --label "$(basename "$program") --help" --label "$page" \
      <(printf '%s\n' "$help" | option_names) <(option_names <"$page"); then
    echo "FAIL: $page and $(basename "$program") --help name different options"; status=1
  fi
done
exit $status
