#!/usr/bin/env bash
# `outrider shot` says clearly when there is no browser; with chromium, the
# README's picture script still makes its four pictures, and each pane makes
# a picture of the --screen size.
# Usage: shot_command.sh OUTRIDER MAKE_SHOTS   (exit 77: the browser part skipped)
set -euo pipefail
outrider=$(realpath "$1")
make_shots=$(realpath "$2")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() {
    echo "shot command: $1" >&2
    exit 1
}

# No browser on the PATH: a clear error, no picture, and the store untouched.
code=0
PATH=/nonexistent "$outrider" shot --prefs "$dir/none.yaml" --at 1 --out "$dir/none.png" 2>"$dir/none.err" || code=$?
[[ $code == 1 ]] || fail "without a browser the exit code was $code"
grep -q "no browser to draw the picture with: install chromium" "$dir/none.err" || fail "$(cat "$dir/none.err")"
[[ ! -e "$dir/none.png" && ! -e "$dir/none.yaml" ]] || fail "without a browser something was written"
code=0
"$outrider" shot --at 1 --out "$dir/picture.jpg" 2>"$dir/jpg.err" || code=$?
[[ $code == 2 ]] && grep -q -- "--out must name a .png file" "$dir/jpg.err" || fail "a .jpg was taken: $(cat "$dir/jpg.err")"

command -v chromium >/dev/null || command -v chromium-browser >/dev/null || {
    echo "shot command: the pictures skipped, no chromium (tools/setup.sh installs it as root)"
    exit 77
}
# A PNG's width and height, from its header.
size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
"$make_shots" "$outrider" "$dir/shots" >"$dir/shots.out"
for name in mission-wave armory showroom night-highway; do
    [[ -f "$dir/shots/$name.png" ]] || fail "the picture script made no $name.png"
    [[ $(size "$dir/shots/$name.png") == 1280x720 ]] || fail "$name.png is $(size "$dir/shots/$name.png")"
done
for pane in map screen; do
    "$outrider" shot --scene Town_Highway --prefs "$dir/$pane.yaml" --screen 640x360 --at 2 --pane "$pane" \
        --out "$dir/$pane.png" >/dev/null
    [[ $(size "$dir/$pane.png") == 640x360 ]] || fail "the $pane pane's picture is $(size "$dir/$pane.png")"
done
cmp -s "$dir/map.png" "$dir/screen.png" && fail "the map and the screen made the same picture"
# A pause menu stops the game's clock; the picture is still taken at its second of the run.
timeout 120 "$outrider" shot --scene Town_Highway --prefs "$dir/paused.yaml" --screen 640x360 --press 1:/UI/Pause \
    --at 2 --pane screen --out "$dir/paused.png" >/dev/null || fail "a game paused by its own menu got no picture"
echo "shot command: passed"
