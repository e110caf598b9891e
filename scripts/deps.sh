#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
set -euo pipefail
packages=(
    cmake g++ make pkgconf ninja-build
    qt6-base-dev qt6-multimedia-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n
    libsqlite3-dev postgresql libpq-dev zlib1g-dev libxlsxwriter-dev libminizip-dev libharfbuzz-dev libqpdf-dev libfontconfig-dev
    unicode-data libbz2-dev
    fonts-noto-cjk fonts-arphic-ukai fonts-arphic-uming fonts-arphic-gbsn00lp fonts-arphic-gkai00mp
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    xvfb xauth imagemagick x11-apps poppler-utils mupdf-tools ghostscript unzip
    clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
