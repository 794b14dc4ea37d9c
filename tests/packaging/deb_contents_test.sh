#!/usr/bin/env bash
# Checks the Debian package's control fields and file list without installing it.
# Usage: deb_contents_test.sh DEB_DIR APP_ID VERSION
set -euo pipefail
source "$(dirname "$0")/lib.sh"
deb=$(kirune_deb_in "$1")
app_id=$2 version=$3

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kirune ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), expected $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "Architecture: $(field Architecture)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
    fail "Maintainer is not 'Name <address>': $(field Maintainer)"
[ -n "$(field Section)" ] || fail "no Section"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
# Found by dpkg-shlibdeps in the program, so they prove the computed part is there.
for library in libc6 libqt6core6 libqt6widgets6 libqt6multimedia6; do
    [[ "$depends" =~ (^|, )$library( |,|$) ]] || fail "Depends lacks $library: $depends"
done
[[ "$depends" == *"fonts-ipafont-gothic | fonts-noto-cjk"* ]] ||
    fail "Depends lacks the Japanese font: $depends"
[[ "$depends" =~ (^|, )libpulse0( |,|$) ]] || fail "Depends lacks libpulse0: $depends"
[ "$(field Recommends)" = "pulseaudio | pipewire-pulse" ] ||
    fail "Recommends no sound server: $(field Recommends)"

listing=$(dpkg-deb -c "$deb")
paths=$(awk '{print $6}' <<<"$listing")
for path in ./usr/bin/kirune ./usr/bin/kirune-cli ./usr/lib/kirune/kirune-cli-sound.so \
    ./usr/share/man/man1/kirune.1 ./usr/share/man/man1/kirune-cli.1 \
    "./usr/share/applications/$app_id.desktop" \
    "./usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
    "./usr/share/metainfo/$app_id.metainfo.xml" \
    ./usr/share/doc/kirune/copyright; do
    grep -qxF "$path" <<<"$paths" || fail "the package lacks $path"
done
stray=$(grep -v '^\./usr/' <<<"$paths" || true)
[ -z "$stray" ] || fail "files outside /usr: $stray"
strange_owner=$(awk '$2 != "root/root"' <<<"$listing")
[ -z "$strange_owner" ] || fail "entries not owned by root: $strange_owner"
writable=$(awk 'substr($1, 6, 1) == "w" || substr($1, 9, 1) == "w"' <<<"$listing")
[ -z "$writable" ] || fail "entries writable by group or others: $writable"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for name in kirune kirune-cli; do
    program=$unpacked/usr/bin/$name
    [ -x "$program" ] || fail "/usr/bin/$name is not executable"
    file -b "$program" | grep -q ', stripped' || fail "$name is not stripped: $(file -b "$program")"
done
# The installed kirune-cli finds its modules from where it stands: kanji go through the text
# module both ways.
[ "$(printf '漢字' | "$unpacked/usr/bin/kirune-cli" format)" = 漢字 ] ||
    fail "the unpacked kirune-cli cannot convert kanji"
printf -- '-.- /' | "$unpacked/usr/bin/kirune-cli" wav -o "$unpacked/k.wav" ||
    fail "the unpacked kirune-cli cannot write a WAV file"
[ "$(head -c 4 "$unpacked/k.wav")" = RIFF ] || fail "kirune-cli wav wrote no WAV file"
echo "package contents OK"
