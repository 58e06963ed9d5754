#!/usr/bin/env bash
# Installs every Debian 12 package the build, the program and the tests need.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git ccache
    juce-modules-source juce-tools
    libasound2-dev libjack-jackd2-dev jackd2 libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxext-dev libxtst-dev
    libgl1-mesa-dev libgl1-mesa-dri libpng-dev libjpeg-dev
    libgtest-dev libbenchmark-dev
    xvfb xauth x11-utils fonts-inter fonts-jetbrains-mono imagemagick
    clang libclang-rt-14-dev llvm
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
# jackd2 asks about realtime limits; sudo drops the exported variable, so pass it on explicitly.
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
