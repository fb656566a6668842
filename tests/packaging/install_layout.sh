# cmake --install into a DESTDIR puts exactly the expected files below the
# prefix, the installed AppStream data passes appstreamcli when it is there,
# and every size of both icons is a PNG of that size.
# Arguments: the build folder, the file listing the expected paths.
set -u
build=$1 expected=$2
root=$(mktemp -d) && trap 'rm -rf "$root"' EXIT
DESTDIR=$root/dest cmake --install "$build" --prefix /usr >"$root/log" 2>&1 || { cat "$root/log"; echo "FAIL: cmake --install"; exit 1; }
status=0
(cd "$root/dest" && find . -type f -printf '%P\n' | LC_ALL=C sort) >"$root/actual"
LC_ALL=C sort "$expected" | diff -u - "$root/actual" || { echo "FAIL: installed files differ from $expected"; status=1; }
for program in tarvo velmo; do
  [ -x "$root/dest/usr/bin/$program" ] || { echo "FAIL: usr/bin/$program is not executable"; status=1; }
  for size in 16 22 24 32 48 64 128 256; do
    png=$root/dest/usr/share/icons/hicolor/${size}x${size}/apps/$program.png
    # Width and height are the big-endian words at bytes 16 and 20 of a PNG.
    dims=$(od -An -tu1 -j16 -N8 "$png" 2>/dev/null | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$dims" = "${size}x${size}" ] || { echo "FAIL: $png is $dims"; status=1; }
  done
done
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root"/dest/usr/share/metainfo/*.metainfo.xml || { echo "FAIL: appstreamcli validate"; status=1; }
else
  echo "appstreamcli is not installed: AppStream data not validated"
fi
exit $status
