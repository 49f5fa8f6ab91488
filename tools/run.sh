#!/usr/bin/env bash
# What `make run` starts. It grows with the project: for now it lists the programs
# that the build produced and how to start them.
set -euo pipefail
build=${1:-build}
echo "Quorvane programs built in $build:"
for p in quorvane quorvane-server quorvane-cli quorvane-sim quorvane-assetgen; do
    if [ -x "$build/bin/$p" ]; then
        echo "  $build/bin/$p --help"
    fi
done
