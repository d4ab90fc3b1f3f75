#!/bin/sh
# The plain-shell form: GNU parallel runs one shard on each machine of
# HOSTS over ssh (the game built at the same path on each), copies the
# shards back and merges them here.
#   deploy/balance-parallel.sh "alpha beta gamma delta" 1-100000 10
# needs GNU parallel and password-less ssh to each host.
set -eu
hosts=$1
seeds=$2
minutes=$3
game=${GAME:-$PWD}
# They become part of a command on every host: digits, commas, dashes and a point only.
case "$seeds$minutes" in *[!0-9,.-]*) echo "seeds and minutes are numbers: $seeds $minutes" >&2; exit 2 ;; esac
case "$game" in *[!A-Za-z0-9/._-]*) echo "GAME is a plain path: $game" >&2; exit 2 ;; esac
count=$(echo "$hosts" | wc -w)
mkdir -p out
echo "$hosts" | tr ' ' '\n' | parallel --jobs "$count" --halt now,fail=1 \
    'ssh {} "cd '"$game"' && build/release/outrider balance players/casual.yaml players/grinder.yaml \
        --seeds '"$seeds"' --minutes '"$minutes"' --shard {#}/'"$count"' --out out/shard-{#}" \
     && scp -r {}:'"$game"'/out/shard-{#} out/'
build/release/outrider balance merge out/shard-* --out out/report
