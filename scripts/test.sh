#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless in build/.
# KG_SANITIZERS=1 then runs the suite again in build-asan/, a second tree built
# with AddressSanitizer and UndefinedBehaviorSanitizer, where it must run clean
# too (about half an hour more on two cores without a compiler cache).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
# The benchmarks are not run here, but they are built, so that a change that
# breaks one is seen.
cmake --build build --target benchmarks -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
# A throwaway PostgreSQL cluster for the tests that run on a server too,
# stopped and removed whatever happens. If it cannot start, the test command
# fails: those tests are never skipped.
pgdir=$(mktemp -d -t kg-pgcluster.XXXXXX)
trap 'bash scripts/pgcluster.sh stop "$pgdir"' EXIT
KG_PG_CONNINFO=$(bash scripts/pgcluster.sh start "$pgdir")
export KG_PG_CONNINFO
ctest --test-dir build --output-on-failure -j "$(nproc)"

[ "${KG_SANITIZERS:-0}" = 1 ] || exit 0
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# Only what the suite runs is built there (the default targets: the program,
# its tools and the tests); the fuzz target is sanitized in build/ already.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" -DKG_FUZZ=OFF
cmake --build build-asan -j "$(nproc)"
# Leaks are not checked: Qt, fontconfig and the platform plugins keep caches
# for the life of the process. Any other finding stops the test that made it.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
