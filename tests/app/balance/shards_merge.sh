#!/bin/sh
# Four shard processes and a merge write the very files of one run.
set -eu
outrider=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
profiles="$(dirname "$0")/../../../players/casual.yaml $(dirname "$0")/../../../players/grinder.yaml"
# shellcheck disable=SC2086
"$outrider" balance $profiles --seeds 1-3 --minutes 0.5 --out "$dir/whole" >/dev/null
for k in 1 2 3 4; do
    # shellcheck disable=SC2086
    "$outrider" balance $profiles --seeds 1-3 --minutes 0.5 -j 1 --shard "$k/4" --out "$dir/shard$k" >/dev/null &
done
wait
"$outrider" balance merge "$dir/shard1" "$dir/shard2" "$dir/shard3" "$dir/shard4" --out "$dir/merged" >/dev/null
for file in report.json report.html sessions.csv; do
    cmp "$dir/whole/$file" "$dir/merged/$file"
done
if cmp -s "$dir/whole/report.json" "$dir/shard1/report.json"; then
    echo "a shard's report is the whole run's" >&2
    exit 1
fi
echo "four shards merged into the files of one run"
