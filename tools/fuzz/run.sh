#!/usr/bin/env bash
# Runs every fuzz target for SECONDS (default 20) at once, each from its seed corpus in
# tools/fuzz/corpus/NAME plus what earlier runs found (kept in BUILD/fuzz-corpus/NAME).
# Any crash, leak, timeout or failed check fails the run; the input is left in
# BUILD/fuzz-crashes/ and the end of the target's log is printed.
# Usage: tools/fuzz/run.sh BUILD [SECONDS] [TARGET...]
set -uo pipefail
build=${1:?build folder}
secs=${2:-20}
shift $(( $# >= 2 ? 2 : 1 ))
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$here"/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
mkdir -p "$build/fuzz-crashes" "$build/fuzz-logs"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/fuzz-corpus/$t"
  ASAN_OPTIONS=detect_leaks=1 "$build/$t" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-crashes/$t-" \
    "$build/fuzz-corpus/$t" "$here/corpus/${t#fuzz_}" >"$build/fuzz-logs/$t.log" 2>&1 &
  pids+=($!)
done
fail=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-logs/$t.log" | grep -o '[0-9]*$')
    echo "fuzz $t: ${runs:-?} runs in ${secs}s, nothing found"
  else
    fail=1
    echo "FAIL: fuzz $t found a fault (input in $build/fuzz-crashes/):"
    tail -40 "$build/fuzz-logs/$t.log" | sed 's/^/  | /'
  fi
done
exit $fail
