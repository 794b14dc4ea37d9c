#!/usr/bin/env bash
# Packs the build tree into a fresh folder for the package tests.
# Usage: build_deb.sh BUILD_DIR OUT_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$1 out=$2

rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out"
kirune_deb_in "$out"
