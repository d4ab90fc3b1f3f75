#!/usr/bin/env bash
# Builds the page's embedded files as a build without the npm registry does:
# the build says why the camera pane is left out, and the page is made
# without the 3D library but with everything else.
# Usage: web_assets_offline.sh CMAKE SOURCE_DIR WORK_DIR
set -euo pipefail
cmake=$1
source_dir=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
output=$("$cmake" -DOUTRIDER_NPM_OFFLINE=ON -DWEB_BUILD_DIR="$work" -P "$source_dir/app/live/web/WebAssets.cmake" 2>&1)
generated="$work/generated/WebAssets.cpp"
fail() {
    echo "web assets offline: $1" >&2
    echo "$output" >&2
    exit 1
}
grep -q "cannot give three@" <<<"$output" || fail "the build did not say that the registry could not be reached"
grep -q "no camera pane" <<<"$output" || fail "the build did not say that the page goes without its camera pane"
[[ -f "$generated" ]] || fail "no page was made"
grep -q '{"three.js"' "$generated" && fail "the page holds a 3D library it could not have got"
for name in index.html view.js camera.js; do
    grep -q "{\"$name\"" "$generated" || fail "the page lacks $name"
done
echo "web assets offline: passed"
