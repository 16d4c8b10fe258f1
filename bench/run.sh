#!/usr/bin/env bash
# Times whole runs of the release build against the copying limit: cat of
# the same forum file and of exactly the bytes the program prints, both to
# /dev/null. Rounds interleave the commands; medians are reported. Then
# peak resident memory at N and 4 x N records.
#
# Needs hyperfine (apt-get install hyperfine) and GNU time (/usr/bin/time).
# Usage: bench/run.sh [ROUNDS]   (data goes to bench/data, about 2 GB)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
for tool in hyperfine /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing" >&2; exit 2; }
done

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
program=$PWD/build-release/vintrell
exporter=$PWD/build-release/vintrell-export
importer=$PWD/build-release/vintrell-import
make_file=$PWD/build-release/vintrell_make_bench_file

data=bench/data
mkdir -p "$data"
cd "$data"
make_once() {  # NAME RECORDS SEED
  [ -f "$1" ] && [ "$(stat -c %s "$1")" -eq $(($2 * 640)) ] || "$make_file" "$1" "$2" "$3"
}
make_once condensed.db 1000000 1
make_once full.db 200000 2
make_once quarter.db 250000 3
# The shipped example's sound records over and over, each GO word its own.
[ -f clean.db ] && [ "$(stat -c %s clean.db)" -eq 640000000 ] ||
  "$make_file" clean.db 1000000 --like ../../examples/forums.db

"$program" condensed.db con >expected-condensed.txt
"$program" full.db >expected-full.txt
commands=(
  "$program condensed.db con"
  "cat condensed.db expected-condensed.txt"
  "$program full.db"
  "cat full.db expected-full.txt"
)
if [ -x "$exporter" ]; then
  "$exporter" condensed.db >expected-jsonl.txt
  "$exporter" -f csv condensed.db >expected-csv.txt
  commands+=(
    "$exporter condensed.db"
    "cat condensed.db expected-jsonl.txt"
    "$exporter -f csv condensed.db"
    "cat condensed.db expected-csv.txt"
  )
fi

# --check against the export it is to keep within twice of, on a file where
# nearly every record has findings and on a sound one. It exits 6 on
# findings, so these run apart, failures ignored.
checks=()
if [ -x "$exporter" ]; then
  for file in condensed.db clean.db; do
    checks+=("$exporter --check $file" "$exporter -f jsonl $file")
  done
fi

rm -f round-*.json check-round-*.json
for round in $(seq 1 "$rounds"); do
  hyperfine -N --style none --warmup 1 --runs 3 --output=null \
    --export-json "round-$round.json" "${commands[@]}" >/dev/null 2>&1
  if [ ${#checks[@]} -gt 0 ]; then
    hyperfine -N -i --style none --warmup 1 --runs 3 --output=null \
      --export-json "check-round-$round.json" "${checks[@]}" >/dev/null 2>&1
  fi
done

python3 - "$rounds" <<'PY'
import json, statistics, sys
rounds = int(sys.argv[1])
times = {}
for r in range(1, rounds + 1):
    for result in json.load(open(f"round-{r}.json"))["results"]:
        times.setdefault(result["command"], []).extend(result["times"])
names = list(times)
print(f"{'command':60} {'median ms':>10}")
for name in names:
    print(f"{name.split('/')[-1]:60} {statistics.median(times[name]) * 1000:10.1f}")
print()
for work, limit in zip(names[0::2], names[1::2]):
    ratio = statistics.median(times[work]) / statistics.median(times[limit])
    print(f"{work.split('/')[-1]:40} {ratio:5.2f} x the copying limit")
PY

if [ ${#checks[@]} -gt 0 ]; then
  echo
  python3 - "$rounds" <<'PY'
import json, statistics, sys
times = {}
for r in range(1, int(sys.argv[1]) + 1):
    for result in json.load(open(f"check-round-{r}.json"))["results"]:
        times.setdefault(result["command"], []).extend(result["times"])
names = list(times)
for check, export in zip(names[0::2], names[1::2]):
    ratio = statistics.median(times[check]) / statistics.median(times[export])
    print(f"{check.split('/')[-1]:40} {statistics.median(times[check]) * 1000:8.1f} ms,"
          f" {ratio:5.2f} x {export.split('/')[-1]}")
PY
fi

# The import of 1,000,000 records from JSON Lines and from CSV, each against
# the export of the same records it reads (with Raw, as a round trip has
# them), on the varied file and on the sound one.
imports=()
if [ -x "$importer" ]; then
  for file in condensed.db clean.db; do
    [ -f "$file.jsonl" ] || "$exporter" --raw "$file" >"$file.jsonl"
    [ -f "$file.csv" ] || "$exporter" --raw -f csv "$file" >"$file.csv"
    imports+=("$importer -o imported.db $file.jsonl" "$exporter --raw -o exported.jsonl $file"
              "$importer -f csv -o imported.db $file.csv"
              "$exporter --raw -f csv -o exported.csv $file")
  done
  rm -f import-round-*.json
  for round in $(seq 1 "$rounds"); do
    hyperfine -N --style none --warmup 1 --runs 3 --output=null \
      --export-json "import-round-$round.json" "${imports[@]}" >/dev/null 2>&1
  done
  echo
  python3 - "$rounds" <<'PY'
import json, statistics, sys
times = {}
for r in range(1, int(sys.argv[1]) + 1):
    for result in json.load(open(f"import-round-{r}.json"))["results"]:
        times.setdefault(result["command"], []).extend(result["times"])
names = list(times)
for imported, exported in zip(names[0::2], names[1::2]):
    ratio = statistics.median(times[imported]) / statistics.median(times[exported])
    print(f"{imported.split('/')[-1]:50} {statistics.median(times[imported]) * 1000:8.1f} ms,"
          f" {ratio:5.2f} x {exported.split('/')[-1]}")
PY
  for file in quarter.db condensed.db; do
    records=$(($(stat -c %s "$file") / 640))
    [ -f "$file.jsonl" ] || "$exporter" --raw "$file" >"$file.jsonl"
    # time's own file: the importer warns on stderr of more records than
    # the DOS program counts.
    /usr/bin/time -f %M -o peak.txt "$importer" -o imported.db "$file.jsonl" >/dev/null 2>&1
    peak=$(cat peak.txt)
    echo "peak resident memory, import of $records records from JSON Lines: $peak KB"
  done
  rm -f imported.db exported.jsonl exported.csv peak.txt
fi

echo
for file in quarter.db condensed.db; do
  records=$(($(stat -c %s "$file") / 640))
  for layout in con full; do
    args=("$file"); [ "$layout" = con ] && args+=(con)
    peak=$(/usr/bin/time -f %M "$program" "${args[@]}" 2>&1 >/dev/null)
    echo "peak resident memory, $layout listing of $records records: $peak KB"
  done
done
