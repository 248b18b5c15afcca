#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those that are missing.
# Usage: scripts/deps.sh run|test|windows|package|web|web-test
# Idempotent and quick when everything is already there.
set -euo pipefail

run_pkgs=(build-essential cmake ninja-build pkg-config libsdl2-dev libx11-dev libgl-dev libglu1-mesa-dev
          libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0)
test_pkgs=("${run_pkgs[@]}" libgtest-dev libgmock-dev libbenchmark-dev libstb-dev
           clang libclang-rt-14-dev xvfb xdotool x11-utils imagemagick xfonts-base
           xserver-xorg-core xserver-xorg-video-dummy openbox x11-xserver-utils
           xauth procps valgrind python3 zlib1g-dev dpkg-dev desktop-file-utils unzip
           zenity kdialog)
package_pkgs=("${run_pkgs[@]}" dpkg-dev)
windows_pkgs=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 mingw-w64-tools
              wine wine32:i386 libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386
              # The X extensions Wine recommends, in both word
              # sizes: without XRandR the 32-bit Wine falls back to XVidMode,
              # and its desktop process dies on a display whose mode changes.
              libxrandr2:i386 libxrender1:i386 libxinerama1:i386 libxi6:i386
              libxcursor1:i386 libxcomposite1:i386 libxfixes3:i386
              wine64 python3 python3-pefile python3-pytest unzip)
# The browser build (Emscripten; its optimiser needs Node's acorn) and what
# serves it; then the browser tests and benchmark: headless Chromium driven
# by Debian's Python with Selenium under pytest, pictures with Pillow and
# NumPy.
web_pkgs=(cmake ninja-build emscripten node-acorn python3)
web_test_pkgs=("${web_pkgs[@]}" chromium chromium-driver python3-selenium python3-pytest
               python3-pil python3-numpy imagemagick)

case "${1:-}" in
  run) want=("${run_pkgs[@]}") ;;
  test) want=("${test_pkgs[@]}") ;;
  windows) want=("${windows_pkgs[@]}") ;;
  package) want=("${package_pkgs[@]}") ;;
  web) want=("${web_pkgs[@]}") ;;
  web-test) want=("${web_test_pkgs[@]}") ;;
  *) echo "usage: $0 run|test|windows|package|web|web-test" >&2; exit 2 ;;
esac

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if [ "${1}" = windows ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
  need_update=1
fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ] || [ -n "${need_update:-}" ]; then
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}" >&2
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi
