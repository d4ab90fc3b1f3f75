#!/usr/bin/env bash
# Shared set-up of ./run and ./test: installs the Debian packages the build
# needs when they are missing (as root), then configures and builds.
set -euo pipefail

packages=(cmake ninja-build g++ libyaml-cpp-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
          libbullet-dev librecast-dev pkg-config nlohmann-json3-dev libncurses-dev libmicrohttpd-dev libcpp-httplib-dev tmux)
# Only for CI's sanitizer build, which serves the suite and the fuzzing run:
# clang and its sanitizer and libFuzzer runtimes.
clang_packages=(clang libclang-rt-dev)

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

# install_optional PACKAGE:COMMAND...: what only some tests need (the live
# view's browser test skips without a browser and node). A command already
# there counts, whichever package brought it (node and npm often come from
# elsewhere); a failed install is said, never fatal.
install_optional() {
    local missing=()
    for entry in "$@"; do
        command -v "${entry#*:}" >/dev/null || missing+=("${entry%%:*}")
    done
    ((${#missing[@]} == 0)) && return 0
    if [[ $(id -u) -ne 0 ]]; then
        echo "Optional, for the browser test: sudo apt-get install -y ${missing[*]}" >&2
        return 0
    fi
    echo "Installing ${missing[*]}" >&2
    { DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null; } ||
        echo "Could not install ${missing[*]}: the tests that need them are skipped" >&2
}

# configure PRESET: a build folder that another generator made (the presets
# once used Makefiles) keeps it, so nothing is built again for the change.
configure() {
    local cache=build/$1/CMakeCache.txt made=() generator
    if [[ -f "$cache" ]]; then
        generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$cache")
        [[ -n "$generator" ]] && made=(-G "$generator")
    fi
    cmake --preset "$1" "${made[@]}" >/dev/null
}

# configure_and_build PRESET [BUILD OPTION...]
configure_and_build() {
    local preset=$1
    shift
    configure "$preset"
    cmake --build --preset "$preset" "$@"
}
