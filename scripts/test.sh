#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless in build/.
# Then it runs the suite again in build-asan/, a second tree built with
# AddressSanitizer and UndefinedBehaviorSanitizer, where it must run clean too
# (scripts/sanitize.sh, which runs that part alone; KG_SANITIZERS=0 leaves it
# out). The sanitized suite takes about 5 minutes on two cores.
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

[ "${KG_SANITIZERS:-1}" = 1 ] || exit 0
bash scripts/sanitize.sh
