#!/usr/bin/env bash
# Whole-program speed of `tarvo --list` over a large folder tree against
# `find TREE -type f -name '*.rar'`, in one interleaved run on a warm cache:
# 20,000 folders holding 200,000 files, of which 2,000 are RAR first volumes
# (small real archives, whose summaries tarvo reads) and 2,000 later volumes.
# Process start is included.
# The same tree without archives times the walk alone.
# Also times the archive summary of a RAR with 100,000 entries, which stops
# after 101 headers, against `unrar lb` listing it whole.
#
#   bench/scan-bench.sh [runs per tool, default 5]
# Scratch data goes to $BENCH_DIR (default /tmp/tarvo-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
scratch=${BENCH_DIR:-/tmp/tarvo-bench}
repo=$PWD
tarvo=$repo/${BUILD_DIR:-build}/bin/tarvo

. bench/common.sh
bench_install rar unrar time
bench_build tarvo

mkdir -p "$scratch"
cd "$scratch"

# 200 top folders of 100 sub-folders (20,000 folders below the top), ten
# files in each sub-folder: a .rar, an .r00 and eight others.
if [ ! -f tree/.done ]; then
  rm -rf tree
  SAMPLE="$repo/tests/data/rar5/empty-files.rar" python3 - <<'PY'
import os
sample = open(os.environ["SAMPLE"], "rb").read()
for a in range(200):
    for b in range(100):
        d = f"tree/top{a:03}/sub{b:03}"
        os.makedirs(d)
        files = [f"file{i}.txt" for i in range(8)]
        if b % 10 == 0:
            files += [f"set{b}.rar", f"set{b}.r00"]
        else:
            files += ["file8.nfo", "file9.sfv"]
        for f in files:
            with open(os.path.join(d, f), "wb") as out:
                if f.endswith(".rar"):
                    out.write(sample)
PY
  touch tree/.done
fi

# The same shape without any archive: the walk alone.
if [ ! -f plain/.done ]; then
  rm -rf plain
  python3 - <<'PY'
import os
for a in range(200):
    for b in range(100):
        d = f"plain/top{a:03}/sub{b:03}"
        os.makedirs(d)
        for i in range(10):
            open(os.path.join(d, f"file{i}.txt"), "w").close()
PY
  touch plain/.done
fi

if [ ! -f entries100k.rar ]; then
  rm -rf many && mkdir many
  python3 -c "
import os
for i in range(100000):
    open(f'many/f{i:06}.txt', 'w').close()
"
  (cd many && rar a -ma5 -m0 -idq ../entries100k.rar .)
  rm -rf many
  mkdir -p info && mv entries100k.rar info/
  ln -sf info/entries100k.rar entries100k.rar
fi

# Warm the cache once.
find tree plain >/dev/null
rm -f results-*.txt
for _ in $(seq "$runs"); do
  measure find find tree -type f -name '*.rar'
  measure tarvo-list "$tarvo" --list tree
  measure find-plain find plain -type f -name '*.rar'
  measure tarvo-plain "$tarvo" --list plain
  measure unrar-lb unrar lb info/entries100k.rar
  measure tarvo-info "$tarvo" --list info
done

echo "found by find: $(wc -l < out-find.txt), listed by tarvo: $(( $(wc -l < out-tarvo-list.txt) - 1 ))"
echo "tarvo on the 100,000-entry archive: $(head -n 1 out-tarvo-info.txt | cut -f 2)"
print_table find tarvo-list find-plain tarvo-plain unrar-lb tarvo-info
echo
echo "wall-time ratios (lower is faster):"
echo "  tarvo --list / find, 2,000 archives:    $(ratio tarvo-list find)"
echo "  tarvo --list / find, no archive:        $(ratio tarvo-plain find-plain)"
echo "  tarvo summary / unrar lb, 100k entries:  $(ratio tarvo-info unrar-lb)"
