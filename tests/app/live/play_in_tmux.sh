#!/usr/bin/env bash
# Plays `outrider play` in a terminal of tmux's own: reads the screen, sends
# keys, and checks that the menu's buttons press by number (a number kept
# while the scene is loaded), that pause, step,
# speed and the autopilot answer, that a mission's weapon fires and reloads,
# that quitting (q or Ctrl-C) saves and leaves a recording that replays
# identically, and that the panels show control characters escaped.
# Usage: play_in_tmux.sh OUTRIDER   (exit 77: skipped, without tmux)
set -euo pipefail
outrider=$(realpath "$1")
if ! command -v tmux >/dev/null; then
    echo "play in tmux: skipped, tmux is not installed (tools/setup.sh installs it)"
    exit 77
fi
dir=$(mktemp -d)
# A tmux server of our own for each game, so that none waits on another's end.
socket=""
games=0
trap 'echo "play in tmux: failed at line $LINENO" >&2' ERR
trap '[[ -z "$socket" ]] || tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$dir"' EXIT

screen() { tmux -L "$socket" capture-pane -p -t play; }
fail() {
    echo "play in tmux: $1; the screen was:" >&2
    screen >&2 || true
    exit 1
}
# Waits up to 20 s for the screen to show the extended regular expression $1.
wait_for() {
    for _ in $(seq 200); do
        screen | grep -Eq -- "$1" && return 0
        sleep 0.1
    done
    fail "never showed /$1/"
}
keys() { tmux -L "$socket" send-keys -t play "$@"; }
# Sends the key $2 every half second until the screen shows $1: a weapon
# takes a while between shots.
keys_until() {
    for _ in $(seq 40); do
        keys "$2"
        for _ in 1 2 3 4 5; do
            screen | grep -Eq -- "$1" && return 0
            sleep 0.1
        done
    done
    fail "never showed /$1/"
}
start() {
    [[ -z "$socket" ]] || tmux -L "$socket" kill-server 2>/dev/null || true
    games=$((games + 1))
    socket="outrider-play-$$-$games"
    rm -f "$dir/exit"
    tmux -L "$socket" new-session -d -s play -x 180 -y 60 \
        "'$outrider' play --prefs '$dir/prefs.yaml' --clock 2026-01-01T12:00:00 $*; echo \$? > '$dir/exit'; sleep 30"
}
wait_exit() {
    for _ in $(seq 200); do
        [[ -s "$dir/exit" ]] && return 0
        sleep 0.1
    done
    fail "did not quit"
}

# The number of the button $1, paging down the panel list until it shows.
button_number() {
    local number=""
    for _ in 1 2 3 4 5 6; do
        number=$(screen | grep -Eo -m1 "\[[0-9]+\] $1" | grep -Eo '[0-9]+' || true)
        [[ -n "$number" ]] && break
        keys NPage
        sleep 0.3
    done
    echo "$number"
}

start --record "$dir/menu.rec"
wait_for "scene MainMenu"
armory=$(button_number Armory)
[[ -n "$armory" ]] || fail "no numbered Armory button"
keys "$armory" Enter
wait_for "scene Inventory"
wait_for "\[[0-9]+\] Play"

keys p
wait_for "PAUSED"
frame=$(screen | grep -Eo -m1 'frame [0-9]+' | grep -Eo '[0-9]+')
keys o n
wait_for "frame $((frame + 1)) .*autopilot on"
keys + +
wait_for "speed 4x"
keys - - - - -
wait_for "speed 0.25x"
keys R
wait_for "a restart cannot be recorded"
keys q
wait_exit
[[ $(cat "$dir/exit") == 0 ]] || fail "quit with exit code $(cat "$dir/exit")"
grep -q "AdsRemoved" "$dir/prefs.yaml" || fail "quitting saved no preferences"
replayed=$("$outrider" replay "$dir/menu.rec") || fail "the recording does not replay: $replayed"
[[ "$replayed" == identical* ]] || fail "the recording does not replay identically: $replayed"
start --scene MiddleEast
wait_for "weapon Sidearm 12/12"
keys Space
wait_for "weapon Sidearm 11/12"
keys_until "weapon Sidearm 10/12" Space
keys r
wait_for "weapon Sidearm 12/12"
keys w
wait_for "axis name=Vertical value=1"
wait_for "axis name=Vertical value=0"
keys 9 9 Enter
wait_for "no button \[99\] on the screen"
keys C-c
wait_exit
[[ $(cat "$dir/exit") == 0 ]] || fail "Ctrl-C quit with exit code $(cat "$dir/exit")"
# The game's own exit dialog ends the program too. A preference holding
# what could steer the terminal (ESC, BEL, U+202E) shows escaped in its panel.
start "--set-string Nasty=$(printf 'X\033[31m\007\342\200\256Y')"
wait_for "scene MainMenu"
wait_for 'Nasty = "X\\u001b\[31m\\u0007\\u202eY"'
press() {
    local number
    number=$(button_number "$1")
    [[ -n "$number" ]] || fail "no numbered $1 button"
    keys "$number" Enter
}
# A button keeps its number while its scene is loaded, though the dialog
# listed above it moves it down the screen.
armory=$(button_number Armory)
[[ -n "$armory" ]] || fail "no numbered Armory button"
press Exit
wait_for "Do you really want to quit"
keys PPage PPage PPage PPage PPage PPage
[[ $(button_number Armory) == "$armory" ]] || fail "the Armory button lost its number [$armory] when the dialog opened"
press Yes
wait_exit
[[ $(cat "$dir/exit") == 0 ]] || fail "the game's quit ended with exit code $(cat "$dir/exit")"
# A key stops the recording, which then replays up to there; the topmost
# panel comes first, and a list longer than the screen scrolls with marks.
start --record "$dir/stopped.rec"
wait_for "scene MainMenu"
screen | sed -n 4p | grep -q '^/SettingsCanvas' || fail "the topmost panel is not listed first"
wait_for "more below \(PgDn\)"
keys NPage
wait_for "more above \(PgUp\)"
keys x
wait_for "recording stopped"
keys q
wait_exit
stopped=$("$outrider" replay "$dir/stopped.rec") || fail "the stopped recording does not replay: $stopped"
[[ "$stopped" == identical* ]] || fail "the stopped recording does not replay identically: $stopped"
# The trace shows what --only and --except leave of it, info lines in a colour of their own.
start --only scene.,log --except log.warning
wait_for "log level=info"
screen | grep -Eq '\] (pref|text|active) ' && fail "--only showed other events"
tmux -L "$socket" capture-pane -e -p -t play | grep -q $'\e\[34m\[ *[0-9.]* #[0-9]*\] log level=info' ||
    fail "an info line has no colour of its own"
keys q
wait_exit
echo "play in tmux: passed"
