#!/usr/bin/env bash
# Installs what is missing, builds Lumivar and the demo (Release) and starts
# varlo in a working directory that holds the line textures.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"

demo=build/release/examples/Varlo
if [ ! -x "$demo/varlo" ]; then
  echo "The library is built; the demo program varlo is not built yet."
  exit 0
fi
cd "$demo"
exec ./varlo "$@"
