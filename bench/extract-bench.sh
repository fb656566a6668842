#!/usr/bin/env bash
# Whole-program extraction speed of a headless tarvo against the tools a
# user would use instead, in one interleaved run on warm caches:
#   RAR5 set of 5 volumes, default method     tarvo vs `unrar x`
#   RAR5 set of 5 volumes, stored             tarvo vs `unrar x`
#   ZIP of 200 deflate entries                tarvo vs `unzip` (and `7z x`)
# and a queue of 10,000 jobs (threads and resident memory while one runs).
#
#   bench/extract-bench.sh [runs per tool, default 3]
# Scratch data (about 3 GiB) goes to $BENCH_DIR (default /tmp/tarvo-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
scratch=${BENCH_DIR:-/tmp/tarvo-bench}
repo=$PWD
tarvo=$repo/${BUILD_DIR:-build}/bin/tarvo

. bench/common.sh
bench_install rar unrar unzip zip 7zip time
bench_build tarvo

mkdir -p "$scratch"
cd "$scratch"

# 800 MiB of text-like data that compresses about as downloads of logs and
# documents do, the same on every run.
if [ ! -f payload/.done ]; then
  rm -rf payload && mkdir -p payload
  python3 - <<'PY'
import random
random.seed(1)
words = [("".join(random.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(random.randint(2, 9))))
         for _ in range(5000)]
for i in range(200):
    with open(f"payload/file{i:03}.txt", "w") as f:
        size = 0
        lines = []
        while size < 4 * 1024 * 1024:
            line = " ".join(random.choices(words, k=12)) + " " + str(random.getrandbits(64)) + "\n"
            lines.append(line)
            size += len(line)
        f.write("".join(lines)[: 4 * 1024 * 1024])
PY
  touch payload/.done
fi
# rar numbers the volumes with one digit or two, as it expects their count.
first_volume() { ls "$1".part*1.rar 2>/dev/null | head -n 1; }
[ -n "$(first_volume rar-default)" ] || rar a -ma5 -m3 -v72m -idq rar-default.rar payload/*.txt
[ -n "$(first_volume rar-stored)" ] || rar a -ma5 -m0 -v170m -idq rar-stored.rar payload/*.txt
default_set=$(first_volume rar-default)
stored_set=$(first_volume rar-stored)
[ -f deflate.zip ] || zip -q -r deflate.zip payload -x payload/.done

export XDG_CONFIG_HOME=$scratch/xdg/config XDG_STATE_HOME=$scratch/xdg/state \
  XDG_DATA_HOME=$scratch/xdg/data XDG_RUNTIME_DIR=$scratch/xdg/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Each run extracts into a fresh output folder.
measure_into_out() {
  rm -rf out && mkdir out
  sync
  measure "$@"
  rm -rf out
}

rm -f results-*.txt
for _ in $(seq "$runs"); do
  measure_into_out unrar-default unrar x -idq -o+ "$default_set" out/
  measure_into_out tarvo-default "$tarvo" --headless --add-archive "$default_set" --destination out/
  measure_into_out unrar-stored unrar x -idq -o+ "$stored_set" out/
  measure_into_out tarvo-stored "$tarvo" --headless --add-archive "$stored_set" --destination out/
  measure_into_out unzip unzip -q -o deflate.zip -d out
  measure_into_out 7z 7zz x -y -bd -oout deflate.zip
  measure_into_out tarvo-zip "$tarvo" --headless --add-archive deflate.zip --destination out/
done

print_table unrar-default tarvo-default unrar-stored tarvo-stored unzip 7z tarvo-zip
echo
echo "wall-time ratios (lower is faster):"
echo "  tarvo / unrar x, default method: $(ratio tarvo-default unrar-default)"
echo "  tarvo / unrar x, stored:         $(ratio tarvo-stored unrar-stored)"
echo "  tarvo / unzip:                   $(ratio tarvo-zip unzip)"
echo "  tarvo / 7zz x:                   $(ratio tarvo-zip 7z)"

# 10,000 jobs at once: one long job runs, the rest wait.
echo
cp -f "$repo/tests/data/rar5/zeros-700mib.rar" "$scratch/zeros.rar"
args=(--headless --add-archive "$scratch/zeros.rar" --destination "$scratch/out/zeros/")
for i in $(seq 10000); do args+=(--add-archive "$scratch/none/job$i.txt"); done
"$tarvo" "${args[@]}" >/dev/null 2>&1 &
pid=$!
sleep 2
threads=$(awk '/^Threads:/ {print $2}' "/proc/$pid/status")
rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
wait "$pid" || true
rm -rf "$scratch/out"
echo "10,000 jobs queued: $threads threads, $(( rss / 1024 )) MiB resident while the first runs"
