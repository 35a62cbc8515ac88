#!/usr/bin/env bash
# Usage: test_debian_package.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/velmora_*.deb)
fail() { echo "FAIL: $*" >&2; exit 1; }

# What the package declares.
fields=$(dpkg-deb --field "$deb" Package Depends Recommends)
for needed in libqt6widgets6 libqt6gui6 libqt6svg6 qt6-image-formats-plugins qt6-translations-l10n bubblewrap \
              libjpeg62-turbo libpcre2-32-0 zlib1g libpugixml1v5 'fonts-arphic-uming | fonts-noto-cjk' libreoffice-writer \
              qt6-wayland; do
  grep -q -- "$needed" <<<"$fields" || fail "the package does not declare $needed: $fields"
done

# lintian finds no error and no warning.
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian complains"; }
fi

# What it installs.
root=$work/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/velmora usr/bin/velmora-cli usr/share/velmora/RMBTmp.dotx usr/share/velmora/RMBPrint.rmf \
            usr/share/applications/velmora.desktop usr/share/mime/packages/velmora-lrm.xml \
            usr/share/icons/hicolor/scalable/apps/velmora.svg "usr/share/velmora/examples/张明远.lrm" \
            usr/share/doc/velmora/copyright usr/share/doc/velmora/changelog.gz \
            usr/share/man/man1/velmora.1.gz usr/share/man/man1/velmora-cli.1.gz \
            usr/share/bash-completion/completions/velmora-cli usr/share/zsh/vendor-completions/_velmora-cli \
            usr/share/metainfo/org.velmora.Velmora.metainfo.xml usr/share/thumbnailers/velmora.thumbnailer \
            usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/velmora.png; do
  [ -e "$root/$file" ] || fail "the package lacks /$file"
done
grep -q '^Categories=Office;' "$root/usr/share/applications/velmora.desktop" || fail "the desktop entry is not in the office category"
grep -q 'MimeType=application/x-velmora-lrm;' "$root/usr/share/applications/velmora.desktop" || fail "the desktop entry opens no .lrm files"
grep -q 'pattern="\*.lrm"' "$root/usr/share/mime/packages/velmora-lrm.xml" || fail "the MIME type does not match .lrm files"

# The PNG icons are of the size their folder says.
for png in "$root"/usr/share/icons/hicolor/*x*/apps/velmora.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  [ "$(file -b "$png" | grep -o '[0-9]* x [0-9]*' | tr -d ' ')" = "$size" ] || fail "$png is not $size: $(file -b "$png")"
done

# The AppStream metadata is valid, names the program in Chinese too, shows a
# screenshot, and launches the installed desktop entry.
metainfo=$root/usr/share/metainfo/org.velmora.Velmora.metainfo.xml
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log"; fail "appstreamcli validate"; }
fi
for needed in '<name xml:lang="zh_CN">' '<summary xml:lang="zh_CN">' '<screenshot type="default">' \
              '<launchable type="desktop-id">velmora.desktop</launchable>'; do
  grep -qF "$needed" "$metainfo" || fail "the metainfo lacks $needed"
done
grep -qF "<release version=\"$(dpkg-deb --field "$deb" Version)\"" "$metainfo" || fail "the metainfo does not list this release"
grep -qx 'Exec=velmora-cli thumbnail %i %o --size %s' "$root/usr/share/thumbnailers/velmora.thumbnailer" \
  || fail "the thumbnailer entry does not run velmora-cli thumbnail"

# One version: the package's, the programs' and the changelog's.
version=$(dpkg-deb --field "$deb" Version)
for program in velmora velmora-cli; do
  "$root/usr/bin/$program" --version | grep -qx "$program $version (built [0-9-]*)" || fail "$program --version is not $version"
done
zcat "$root/usr/share/doc/velmora/changelog.gz" | head -1 | grep -q "^velmora ($version) " || fail "the changelog is not of $version"

# The installed tool reads the installed example, and finds its templates in
# the installed data folder.
out=$("$root/usr/bin/velmora-cli" show "$root/usr/share/velmora/examples/张明远.lrm")
grep -q '"MemXingMing": "张明远"' <<<"$out" || fail "velmora-cli show printed: $out"
"$root/usr/bin/velmora-cli" export "$root/usr/share/velmora/examples/张明远.lrm" "$work/out.docx" --today 20241215 \
  || fail "the installed velmora-cli did not find its Word template"
"$root/usr/bin/velmora-cli" print "$root/usr/share/velmora/examples/张明远.lrm" "$work/out.pdf" \
  || fail "the installed velmora-cli did not find its report template"
