#!/usr/bin/env bash
# The spreadsheet export's peak resident memory and time at 1,000,000 varied
# records, against its bound of 64 MB: rows go out as they are written, so
# memory stays flat at any size. Exits 1 past the bound.
#
# Needs GNU time (/usr/bin/time) and a build with -f xlsx and the tools.
# Usage: bench/xlsx_memory.sh [BUILD_DIR]   (build-release by default;
# data goes to bench/data, about 1.3 GB with the spreadsheet)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
if [ ! -x "$build/vintrell-export" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(nproc)" >/dev/null
fi
exporter=$PWD/$build/vintrell-export
make_file=$PWD/$build/vintrell_make_bench_file
records=1000000
bound_kb=$((64 * 1024))

mkdir -p bench/data
cd bench/data
[ -f condensed.db ] && [ "$(stat -c %s condensed.db)" -eq $((records * 640)) ] ||
  "$make_file" condensed.db "$records" 1
rm -f million.xlsx
measured=$(/usr/bin/time -f '%M %e' "$exporter" -f xlsx -o million.xlsx condensed.db 2>&1 >/dev/null |
  tail -n 1)
peak_kb=${measured% *}
echo "-f xlsx of $records records: peak resident memory $peak_kb KB, ${measured#* } s," \
  "$(stat -c %s million.xlsx) bytes"
rm -f million.xlsx
if [ "$peak_kb" -gt "$bound_kb" ]; then
  echo "over the bound of $bound_kb KB" >&2
  exit 1
fi
