#!/usr/bin/env bash
# The checking builds that scripts/test.sh runs after the plain one, each in its own tree with
# clang at -O1, without the deliverables and the benchmarks:
#   build-asan  AddressSanitizer and UndefinedBehaviorSanitizer: every suite of the system's code,
#               and the fuzz targets built in the same tree: a bounded fuzzing run of each
#               (NUVEX_FUZZ_SECONDS, 60 by default) and a replay of its corpus;
#   build-tsan  ThreadSanitizer: the DSP, modulation and processor suites, which hold the tests
#               that run threads (routing hand-over, oversampler bank switch, scope feed, state
#               loads during audio, per-thread shaper caches), and the editor's modulator list
#               edited while another thread restores the state.
# Any sanitizer report fails the test that made it.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="$(nproc)"
checking_build=(-G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only"
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only"
    -DNUVEX_BUILD_TESTS=ON -DNUVEX_BUILD_BENCHMARKS=OFF)

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

run_tests() {
    local tree="$1"
    shift
    (cd "$tree" && xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure --no-tests=error -j "$jobs" "$@")
}

cmake -S . -B build-asan "${checking_build[@]}" -DNUVEX_SANITIZE=address,undefined \
    -DNUVEX_BUILD_FUZZERS=ON -DNUVEX_FUZZ_SECONDS="${NUVEX_FUZZ_SECONDS:-60}"
cmake --build build-asan --parallel "$jobs"
run_tests build-asan

cmake -S . -B build-tsan "${checking_build[@]}" -DNUVEX_SANITIZE=thread
cmake --build build-tsan --parallel "$jobs" --target NuvexDspTests NuvexModulationTests NuvexProcessorTests NuvexEditorTests
run_tests build-tsan -R '^Nuvex(Dsp|Modulation|Processor)Tests$'
# Of the editor suite, the cases that edit while another thread restores state or changes settings.
GTEST_FILTER='ModulatorList*:*Threaded*' run_tests build-tsan -R '^NuvexEditorTests$'
