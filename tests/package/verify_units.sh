#!/bin/sh
# Checks the configured user units with systemd's own verifier. The units
# name the installed programs; the check points them at the built ones, since
# the verifier insists that the program exists.
# Usage: verify_units.sh <install bindir> <build bindir> <unit>...
set -eu
command -v systemd-analyze >/dev/null || { echo "SKIP: systemd-analyze is not installed"; exit 77; }
bindir=$1
built=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work"
for unit in "$@"; do
  name=$(basename "$unit")
  grep -q "^ExecStart=$bindir/" "$unit" || { echo "$name: ExecStart is not in $bindir"; exit 1; }
  grep -qx 'Restart=on-failure' "$unit" || { echo "$name: no Restart=on-failure"; exit 1; }
  sed "s|^ExecStart=$bindir/|ExecStart=$built/|" "$unit" >"$work/$name"
  out=$(systemd-analyze --user verify "$work/$name" 2>&1) || { echo "$out"; exit 1; }
  # The verifier only warns about keys and values it ignores.
  [ -z "$out" ] || { echo "$name: $out"; exit 1; }
done
echo "units verified: $*"
