#!/usr/bin/env bash
# ./run sends each command of the README to that command of outrider, and
# options to `outrider run`. Skipped where the Release build it uses is not there.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
[[ -x "$root/build/release/outrider" ]] || { echo "no Release build: skipped"; exit 77; }
failed=0
expect() {  # ARGS… -- TEXT: the output of ./run ARGS… starts with a line holding TEXT
    local args=() text
    while [[ $1 != -- ]]; do args+=("$1"); shift; done
    text=$2
    local out
    out=$(cd "$root" && CMAKE_BUILD_PARALLEL_LEVEL=2 ./run "${args[@]}" 2>&1 | head -n 3)
    if [[ $out != *"$text"* ]]; then
        echo "FAIL ./run ${args[*]}: expected '$text' in: $out"
        failed=1
    fi
}
expect --version -- "outrider 0.1.0"
expect describe -- "AINameTag"
expect inspect MainMenu -- "/Canvas"
expect check -- "content ok: 12 scenes"
expect play --help -- "Usage: outrider play"
expect --frames 1 -- "scene.load name=Splash"
expect bogus -- "outrider: unknown command 'bogus'"
exit $failed
