#!/usr/bin/env bash
# Opens the page of a small balance sweep in headless chromium driven by
# puppeteer-core (from the npm registry, installed into NODE_DIR on first
# use), with every request off the page's own file refused: each plot is an
# SVG with something drawn in it, the table has a column per profile, and a
# screenshot is saved as SCREENSHOT.
# Usage: report_in_browser.sh OUTRIDER NODE_DIR SCREENSHOT   (exit 77: skipped)
set -euo pipefail
outrider=$(realpath "$1")
node_dir=$(realpath -m "$2")
screenshot=$3
here=$(dirname "$(realpath "$0")")
players=$(realpath "$here/../../../players")
source "$here/../live/browser_setup.sh"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$outrider" balance "$players/casual.yaml" "$players/grinder.yaml" --seeds 1-8 --minutes 4 --out "$dir/out" >/dev/null
NODE_PATH="$node_dir/node_modules" node "$here/report_in_browser.mjs" "$browser" "$dir/out/report.html" "$screenshot"
echo "report in browser: passed, screenshot in $screenshot"
