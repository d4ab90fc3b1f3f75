#!/usr/bin/env bash
# Opens `outrider view` in headless chromium driven by puppeteer-core (from
# the npm registry, installed into NODE_DIR on first use): the main menu's
# buttons are listed, clicking one changes the scene, requests without the
# token are refused, and a screenshot is saved as SCREENSHOT.
# Usage: view_in_browser.sh OUTRIDER NODE_DIR SCREENSHOT   (exit 77: skipped)
set -euo pipefail
outrider=$(realpath "$1")
node_dir=$(realpath -m "$2")
screenshot=$3
here=$(dirname "$(realpath "$0")")
source "$here/browser_setup.sh"

start_view "$outrider"

NODE_PATH="$node_dir/node_modules" node "$here/view_in_browser.mjs" "$browser" "$address" "$screenshot"
for _ in $(seq 100); do
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
wait "$server" || { cat "$dir/out" >&2; echo "view in browser: the game did not end well" >&2; exit 1; }
grep -q "AdsRemoved" "$dir/prefs.yaml" || { echo "view in browser: quitting saved no preferences" >&2; exit 1; }
echo "view in browser: passed, screenshot in $screenshot"
