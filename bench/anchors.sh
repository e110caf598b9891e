#!/usr/bin/env bash
# Report 7 (10,000 fee rows to PDF) beside KDReports 2.3.0 drawing the same
# 10,000 x 15 table to PDF, both whole processes, interleaved A B A B.
#   bench/anchors.sh [-b BUILD] SCRATCH [ROWS=10000] [RUNS=7]
# SCRATCH is a folder outside the checkout for builds and outputs. With
# -b BUILD the benchmark comes from that existing build tree (for example the
# checkout's build/, brought up to date) instead of a fresh copy built from
# scratch. KDReports
# comes from $KDREPORTS_TARBALL (a kdreports-2.3.0 source tarball), or from an
# unpacked source tree already in SCRATCH/kdreports-src.
# Public tools only: cmake, ninja, /usr/bin/time, python3, pdfinfo.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
BUILD=
if [ "${1:-}" = "-b" ]; then BUILD=$(cd "$2" && pwd); shift 2; fi
S=$(mkdir -p "$1" && cd "$1" && pwd)
rows=${2:-10000}
runs=${3:-7}
export QT_QPA_PLATFORM=offscreen

# The project's benchmark: from the given build tree, or from a copy of this
# checkout built in SCRATCH.
if [ -n "$BUILD" ]; then
    cmake --build "$BUILD" --target bench_report7 installed_db -j2 >/dev/null
    BT=$BUILD
else
    rm -rf "$S/proj" && cp -a "$repo" "$S/proj" && rm -rf "$S/proj/build"
    cmake -S "$S/proj" -B "$S/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$S/build" --target bench_report7 installed_db -j2 >/dev/null
    BT=$S/build
fi

# KDReports and the table harness.
if [ ! -x "$S/kdr-table-build/kdr_table" ]; then
    if [ -n "${KDREPORTS_TARBALL:-}" ]; then
        mkdir -p "$S/kdreports-src" && tar -C "$S/kdreports-src" --strip-components=1 -xzf "$KDREPORTS_TARBALL"
    elif [ ! -d "$S/kdreports-src" ]; then
        echo "KDReports 2.3.0 source needed: set KDREPORTS_TARBALL" >&2
        exit 1
    fi
    cmake -S "$S/kdreports-src" -B "$S/kdr-build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKDReports_QT6=ON \
        -DKDReports_TESTS=OFF -DKDReports_EXAMPLES=OFF -DCMAKE_INSTALL_PREFIX="$S/kdr-inst" >/dev/null
    cmake --build "$S/kdr-build" -j2 >/dev/null && cmake --install "$S/kdr-build" >/dev/null
    cmake -S "$here/anchors/kdreports_table" -B "$S/kdr-table-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DKDREPORTS_PREFIX="$S/kdr-inst" >/dev/null
    cmake --build "$S/kdr-table-build" >/dev/null
fi

"$here/anchors/pairbench.sh" -n "$runs" "$BT/bench/bench_report7 $rows $S/r7.pdf" \
    "$S/kdr-table-build/kdr_table $rows $S/kdr.pdf"
"$BT/bench/bench_report7" "$rows"
"$S/kdr-table-build/kdr_table" "$rows" "$S/kdr.pdf"
pdfinfo "$S/r7.pdf" | grep Pages
pdfinfo "$S/kdr.pdf" | grep Pages
