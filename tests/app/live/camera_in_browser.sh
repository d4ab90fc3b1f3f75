#!/usr/bin/env bash
# Runs `outrider view` on the four vehicle scenes and a mission and checks
# the camera pane and the on-screen controls in headless chromium with
# software WebGL (camera_in_browser.mjs); the figures measured (frame rates,
# brightness) go to REPORT.
# Usage: camera_in_browser.sh OUTRIDER NODE_DIR REPORT   (exit 77: skipped)
set -euo pipefail
outrider=$(realpath "$1")
node_dir=$(realpath -m "$2")
report=$3
here=$(dirname "$(realpath "$0")")
source "$here/browser_setup.sh"

dir=$(mktemp -d)
servers=()
trap 'for server in "${servers[@]}"; do kill "$server" 2>/dev/null || true; done; rm -rf "$dir"' EXIT
addresses=""
for scene in FreeRoam Town_Highway Arena Town_Highway_Night; do
    "$outrider" view --scene "$scene" --autopilot --prefs "$dir/$scene.yaml" --clock 2026-01-01T12:00:00 \
        >"$dir/$scene.out" 2>&1 &
    servers+=($!)
done
# Played by the test through the on-screen controls.
"$outrider" view --scene MiddleEast --prefs "$dir/MiddleEast.yaml" --clock 2026-01-01T12:00:00 \
    >"$dir/MiddleEast.out" 2>&1 &
servers+=($!)
for scene in FreeRoam Town_Highway Arena Town_Highway_Night MiddleEast; do
    address=$(page_address "$dir/$scene.out")
    addresses+="${addresses:+,}$scene=$address"
done
first=${addresses%%,*}
first=${first#*=}
node -e 'fetch(process.argv[1]).then((r) => process.exit(r.status === 200 ? 0 : 1), () => process.exit(1))' \
    "${first/\/?token=/\/three.js?token=}" ||
    skip "this build has no camera pane (the npm registry could not be reached when it was built)"
NODE_PATH="$node_dir/node_modules" timeout 150 node "$here/camera_in_browser.mjs" "$browser" "$addresses" "$report"
cat "$report"
echo "camera in browser: passed, figures in $report"
