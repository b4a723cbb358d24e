#!/bin/bash
# The orbit and schedule benchmarks of this tree and of an older revision, in
# one run, at the same load: the propagator and the state steps
# (sgp4_bench), the one-thread multiple schedule from 1,000 to 30,000
# satellites and the thread scaling (schedule_bench), and, given its source,
# the plain reference SGP4 (Sgp4ReferenceBench.cpp).
#
# The older revision is exported by git archive into the scratch folder and
# built there (two bench targets only, RelWithDebInfo like tarvik_build) with
# this tree's Sgp4Bench.cpp and Sgp4ScheduleBench.cpp and TARVIK_BENCH_OLD_API,
# so that both sides run the same benchmark code. The lines of the older
# build start with "OLD ", the reference's with "REF ". Each round is
# preceded and followed by the machine's load (uptime).
#
# Usage: bench/side_by_side.sh [--old REV] [--reference DIR] [--rounds N]
#                              [--scratch DIR] [--build DIR]
#   --old REV        the older revision (default: main)
#   --reference DIR  a folder with the reference's SGP4.cpp and SGP4.h
#                    (python-sgp4's extension/ folder)
#   --rounds N       rounds of every benchmark (default 2)
#   --scratch DIR    where the older tree is built (default /tmp/$USER-side-by-side)
#   --build DIR      this tree's build folder (default build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
old=main
reference=
rounds=2
scratch=/tmp/${USER:-tarvik}-side-by-side
build=$root/build
while [ $# -gt 0 ]; do
  case $1 in
    --old) old=$2; shift 2 ;;
    --reference) reference=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --scratch) scratch=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "side_by_side.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
jobs=${TARVIK_BENCH_JOBS:-6}

echo "new: $(git -C "$root" rev-parse --short HEAD) ($root)"
echo "old: $(git -C "$root" rev-parse --short "$old") ($old)"
mkdir -p "$scratch"
cmake --build "$build" -j"$jobs" --target sgp4_bench schedule_bench > "$scratch/new-build.log" 2>&1 ||
  { cat "$scratch/new-build.log"; exit 1; }

rm -rf "$scratch/src"
mkdir -p "$scratch/src"
git -C "$root" archive "$old" | tar -x -C "$scratch/src"
cp "$root/bench/orbit/Sgp4Bench.cpp" "$scratch/src/bench/orbit/"
cp "$root/bench/schedule/Sgp4ScheduleBench.cpp" "$root/bench/schedule/varied.tle" "$scratch/src/bench/schedule/"
cmake -S "$scratch/src" -B "$scratch/build" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS=-DTARVIK_BENCH_OLD_API > "$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log"; exit 1; }
cmake --build "$scratch/build" -j"$jobs" --target sgp4_bench schedule_bench > "$scratch/build.log" 2>&1 ||
  { cat "$scratch/build.log"; exit 1; }

ref=
if [ -n "$reference" ]; then
  ref=$scratch/sgp4_reference_bench
  g++ -std=c++20 -O2 -I"$reference" "$root/bench/orbit/Sgp4ReferenceBench.cpp" "$reference/SGP4.cpp" \
    -lbenchmark -lpthread -o "$ref"
fi

NEW=$build/bench
OLD=$scratch/build/bench
orbit_filter='BM_Sgp4Propagate|BM_Position|BM_LookAngles|BM_PlainLookAngles|BM_Visibility|BM_State'
schedule_filter='BM_OneThreadLinear|BM_ThreadScaling'
results() { grep -E '^BM_' | grep -v 'ERROR OCCURRED' | sed "s/^/$1/"; }
for r in $(seq 1 "$rounds"); do
  echo "=== round $r: $(uptime)"
  [ -n "$ref" ] && "$ref" --benchmark_min_time=0.5 2>&1 | results "REF "
  "$NEW/orbit/sgp4_bench" --benchmark_min_time=0.5 --benchmark_filter="$orbit_filter" 2>&1 | results ""
  "$OLD/orbit/sgp4_bench" --benchmark_min_time=0.5 --benchmark_filter="$orbit_filter" 2>&1 | results "OLD "
  echo "--- schedules: $(uptime)"
  "$NEW/schedule/schedule_bench" --benchmark_filter="$schedule_filter" 2>&1 | results ""
  "$OLD/schedule/schedule_bench" --benchmark_filter="$schedule_filter" 2>&1 | results "OLD "
  echo "--- end of round $r: $(uptime)"
done
