#!/usr/bin/env bash
# Set-up command 2: install, build and run every test (editor and standalone tests in a virtual
# display), then the checking builds: sanitizers and fuzzing (scripts/test-checking-builds.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DNUVEX_BUILD_TESTS=ON -DNUVEX_BUILD_BENCHMARKS=ON
# The screen is tall enough for the tall layout at full size (1440 pixels), which the host test pictures.
(cd build && xvfb-run -a -s "-screen 0 1600x1500x24" ctest --output-on-failure --no-tests=error -j "$(nproc)")
scripts/test-checking-builds.sh
