#!/usr/bin/env bash
# Installs what is missing, builds Lumivar and the demo programs (Release) and
# starts one of them in the working directory that holds the line textures.
#   scripts/start-varlo.sh [varlo | edgekinds | dashedhidden | objectcolours | chalkhidden]
set -euo pipefail
cd "$(dirname "$0")/.."

program=varlo
case "${1:-varlo}" in
  varlo) ;;
  edgekinds | dashedhidden | objectcolours | chalkhidden) program="varlo-$1" ;;
  varlo-edgekinds | varlo-dashedhidden | varlo-objectcolours | varlo-chalkhidden) program="$1" ;;
  *)
    echo "Unknown demo program: $1 (varlo, edgekinds, dashedhidden, objectcolours, chalkhidden)"
    exit 2
    ;;
esac
[ $# -gt 0 ] && shift

scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"

cd build/release/examples/Varlo
exec "./$program" "$@"
