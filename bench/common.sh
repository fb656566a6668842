# Shared by the benchmark scripts: installs the tools compared against,
# times commands and prints medians and ratios.

# Installs the Debian packages given that are missing.
bench_install() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    local sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    scripts/setup.sh
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# Builds the programs given when the build has none of them yet.
bench_build() {
  local build=${BUILD_DIR:-build} target
  for target in "$@"; do
    [ -x "$build/bin/$target" ] || { scripts/setup.sh; cmake --build "$build" --target "$@"; return; }
  done
}

# Runs a command; appends "wall user maxrss_kib" to results-LABEL.txt and
# keeps its output in out-LABEL.txt.
measure() {
  local label=$1; shift
  /usr/bin/time -f "%e %U %M" -o time.txt "$@" >"out-$label.txt" 2>/dev/null || { echo "$label failed" >&2; exit 1; }
  cat time.txt >> "results-$label.txt"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# The median of one column (1 wall, 2 user, 3 max RSS) of a label's results.
col() { awk -v c="$2" '{print $c}' "results-$1.txt" | median; }
ratio() { awk -v a="$(col "$1" 1)" -v b="$(col "$2" 1)" 'BEGIN {printf "%.2f", a / b}'; }

# One line per label: median wall and user seconds, peak memory.
print_table() {
  printf '\n%-14s %9s %9s %12s\n' tool "wall s" "user s" "max RSS MiB"
  local label
  for label in "$@"; do
    printf '%-14s %9s %9s %12d\n' "$label" "$(col "$label" 1)" "$(col "$label" 2)" \
      $(( $(col "$label" 3) / 1024 ))
  done
}
