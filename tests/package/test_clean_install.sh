#!/usr/bin/env bash
# Usage: test_clean_install.sh BUILD_DIR ICON_PROBE
#
# Installs the package as IT staff would: into a clean minimal Debian 12
# (debootstrap --variant=minbase bookworm), with `apt-get install ./velmora_*.deb`
# and its recommends; runs the programs there, checks that the toolbar's
# icons draw, and purges it. The base system and the packages apt fetched
# are kept in BUILD_DIR/clean-install/ for the next run. The Debian mirror
# is the one this machine's apt uses. Needs root; exits 77 (skipped)
# without it or without debootstrap.
set -euo pipefail
build=$(cd "$1" && pwd)
probe=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ] || ! command -v debootstrap >/dev/null; then
  echo "SKIP: the clean install needs root and debootstrap (scripts/install-deps.sh)"
  exit 77
fi

cache=$build/clean-install
root=$cache/root
mkdir -p "$cache/apt-archives/partial"
cleanup() {
  for mount in "$root/var/cache/apt/archives" "$root/proc"; do
    mountpoint -q "$mount" 2>/dev/null && umount -l "$mount"
  done
  rm -rf "$root" "$cache/out"
}
cleanup
trap cleanup EXIT

# The mirrors of this machine's apt sources, as `apt-cache policy` lists them.
mirror_of() {
  apt-cache policy | awk -v suite="$1/main" '$3 == suite && $2 ~ /^https?:/ { print $2; exit }'
}
mirror=$(mirror_of bookworm)
security=$(mirror_of bookworm-security)
[ -n "$mirror" ] || fail "this machine's apt has no bookworm source to build the chroot from"

# The package, built from this build.
(cd "$build" && cpack -G DEB -B "$cache/out" >"$cache/cpack.log" 2>&1) || { cat "$cache/cpack.log"; exit 1; }
deb=$(ls "$cache"/out/velmora_*.deb)

base=$cache/bookworm-minbase.tar
if [ ! -s "$base" ]; then
  echo "making the minimal Debian 12 in $cache (once)"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$cache/debootstrap.log" 2>&1 \
    || { tail -20 "$cache/debootstrap.log"; fail "debootstrap failed"; }
  tar -C "$root" -cf "$base.part" . && mv "$base.part" "$base"
  rm -rf "$root"
fi
mkdir -p "$root"
tar -C "$root" -xf "$base"

{
  echo "deb $mirror bookworm main"
  echo "deb $mirror bookworm-updates main"
  [ -z "$security" ] || echo "deb $security bookworm-security main"
} >"$root/etc/apt/sources.list"
# No service starts inside the chroot.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
mount -t proc proc "$root/proc"
mount --bind "$cache/apt-archives" "$root/var/cache/apt/archives"
cp "$deb" "$probe" "$root/tmp/"

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
apt=(apt-get -q -y -o DPkg::Options::=--force-unsafe-io)
in_root "${apt[@]}" update >"$cache/apt.log" 2>&1 || { tail -20 "$cache/apt.log"; fail "apt-get update failed"; }
in_root env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install "/tmp/$(basename "$deb")" >>"$cache/apt.log" 2>&1 \
  || { tail -30 "$cache/apt.log"; fail "apt-get install of the package failed"; }
in_root dpkg-query -W libreoffice-writer-nogui qt6-wayland >/dev/null || fail "apt did not install the package's recommends"

# What Qt loads at run time is there: the SVG icon engine and reader, the
# X11, Wayland and offscreen platforms, the TIFF reader, the Chinese
# translations of Qt's dialogs, a CJK font.
qt=usr/lib/x86_64-linux-gnu/qt6
for file in $qt/plugins/iconengines/libqsvgicon.so $qt/plugins/imageformats/libqsvg.so \
            $qt/plugins/imageformats/libqtiff.so $qt/plugins/imageformats/libqjpeg.so \
            $qt/plugins/platforms/libqxcb.so $qt/plugins/platforms/libqwayland-generic.so \
            $qt/plugins/platforms/libqoffscreen.so usr/share/qt6/translations/qtbase_zh_CN.qm; do
  [ -e "$root/$file" ] || fail "the clean install lacks /$file, which Qt loads at run time"
done
in_root fc-list :lang=zh family | grep -q . || fail "the clean install has no Chinese font"

# The programs run.
example=/usr/share/velmora/examples/张明远.lrm
version=$(dpkg-deb --field "$deb" Version)
# No display here: --version answers without one.
for program in velmora velmora-cli; do
  in_root $program --version | grep -qx "$program $version (built [0-9-]*)" || fail "$program --version is not $version"
done
in_root velmora-cli show "$example" | grep -q '"MemXingMing": "张明远"' || fail "velmora-cli show failed"
in_root velmora-cli print "$example" /tmp/out.pdf || fail "velmora-cli print failed"
head -c 5 "$root/tmp/out.pdf" | grep -q '%PDF-' || fail "velmora-cli print wrote no PDF"
mkdir -m 700 "$root/tmp/runtime"
out=$(in_root env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/runtime "/tmp/$(basename "$probe")" 2>&1) \
  || fail "the toolbar's icons do not draw in the clean install: $out"
echo "$out"

# It purges cleanly: none of its files is left.
in_root dpkg-query -L velmora >"$cache/files"
in_root env DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge velmora >>"$cache/apt.log" 2>&1 \
  || { tail -20 "$cache/apt.log"; fail "apt-get purge failed"; }
! in_root dpkg-query -W -f='${db:Status-Status}\n' velmora 2>/dev/null | grep -qx installed || fail "velmora is still installed"
while read -r file; do
  [ -d "$root$file" ] || [ ! -e "$root$file" ] || fail "purging left $file"
done <"$cache/files"
[ ! -e "$root/usr/share/doc/velmora" ] || fail "purging left /usr/share/doc/velmora"
echo "installed, ran and purged cleanly"
