#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ in the sanitizer build (build/asan)
# and runs each for FUZZ_SECONDS (default 60), its corpus seeded from the
# folders fuzz/CMakeLists.txt gives it. Fails on the first finding, which is
# kept under build/asan/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
install_missing "${clang_packages[@]}"
configure asan
cmake --build --preset fuzz -j "$(nproc)"

seconds=${FUZZ_SECONDS:-60}
while read -r binary seeds; do
    [[ -n "$binary" ]] || continue
    name=$(basename "$binary")
    # The first folder receives what the fuzzer finds new; the seeds stay as they are.
    corpus=build/asan/fuzz/corpus/$name
    findings=build/asan/fuzz/findings/$name
    log=build/asan/fuzz/$name.log
    mkdir -p "$corpus" "$findings"
    echo "fuzzing $name for ${seconds}s"
    # shellcheck disable=SC2086 # one word per seed folder
    if ! "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" $seeds >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "$name found a failure; the input is in $findings/ and the whole log in $log" >&2
        exit 1
    fi
    grep -E "^stat::number_of_executed_units|^Done" "$log" || true
done <build/asan/fuzz-targets.txt
