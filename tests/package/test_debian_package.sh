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
for needed in libqt6widgets6 libqt6gui6 qt6-translations-l10n bubblewrap libjpeg62-turbo libpcre2-32-0 zlib1g libpugixml1v5 'fonts-arphic-uming | fonts-noto-cjk' libreoffice-writer; do
  grep -q -- "$needed" <<<"$fields" || fail "the package does not declare $needed: $fields"
done

# What it installs.
root=$work/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/velmora usr/bin/velmora-cli usr/share/velmora/RMBTmp.dotx usr/share/velmora/RMBPrint.rmf \
            usr/share/applications/velmora.desktop usr/share/mime/packages/velmora-lrm.xml \
            usr/share/icons/hicolor/scalable/apps/velmora.svg "usr/share/velmora/examples/张明远.lrm"; do
  [ -e "$root/$file" ] || fail "the package lacks /$file"
done
grep -q '^Categories=Office;' "$root/usr/share/applications/velmora.desktop" || fail "the desktop entry is not in the office category"
grep -q 'MimeType=application/x-velmora-lrm;' "$root/usr/share/applications/velmora.desktop" || fail "the desktop entry opens no .lrm files"
grep -q 'pattern="\*.lrm"' "$root/usr/share/mime/packages/velmora-lrm.xml" || fail "the MIME type does not match .lrm files"

# The installed tool reads the installed example, and finds its templates in
# the installed data folder.
out=$("$root/usr/bin/velmora-cli" show "$root/usr/share/velmora/examples/张明远.lrm")
grep -q '"MemXingMing": "张明远"' <<<"$out" || fail "velmora-cli show printed: $out"
"$root/usr/bin/velmora-cli" export "$root/usr/share/velmora/examples/张明远.lrm" "$work/out.docx" --today 20241215 \
  || fail "the installed velmora-cli did not find its Word template"
"$root/usr/bin/velmora-cli" print "$root/usr/share/velmora/examples/张明远.lrm" "$work/out.pdf" \
  || fail "the installed velmora-cli did not find its report template"
