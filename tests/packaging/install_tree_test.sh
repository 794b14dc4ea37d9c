#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and checks the tree as a desktop and a software
# centre read it.
# Usage: install_tree_test.sh BUILD_DIR APP_ID VERSION HAS_PROGRAM(0|1)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$1 app_id=$2 version=$3 has_program=$4

dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null
usr=$dest/usr
desktop=$usr/share/applications/$app_id.desktop
metainfo=$usr/share/metainfo/$app_id.metainfo.xml
[ -f "$desktop" ] || fail "no desktop entry at ${desktop#"$dest"}"
[ -f "$metainfo" ] || fail "no AppStream metadata at ${metainfo#"$dest"}"

# Hints count as failures too: a clean entry gives no output at all.
report=$(desktop-file-validate "$desktop" 2>&1) || true
[ -z "$report" ] || fail "desktop-file-validate: $report"
# The tree check also matches the metadata's launchable against the installed desktop entry.
appstreamcli validate-tree --no-net --strict "$usr" || fail "appstreamcli found problems"

entry() { sed -n "s/^$1=//p" "$desktop"; }
icon=$usr/share/icons/hicolor/scalable/apps/$(entry Icon).svg
[ -f "$icon" ] || fail "Icon=$(entry Icon) names no installed icon"
rsvg-convert -w 16 -h 16 "$icon" -o "$dest/icon-16.png" || fail "the icon does not render"
if [ "$has_program" = 1 ]; then
    [ -x "$usr/bin/$(entry Exec)" ] || fail "Exec=$(entry Exec) is not the installed program"
fi
grep -q "<release version=\"$version\"" "$metainfo" ||
    fail "the metadata does not carry release $version"
echo "install tree OK"
