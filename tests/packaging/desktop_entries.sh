# Every desktop entry passes desktop-file-validate and names an icon we install.
# Arguments: the .desktop files.
set -u
command -v desktop-file-validate >/dev/null || { echo "SKIP: desktop-file-validate is not installed"; exit 77; }
icons=$(dirname "$0")/../../packaging/icons
status=0
for entry in "$@"; do
  out=$(desktop-file-validate "$entry" 2>&1)
  if [ $? -ne 0 ] || [ -n "$out" ]; then
    echo "FAIL: $entry: $out"; status=1
  fi
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -f "$icons/$icon.svg" ] || { echo "FAIL: $entry: no icon $icon.svg is installed"; status=1; }
  program=$(basename "$entry" .desktop)
  grep -qx "Exec=$program\( .*\)\?" "$entry" || { echo "FAIL: $entry does not start $program"; status=1; }
done
exit $status
