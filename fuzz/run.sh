#!/usr/bin/env bash
# Builds the fuzz preset and runs every target for SECONDS (default 30) on
# the seeds vintrell_make_fuzz_seeds writes afresh for the run; exits
# non-zero on any crash or sanitizer report.
# Usage: fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(record_layouts message split_path options reader export check import)

cmake --preset fuzz >/dev/null
# The seed writer is a tool of the tests', which the fuzz preset builds
# only when named.
cmake --build --preset fuzz -j "$(nproc)" --target all vintrell_make_fuzz_seeds >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Seeds made from today's layout, one folder a target; each run grows its
# corpus there, never in the source tree.
build-fuzz/vintrell_make_fuzz_seeds "$work"
status=0
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  log="$work/$target.log"
  # The reader's inputs must be able to span more than one block of records.
  if build-fuzz/fuzz_"$target" -max_total_time="$seconds" -max_len=70000 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 "$work/$target" >"$log" 2>&1; then
    echo "fuzz_$target: $(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}') runs, no finding"
  else
    echo "fuzz_$target: FAILED"
    tail -n 40 "$log"
    status=1
  fi
done
exit $status
