# Sourced by the browser tests: finds chromium ($browser) and installs
# puppeteer-core from the npm registry into $node_dir on first use, or skips
# the test (exit 77) saying what is missing.
# A release that still runs on the node of Debian 12 (18); the newest need 22.
puppeteer_version=23.11.1

skip() {
    echo "$(basename "$0" .sh | tr _ ' '): skipped, $1"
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
    # Two tests may install at once: one at a time.
    (
        flock 9
        npm install --prefix "$node_dir" --no-audit --no-fund --loglevel=error "puppeteer-core@$puppeteer_version" \
            >"$node_dir/install.log" 2>&1
    ) 9>"$node_dir/.install.lock" || skip "puppeteer-core could not be installed from npm (see $node_dir/install.log)"
fi

# page_address OUTPUT: the page's address that an `outrider view` writing to
# OUTPUT prints, once it has (10 s at most); fails naming OUTPUT otherwise.
page_address() {
    local address=""
    for _ in $(seq 100); do
        address=$(grep -Eo 'http://127\.0\.0\.1:[0-9]+/\?token=[0-9a-f]+' "$1" || true)
        [[ -n "$address" ]] && break
        sleep 0.1
    done
    [[ -n "$address" ]] || { cat "$1" >&2; echo "$(basename "$0" .sh | tr _ ' '): no address in $1" >&2; return 1; }
    echo "$address"
}

# start_view OUTRIDER: starts OUTRIDER's `outrider view` on a fresh store at
# a fixed clock, writing to $dir/out in a new temporary folder $dir; the
# server's pid is $server and the page's address $address. The server and
# the folder go when the test exits.
start_view() {
    dir=$(mktemp -d)
    "$1" view --prefs "$dir/prefs.yaml" --clock 2026-01-01T12:00:00 >"$dir/out" 2>&1 &
    server=$!
    trap 'kill "$server" 2>/dev/null || true; rm -rf "$dir"' EXIT
    address=$(page_address "$dir/out")
}
