#!/usr/bin/env bash
# frames_counts.sh -- the frame rows of bench_frames by instructions rather
# than time: each row runs a fixed number of frames under callgrind, and its
# frame's count is set against the reference frames run between its own. The
# machine's load decides nothing in these counts.
#   bench/frames_counts.sh BUILD_DIR [FILTER] [FRAMES]
# BUILD_DIR is the bench build (build/bench); FILTER a --benchmark_filter
# (every row when omitted); FRAMES the timed frames of each row (48).
# Needs valgrind, and a display (run it under xvfb-run).
set -euo pipefail
build=${1:?usage: frames_counts.sh BUILD_DIR [FILTER] [FRAMES]}
filter=${2:-.}
frames=${3:-48}
out=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$out"' EXIT
cd "$build"
# Each row ends in rowDone: a dump a row, numbered in the order the rows run.
TM_BENCH_FRAMES=$frames valgrind --tool=callgrind '--dump-after=*rowDone*' \
  --callgrind-out-file="$out/counts" bench/bench_frames --benchmark_filter="$filter" \
  --benchmark_format=json >"$out/rows.json" 2>"$out/valgrind.log" || {
  tail -20 "$out/valgrind.log" >&2
  exit 1
}
# The rows in the order they ran.
mapfile -t rows < <(sed -n 's,^ *"name": "\([^"]*\)/iterations:.*,\1,p' "$out/rows.json")
printf '%-28s %14s %14s %8s\n' row "Ir/frame" "ref Ir/frame" x_ref
i=1
for row in "${rows[@]}"; do
  counts=$(callgrind_annotate --inclusive=yes --threshold=100 "$out/counts.$i" 2>/dev/null || true)
  own=$(grep -m1 'countedFrame(' <<<"$counts" | awk '{gsub(",", "", $1); print $1}' || true)
  ref=$(grep -m1 'countedReferenceBlock(' <<<"$counts" | awk '{gsub(",", "", $1); print $1}' || true)
  # Reference blocks of 8 frames follow every 8 of the row's frames.
  awk -v row="$row" -v own="${own:-0}" -v ref="${ref:-0}" -v n="$frames" 'BEGIN {
    blocks = int(n / 8); if (blocks < 1) blocks = 1
    o = own / n; r = ref / (blocks * 8)
    printf "%-28s %14.0f %14.0f %8.3f\n", row, o, r, (r > 0 ? o / r : 0) }'
  i=$((i + 1))
done
