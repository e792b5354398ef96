#!/bin/sh
# Runs two builds of bench_mesh_peers (before and after a change) section by
# section, alternating, so both see the same machine load, and prints one
# markdown table with the library's value and ratio before and after.
#
#   benchmarks/compare-peers.sh OLD/bench_mesh_peers NEW/bench_mesh_peers [--rounds N] [--frames N]
set -e
before=$1
after=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
run() {
  if [ -z "$DISPLAY" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  else
    "$@"
  fi
}
out=$(mktemp -d)
for section in ${SECTIONS:-memory build destroy subdivide silhouette frame}; do
  run "$before" --only "$section" "$@" | grep '^|' >>"$out/before.txt"
  run "$after" --only "$section" "$@" | grep '^|' >>"$out/after.txt"
done
python3 "$here/peers/merge_tables.py" "$out/before.txt" "$out/after.txt"
rm -rf "$out"
