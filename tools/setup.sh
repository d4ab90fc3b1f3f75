#!/usr/bin/env bash
# Shared set-up of ./run and ./test: installs the Debian packages the build
# needs when they are missing (as root), then configures and builds.
set -euo pipefail

packages=(cmake g++ make libyaml-cpp-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
          libbullet-dev librecast-dev pkg-config nlohmann-json3-dev)
# Only for the fuzzing run of CI: clang and its libFuzzer runtime.
fuzz_packages=(clang libclang-rt-dev)

# install_missing [PACKAGE...]: the build's packages when none are named.
install_missing() {
    local wanted=("$@")
    ((${#wanted[@]} > 0)) || wanted=("${packages[@]}")
    local missing=()
    for package in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    ((${#missing[@]} == 0)) && return 0
    if [[ $(id -u) -ne 0 ]]; then
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]}" >&2
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

# configure_and_build PRESET [TARGET...]
configure_and_build() {
    local preset=$1
    shift
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" "$@"
}
