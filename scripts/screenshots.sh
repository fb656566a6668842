#!/usr/bin/env bash
# Saves PNGs of Tarvo's main window and its dialogs, and of Velmo's window,
# started on a private desktop with sample archives from tests/data, into a
# folder.
#   scripts/screenshots.sh [folder, default screenshots] [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-screenshots}")
build=$(realpath "${2:-build}")
mkdir -p "$out"

if [ -z "${TARVO_IN_XSESSION:-}" ]; then
  TARVO_IN_XSESSION=1 exec scripts/xsession.sh "$0" "$out" "$build"
fi

# A home of its own: no settings, queues or instance of the user's.
home=$(mktemp -d)
trap 'kill "${tarvo_pid:-0}" "${velmo_pid:-0}" 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state \
  XDG_RUNTIME_DIR=$home/runtime
mkdir -p "$XDG_RUNTIME_DIR" "$home/Downloads/Movie" "$home/Downloads/Show" "$home/Downloads/Docs"
chmod 700 "$XDG_RUNTIME_DIR"
cp tests/data/rar5/span3.part*.rar "$home/Downloads/Movie/"
cp tests/data/rar3/rar3-old.* "$home/Downloads/Show/"
cp tests/data/zip/plain.zip "$home/Downloads/Docs/"
mkdir -p "$XDG_CONFIG_HOME/Tarvo"
# Summaries shown in the found list; a fixed size so every shot looks alike.
cat > "$XDG_CONFIG_HOME/Tarvo/Tarvo.conf" <<'CONF'
[Settings]
ArcInfo=1
ScreenX=40
ScreenY=30
ScreenCX=1200
ScreenCY=800
CONF

shot() {
  local name=$1
  sleep 1.5
  import -window root "$out/$name.png"
  echo "saved $out/$name.png"
}

# The dialogs and the panes, as the window tests draw them.
for test in tst_dialogs tst_mainframe tst_panes tst_logpane tst_settingsdlg tst_watcherdlg tst_velmooptions; do
  TARVO_GRAB_DIR=$out QT_QPA_PLATFORM=offscreen "$build/bin/$test" >/dev/null 2>&1 ||
    echo "screenshots: $test failed" >&2
done

"$build/bin/tarvo" "/ADDDIR:$home/Downloads" &
tarvo_pid=$!
shot main-window
"$build/bin/tarvo" "/ADDRAR:$home/Downloads/Docs/plain.zip" "/DESTINATION:$home/out/"
shot main-window-extracted
kill "$tarvo_pid"
wait "$tarvo_pid" || true

# Velmo watching the sample downloads, after its first pass.
printf '1\r\n%s\r\n%s\r\n' "$home/Downloads" "$home/out" >"$XDG_CONFIG_HOME/Tarvo/dirs.cfg"
"$build/bin/velmo" &
velmo_pid=$!
shot velmo-desktop
kill "$velmo_pid"
wait "$velmo_pid" || true
