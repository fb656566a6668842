#!/bin/sh
# Builds the Debian package into a temporary folder and checks what it holds
# and what it depends on.
# Usage: check_deb.sh <build dir> <install prefix> <with gui: ON|OFF>
set -eu
for tool in cpack dpkg-deb; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
build=$1
prefix=$2
gui=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >cpack.log 2>&1 || { cat cpack.log; exit 1; }
deb=$(ls "$work"/*.deb)
fail() { echo "$*"; exit 1; }

dpkg-deb -c "$deb" | awk '{print $1 " " $6}' >files
has() { grep -q " \./${prefix#/}/$1\$" files || fail "missing file: $prefix/$1"; }
for f in bin/tarvo bin/velmo lib/systemd/user/tarvo.service lib/systemd/user/velmo.service \
  share/doc/tarvo/copyright share/doc/tarvo/changelog.Debian.gz; do
  has "$f"
done
grep -q "^-rwxr-xr-x \./${prefix#/}/bin/tarvo\$" files || fail "tarvo is not executable"

# Debian wants a changelog compressed without a name or time in its header.
dpkg-deb -x "$deb" root
gzip -t "root$prefix/share/doc/tarvo/changelog.Debian.gz" || fail "changelog is not gzip"
[ "$(od -An -tx1 -j3 -N5 "root$prefix/share/doc/tarvo/changelog.Debian.gz" | tr -d ' ')" = 0000000000 ] \
  || fail "changelog.Debian.gz keeps a name or time"
# The packaged units start the packaged programs.
grep -qx "ExecStart=$prefix/bin/velmo --headless" "root$prefix/lib/systemd/user/velmo.service" \
  || fail "velmo.service does not start $prefix/bin/velmo"
grep -qx "ExecStart=$prefix/bin/tarvo --headless --stay" "root$prefix/lib/systemd/user/tarvo.service" \
  || fail "tarvo.service does not start $prefix/bin/tarvo"
# Stripped: no symbol table left.
if command -v readelf >/dev/null; then
  ! readelf -S "root$prefix/bin/tarvo" | grep -q '\.symtab' || fail "tarvo is not stripped"
fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
needed="libunrar5 libzip4 libisal2 libqt6core6 libqt6network6"
[ "$gui" = ON ] && needed="$needed libqt6gui6 libqt6widgets6 libqt6dbus6 qt6-qpa-plugins libqt6svg6"
for package in $needed; do
  echo ", $depends," | grep -Eq "[ ,]$package( \([^)]*\))?," || fail "Depends lacks $package"
done
echo "package checked: $(basename "$deb")"
