#!/usr/bin/env bash
# Installs the Debian 12 packages Quillet needs to build, run and test (the
# Noto fonts give the editor's fallback glyphs for CJK and emoji), and
# configures the build folder given as $1 with the CMake options that follow.
# Quick when everything is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake ninja-build qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core xvfb xauth x11-utils xdotool imagemagick poppler-utils libqt6svg6 libxcb1-dev
    desktop-file-utils appstream clang-format openbox ccache lld fonts-noto-cjk fonts-noto-color-emoji)
# Callers needing more (the fuzz build: clang) name them here.
read -r -a extra <<<"${QUILLET_EXTRA_PACKAGES:-}"
packages+=("${extra[@]}")
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
fi

build_dir=${1:-build}
shift || true
# The compiler cache sees paths relative to the checkout and no build folder in
# its hash, so a clean clone of the same commit in another folder (as CI makes)
# reuses what an earlier build compiled. The size holds the normal, sanitizer
# and fuzz builds together.
launcher="/usr/bin/env;CCACHE_BASEDIR=$PWD;CCACHE_NOHASHDIR=true;CCACHE_MAXSIZE=${QUILLET_CCACHE_SIZE:-12G}"
launcher+=";CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;ccache"
launch_args=(-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher")
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja "${launch_args[@]}" "$@"
else
    cmake "$build_dir" "${launch_args[@]}" "$@" >/dev/null
fi
