#!/usr/bin/env bash
# Makes the README's pictures with `outrider shot`: a mission during its
# first wave, the armory, the vehicle showroom and the night highway, each
# from a fresh preferences store at a fixed clock, on a 1280x720 screen.
# Usage: tools/make_shots.sh [OUTRIDER] [FOLDER]   (default build/release/outrider, docs/shots)
set -euo pipefail
here=$(dirname "$(realpath "$0")")
outrider=${1:-$here/../build/release/outrider}
folder=${2:-$here/../docs/shots}
mkdir -p "$folder"
stores=$(mktemp -d)
trap 'rm -rf "$stores"' EXIT

shot() {
    local name=$1
    shift
    "$outrider" shot --prefs "$stores/$name.yaml" --clock 2026-01-01T12:00:00 --screen 1280x720 \
        --out "$folder/$name.png" "$@"
}

shot mission-wave --scene MiddleEast --autopilot --at 9
shot armory --scene Inventory --at 2
shot showroom --scene VehicleMainMenu --press 1:/Canvas/Entrance/Garage --camera /Showroom/Camera --at 4
shot night-highway --scene Town_Highway_Night --autopilot --at 25
