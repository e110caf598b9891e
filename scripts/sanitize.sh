#!/usr/bin/env bash
# Builds build-asan/, a second tree with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole suite there: it must run
# clean too. `scripts/sanitize.sh --build-only` stops after the build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ccache.sh
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# -O1 with line tables only: the findings keep their file and line, and the
# tree builds in well under the time of a full optimised one with debug
# information.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" -DKG_FUZZ=OFF
# Only what the suite runs is built there (the default targets: the program,
# its tools and the tests; the benchmarks are not among them); the fuzz
# target is sanitized in build/ already.
cmake --build build-asan -j "${KG_JOBS:-$(nproc)}"
[ "${1:-}" = --build-only ] && exit 0
# Leaks are not checked: Qt, fontconfig and the platform plugins keep caches
# for the life of the process. Any other finding stops the test that made it.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
