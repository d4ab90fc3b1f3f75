#!/usr/bin/env bash
# Opens the live view of a program built as a build without the npm registry
# makes it (no three.js embedded) in headless chromium: the camera pane says
# why it is missing, and the screen pane and the map still work.
# Usage: view_without_camera_pane.sh OUTRIDER_WITHOUT_NPM NODE_DIR   (exit 77: skipped)
set -euo pipefail
outrider=$(realpath "$1")
node_dir=$(realpath -m "$2")
here=$(dirname "$(realpath "$0")")
source "$here/browser_setup.sh"

start_view "$outrider"
NODE_PATH="$node_dir/node_modules" timeout 120 node "$here/view_without_camera_pane.mjs" "$browser" "$address"
echo "view without camera pane: passed"
