#!/bin/sh
# Builds the benchmarks in Release and prints the comparison of the mesh core
# with the half-edge peers (CGAL, OpenMesh where installed) as a markdown
# table. Options go to bench_mesh_peers (--rounds N, --frames N, --only ...).
# With PROFILE=1 it also profiles, with perf, the library's build and Loop
# step, the orthographic brute-force silhouettes at 100k triangles and the
# demo-like frame, and prints the hot spots.
#
#   BUILD_DIR=build/bench JOBS=3 PROFILE=1 benchmarks/run-peers.sh --rounds 5
set -e
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$source_dir/build/bench}
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLUMIVAR_BUILD_BENCHMARKS=ON \
  -DLUMIVAR_BUILD_TESTS=OFF -DLUMIVAR_BUILD_EXAMPLES=OFF >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j"${JOBS:-3}" --target bench_mesh_peers >"$build.build.log" 2>&1 ||
  { tail -40 "$build.build.log"; exit 1; }
program=$build/benchmarks/peers/bench_mesh_peers

. "$source_dir/benchmarks/peers/run-env.sh"

echo "Commit $(git -C "$source_dir" rev-parse --short HEAD), $(date -u '+%Y-%m-%d %H:%M UTC'), load $(cut -d' ' -f1-3 /proc/loadavg)"
run "$program" "$@" | grep -E '^(\||Peers)'

if [ "${PROFILE:-0}" = 1 ] && command -v perf >/dev/null; then
  data=$(mktemp -d)
  for target in build loop silhouette frame; do
    echo
    echo "Hot spots, $target at 100k triangles (perf, self time):"
    echo '```'
    if [ "$target" = frame ]; then
      # Call chains, so that C library and kernel time counts for its caller.
      run perf record -q -F 499 --call-graph dwarf,16384 -o "$data/$target.data" -- \
        "$program" --profile "$target" "$@" >/dev/null 2>&1
      perf script -i "$data/$target.data" -F ip,sym,dso 2>/dev/null |
        python3 "$source_dir/benchmarks/peers/frame_shares.py"
      echo
    else
      run perf record -q -F 999 -o "$data/$target.data" -- "$program" --profile "$target" \
        >/dev/null 2>&1
    fi
    perf report -i "$data/$target.data" --no-children --sort dso,sym --stdio -g none 2>/dev/null |
      grep -v '^#' | grep -v '^$' | head -"${HOTSPOTS:-20}" | cut -c1-150 | sed 's/ *$//'
    echo '```'
  done
  rm -rf "$data"
fi
