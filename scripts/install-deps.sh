#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Velmora
# needs. Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev clang clang-format clang-tidy
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins
  libicu-dev libjpeg62-turbo-dev libpcre2-dev zlib1g-dev libdeflate-dev libfontconfig-dev libpugixml-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk fonts-arphic-uming fonts-urw-base35
  poppler-utils qpdf xvfb xauth python3-docx python3-lxml libreoffice-writer-nogui strace bubblewrap
  qt6-image-formats-plugins qt6-translations-l10n
  cups printer-driver-cups-pdf python3-openpyxl libreoffice-calc-nogui
  openbox x11-utils debootstrap lintian go-md2man bash-completion zsh librsvg2-bin
  xdg-utils shared-mime-info libfile-mimeinfo-perl appstream
  dbus-bin dbus-daemon at-spi2-core python3-pyatspi
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "velmora: these packages are missing and installing them needs root (or sudo): ${missing[*]}" >&2
  exit 1
fi

echo "velmora: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# Another apt (an update in the background, a second build) may hold the
# package lock for a while: wait for it rather than fail.
apt_get=("${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600)
if ! "${apt_get[@]}" update -qq || ! "${apt_get[@]}" install -y -qq "${missing[@]}"; then
  echo "velmora: apt-get could not install: ${missing[*]}" >&2
  exit 1
fi
