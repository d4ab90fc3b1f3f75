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
# The same release as the live view's test, which still runs on the node of Debian 12.
puppeteer_version=23.11.1

skip() {
    echo "report in browser: skipped, $1"
    exit 77
}
browser=$(command -v chromium || command -v chromium-browser || true)
[[ -n "$browser" ]] || skip "no chromium (tools/setup.sh installs it as root)"
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    skip "no node and npm (tools/setup.sh installs them as root)"
fi
installed=$(node -p "require('$node_dir/node_modules/puppeteer-core/package.json').version" 2>/dev/null || true)
if [[ "$installed" != "$puppeteer_version" ]]; then
    mkdir -p "$node_dir"
    npm install --prefix "$node_dir" --no-audit --no-fund --loglevel=error "puppeteer-core@$puppeteer_version" \
        >"$node_dir/install.log" 2>&1 || skip "puppeteer-core could not be installed from npm (see $node_dir/install.log)"
fi

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$outrider" balance "$players/casual.yaml" "$players/grinder.yaml" --seeds 1-8 --minutes 4 --out "$dir/out" >/dev/null
NODE_PATH="$node_dir/node_modules" node "$here/report_in_browser.mjs" "$browser" "$dir/out/report.html" "$screenshot"
echo "report in browser: passed, screenshot in $screenshot"
