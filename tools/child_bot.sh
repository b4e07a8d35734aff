#!/usr/bin/env bash
# The child bot at full length: CHILD_BOT_TRIALS trials (300) of CHILD_BOT_MINUTES minutes of
# game time (10), split over JOBS processes. Prints each shard's figures and the total; fails
# if more than one trial in a hundred opened an address.
set -euo pipefail
build=${1:-build}
jobs=${2:-4}
trials=${CHILD_BOT_TRIALS:-300}
minutes=${CHILD_BOT_MINUTES:-10}
out=$(mktemp -d)
pids=()
for ((i = 0; i < jobs; i++)); do
    CHILD_BOT_TRIALS=$trials CHILD_BOT_MINUTES=$minutes CHILD_BOT_SHARD=$i/$jobs \
        "$build/pairs_tests" --gtest_filter='ChildBot.*' --gtest_brief=1 >"$out/$i.txt" 2>&1 &
    pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
grep -h 'child bot:' "$out"/*.txt
opened=$(grep -h 'trials of' "$out"/*.txt | awk '{o += $3; n += $5} END {print o " " n}')
echo "child bot, all shards: ${opened% *} of ${opened#* } trials opened an address"
rm -rf "$out"
exit $status
