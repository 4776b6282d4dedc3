#!/usr/bin/env bash
# Installs what is missing, builds the programs (Release, in build/) and makes the Debian
# package build/package/tarvex_VERSION_ARCH.deb. Install it with
#   sudo apt install ./build/package/tarvex_*.deb
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
tarvex_ensure_packages

if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build build --target tarvex tarvex-engine tarvex-packaging
rm -f build/package/tarvex_*.deb
cpack --config build/CPackConfig.cmake -G DEB -B build/package
ls -l build/package/tarvex_*.deb
