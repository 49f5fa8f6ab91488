#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quorvane needs.
# Idempotent: packages already present are left alone, and the package lists are
# refreshed once, only when something is missing.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build pkg-config git
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
    # the field cipher is checked against OpenSSL (tests and benchmarks only)
    libssl-dev
    # the reference server's store: SQLite embedded; PostgreSQL (libpq) and Redis (hiredis)
    # for several server processes, and the servers themselves for the tests that start them
    libsqlite3-dev libpq-dev libhiredis-dev postgresql redis-server
    # the engine's system-font labels: FreeType and the Korean font they measure and draw
    libfreetype-dev fonts-nanum
    # the host activity: javac for host-java/, jni.h and libjvm.so for the host bridge
    default-jdk-headless
    # the desktop backend: window, rendering, PNG decoding and screenshots, fonts, sound
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
    # a virtual display for the tests of the game in a window
    xvfb
    # the asset generator: cairo for the pictures, libvorbis/libogg for the sounds
    libcairo2-dev libvorbis-dev libogg-dev
    # the fuzz targets: clang with libFuzzer and the sanitizers' runtimes
    clang libclang-rt-14-dev
    # the server benchmark measures nginx beside the server in the same run
    nginx
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all ${#packages[@]} packages present"
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
