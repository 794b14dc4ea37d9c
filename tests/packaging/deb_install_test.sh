#!/usr/bin/env bash
# Installs the package for real, starts the program from its desktop entry under a private
# Xvfb, then removes the package and checks that none of its files stay behind.
# Runs only as root, and only in CI or with KIRUNE_TEST_INSTALL_PACKAGE=1: it changes the
# machine. Exit code 77 tells CTest the test was skipped.
# Usage: deb_install_test.sh DEB_DIR APP_ID
set -euo pipefail
source "$(dirname "$0")/lib.sh"
deb_dir=$1 app_id=$2
title="Kirune - Tonsumi"
wait_seconds=60

skip() {
    echo "SKIP: $*"
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
[ -n "${CI:-}" ] || [ "${KIRUNE_TEST_INSTALL_PACKAGE:-}" = 1 ] ||
    skip "set KIRUNE_TEST_INSTALL_PACKAGE=1 to let this test install and remove kirune"
# Never remove a kirune that someone installed before this test.
state=$(dpkg-query -W -f='${db:Status-Status}' kirune 2>/dev/null || true)
[ -z "$state" ] || [ "$state" = not-installed ] || skip "kirune is already on this machine ($state)"

apt() {
    DEBIAN_FRONTEND=noninteractive apt-get -q -y -o DPkg::Lock::Timeout=600 "$@"
}

work=$(mktemp -d)
app_pid='' xvfb_pid='' installed=false
cleanup() {
    [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    if $installed; then
        apt remove --purge kirune >/dev/null || echo "could not remove kirune" >&2
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# apt reads local packages as its own unprivileged user; a private copy it can reach keeps
# its sandbox warning out of the log.
deb=$(kirune_deb_in "$deb_dir")
chmod 755 "$work"
cp "$deb" "$work/"
installed=true
apt install "$work/$(basename "$deb")"

owned=$(dpkg -L kirune)
desktop=/usr/share/applications/$app_id.desktop
for path in /usr/bin/kirune "$desktop" \
    "/usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
    "/usr/share/metainfo/$app_id.metainfo.xml"; do
    grep -qxF "$path" <<<"$owned" || fail "dpkg -L kirune lacks $path"
    [ -e "$path" ] || fail "$path is listed but not installed"
done
owned_files=()
while IFS= read -r path; do
    if [ -f "$path" ]; then
        owned_files+=("$path")
    fi
done <<<"$owned"

read -ra exec_line <<<"$(sed -n 's/^Exec=//p' "$desktop")"
program=$(command -v "${exec_line[0]}") || fail "Exec=${exec_line[0]} is not on PATH"
dpkg -S "$(readlink -f "$program")" | grep -q '^kirune:' ||
    fail "Exec=${exec_line[0]} starts $program, which is not the package's program"

Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
timeout "$wait_seconds" bash -c "until [ -s '$work/display' ]; do sleep 0.1; done" ||
    fail "Xvfb did not start: $(cat "$work/xvfb.log")"
display=:$(head -n1 "$work/display")

env -u WAYLAND_DISPLAY DISPLAY="$display" QT_QPA_PLATFORM=xcb "${exec_line[@]}" \
    >"$work/app.log" 2>&1 &
app_pid=$!
DISPLAY=$display timeout "$wait_seconds" xdotool search --sync --name "^$title\$" >/dev/null ||
    fail "no window \"$title\" within ${wait_seconds}s: $(cat "$work/app.log")"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended after showing its window"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=''

apt remove --purge kirune
installed=false
state=$(dpkg-query -W -f='${db:Status-Status}' kirune 2>/dev/null || true)
[ -z "$state" ] || [ "$state" = not-installed ] || fail "kirune is still known to dpkg: $state"
for path in "${owned_files[@]}" /usr/share/doc/kirune; do
    [ ! -e "$path" ] || fail "$path is left after removing the package"
done
echo "install, start and removal OK"
