#!/usr/bin/env bash
# Installs what building and testing Tarvo and Velmo needs on Debian 12.
# Does nothing (quickly) when everything is there already.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools
  libunrar-dev libzip-dev libisal-dev zlib1g-dev
  rar
  clang libclang-rt-14-dev
  # A private desktop for the desktop tests and screenshots (scripts/xsession.sh).
  xvfb xauth openbox trayer dbus-daemon x11-utils x11-apps imagemagick at-spi2-core
  # Checks the autostart entry the options write.
  desktop-file-utils
  # Check the installed AppStream data; draw the PNG icons from their SVGs
  # (packaging/icons/render.sh).
  appstream librsvg2-bin
  # Check the user units and build the Debian package.
  systemd dpkg-dev
  # Counts the actions in Thunar's file as the file-manager test merges it.
  libxml2-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# The UnRAR library lives in Debian's non-free component.
enable_non_free() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    "${sudo[@]}" sed -i -E '/^Components:/ { / non-free( |$)/! s/$/ non-free/ }' "$f"
  done
  if [ -f /etc/apt/sources.list ]; then
    "${sudo[@]}" sed -i -E '/^deb .* main/ { / non-free( |$)/! s/$/ non-free/ }' /etc/apt/sources.list
  fi
}

echo "Installing: ${missing[*]}"
enable_non_free
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
