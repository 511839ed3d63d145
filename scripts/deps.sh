#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when any is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev libpulse-dev
    qt6-qpa-plugins # its VNC screen: the signal test plays the real program through it, with no display
    libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libstb-dev # the browser build's sound readers, which the native tests and fuzzers run too
    libsdl2-dev # only the blit benchmark links it, to compare against SDL's colour-key blit
    fonts-liberation2 xvfb xauth
    xdotool # the test that clicks the real program through its windows in Xvfb
)
if [ "${CB_WITH_WEB:-}" = 1 ]; then
    # The browser build: the compiler, stb's picture and Ogg Vorbis decoders, FFmpeg's tool to convert the
    # sounds, the icons of the installed app drawn from their SVG, and the browser its test drives.
    packages+=(emscripten libstb-dev ffmpeg librsvg2-bin chromium)
fi
if [ "${CB_WITH_MEASURE:-}" = 1 ]; then
    # tools/measure_desktop.py: a sound server of its own with a null sink to record from.
    packages+=(pulseaudio pulseaudio-utils)
fi
if [ "${CB_WITH_PACKAGE:-}" = 1 ]; then
    # The Debian package: Debian's packaging tools, what the package build needs beyond the above (the manual
    # pages from --help, the icons from their SVG), and the checkers of the package and its desktop files.
    packages+=(dpkg-dev debhelper fakeroot help2man librsvg2-bin lintian appstream desktop-file-utils)
fi
if [ "${CB_WITH_CLANG:-}" = 1 ]; then
    packages+=(clang libclang-rt-14-dev llvm-14) # llvm-14: the symbolizer for readable findings
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
