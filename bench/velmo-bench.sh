#!/usr/bin/env bash
# Whole-program speed of one `velmo --headless --once` pass against the
# tools a user would use instead, in one interleaved run on a warm cache:
#   an SFV set of 10 files of 100 MiB     velmo vs `rhash --check`, `cksfv -f`, `cat`
#   a second pass over 5,000 folders holding 1,000 verified sets
#                                         velmo vs `find` over the tree
#
#   bench/velmo-bench.sh [runs per tool, default 5]
# Scratch data (about 1 GiB) goes to $BENCH_DIR (default /tmp/tarvo-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
scratch=${BENCH_DIR:-/tmp/tarvo-bench}
repo=$PWD
velmo=$repo/${BUILD_DIR:-build}/bin/velmo

. bench/common.sh
bench_install rhash cksfv time
bench_build velmo tarvo

mkdir -p "$scratch/velmo"
cd "$scratch/velmo"

# Ten files of random data; their names open no archive set, so no tarvo
# is started and only the checking is timed.
if [ ! -f set/.done ]; then
  rm -rf set && mkdir -p set
  for i in $(seq -w 1 10); do head -c $((100 * 1024 * 1024)) /dev/urandom > "set/data$i.bin"; done
  (cd set && cksfv -q data*.bin > data.sfv)
  touch set/.done
fi

# 5,000 folders, every fifth holding a small verified set.
if [ ! -f tree/.done ]; then
  rm -rf tree
  python3 - <<'PY'
import os, zlib
for a in range(50):
    for b in range(100):
        d = f"tree/a{a:02}/b{b:03}"
        os.makedirs(d)
        if b % 5 == 0:
            data = os.urandom(4096)
            open(os.path.join(d, "part.bin"), "wb").write(data)
            open(os.path.join(d, "set.sfv"), "w").write(f"part.bin {zlib.crc32(data):08x}\r\n")
PY
  touch tree/.done
fi

export XDG_CONFIG_HOME=$scratch/velmo/xdg/config XDG_STATE_HOME=$scratch/velmo/xdg/state \
  XDG_DATA_HOME=$scratch/velmo/xdg/data XDG_RUNTIME_DIR=$scratch/velmo/xdg/runtime
mkdir -p "$XDG_CONFIG_HOME/Tarvo" "$XDG_STATE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
watch() { printf '1\r\n%s\r\n%s\r\n' "$1" "$scratch/velmo/out" > "$XDG_CONFIG_HOME/Tarvo/dirs.cfg"; }

cat set/*.bin > /dev/null
watch "$scratch/velmo/tree"
"$velmo" --headless --once > /dev/null # verifies the 1,000 sets once
find tree > /dev/null
rm -f results-*.txt
for _ in $(seq "$runs"); do
  watch "$scratch/velmo/set"
  measure cat cat set/data01.bin set/data02.bin set/data03.bin set/data04.bin set/data05.bin \
    set/data06.bin set/data07.bin set/data08.bin set/data09.bin set/data10.bin
  # Each velmo pass verifies the set afresh: its markers go first.
  rm -f "set/#####Velmo#####" "set/#####Velmo.SFV.is.OK#####"
  measure velmo-set "$velmo" --headless --once
  measure rhash env -C set rhash --check data.sfv
  measure cksfv env -C set cksfv -q -f data.sfv
  watch "$scratch/velmo/tree"
  measure find find tree
  measure velmo-tree "$velmo" --headless --once
done
[ -f "set/#####Velmo.SFV.is.OK#####" ] || { echo "velmo did not verify the set" >&2; exit 1; }

print_table cat velmo-set rhash cksfv find velmo-tree
echo
echo "wall-time ratios (lower is faster):"
echo "  velmo / rhash --check, 1,000 MiB:     $(ratio velmo-set rhash)"
echo "  velmo / cksfv -f, 1,000 MiB:          $(ratio velmo-set cksfv)"
echo "  velmo / cat, 1,000 MiB:               $(ratio velmo-set cat)"
echo "  velmo second pass / find, 5,000 dirs: $(ratio velmo-tree find)"
