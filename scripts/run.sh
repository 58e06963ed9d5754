#!/usr/bin/env bash
# Set-up command 1: install, build both deliverables, install the VST3 bundle into ~/.vst3 and start
# the standalone program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DNUVEX_BUILD_TESTS=OFF -DNUVEX_BUILD_BENCHMARKS=OFF
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Nuvex.vst3"
cp -r build/Nuvex_artefacts/Release/VST3/Nuvex.vst3 "$HOME/.vst3/"
echo "VST3 bundle installed in $HOME/.vst3/Nuvex.vst3"
exec build/Nuvex_artefacts/Release/Standalone/Nuvex
