#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages Quorvel needs to build, run and test, when any is missing.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libqt6opengl6-dev libmpv-dev libsdl2-dev libasound2-dev
    fonts-ipafont-gothic
    # ALSA's "default" reaches PulseAudio or PipeWire through the pulse plugin
    libasound2-plugins
    # each clip's loudness: FFmpeg's libraries decode its audio, libebur128 measures it
    libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libebur128-dev
    # tests and benchmarks: clips are made with ffmpeg; the reference player for the benchmarks
    libgtest-dev libgmock-dev ffmpeg mpv xvfb xauth
    # the fuzz targets: clang with its libFuzzer runtime
    clang libclang-rt-14-dev
    # end-to-end runs on a two-screen X server: keys typed with xdotool, monitors set with xrandr
    xdotool x11-xserver-utils
    # the mixer tests run a PulseAudio server of their own and read it with pactl
    pulseaudio pulseaudio-utils
    # the remote-control tests run a session bus of their own and drive the player with playerctl and
    # dbus-send
    dbus-daemon dbus-bin playerctl
    # the installed layout and the Debian package: validators of the desktop entry and the metainfo, what
    # cpack needs to pack (dpkg-shlibdeps for the dependencies, file to find the programs), Debian's package
    # checker, and git, which dates the package's files and lists the sources the reproducibility test copies
    desktop-file-utils appstream dpkg-dev file lintian git
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
