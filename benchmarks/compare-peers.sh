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
. "$here/peers/run-env.sh"
out=$(mktemp -d)
for section in ${SECTIONS:-memory build destroy subdivide silhouette frame}; do
  run "$before" --only "$section" "$@" | grep '^|' >>"$out/before.txt"
  run "$after" --only "$section" "$@" | grep '^|' >>"$out/after.txt"
done
python3 "$here/peers/merge_tables.py" "$out/before.txt" "$out/after.txt"
rm -rf "$out"
