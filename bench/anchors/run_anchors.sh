#!/usr/bin/env bash
# Repeats the table in bench/README.md: each of our figures beside its anchor,
# whole process against whole process, interleaved A B A B, medians quoted
# (pairbench.sh: /usr/bin/time and python3 only).
#
#   bench/anchors/run_anchors.sh [-s SCRATCH] [-b BUILD] [PART ...]
#       PART: fees report startup lists (default: all four)
#
# Builds the committed state of this checkout in SCRATCH (default: a new
# temporary folder), never inside the checkout. With -b BUILD it uses that
# existing build tree instead (for example the checkout's own build/: its
# benchmarks and the installed database are brought up to date there, nothing
# is copied or built from scratch). Needs cmake, ninja, sqlite3;
# the report part also needs KDReports 2.3.0 and, optionally, LibreOffice
# (see the marked section below). Figures vary with the machine's load: run
# the parts one at a time on a quiet machine and compare only within one run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
S=
BUILD=
while [ $# -gt 0 ]; do
    case "$1" in
    -s) S=$2; shift 2 ;;
    -b) BUILD=$(cd "$2" && pwd); shift 2 ;;
    *) break ;;
    esac
done
S=${S:-$(mktemp -d)}
mkdir -p "$S"
S=$(cd "$S" && pwd)
export S QT_QPA_PLATFORM=offscreen
parts=${*:-fees report startup lists}
PB="$here/pairbench.sh"
say() { printf '\n== %s\n' "$*"; }

if [ -n "$BUILD" ]; then
    say "existing build tree $BUILD (checkout at $(git -C "$repo" rev-parse --short HEAD))"
    cmake --build "$BUILD" --target benchmarks installed_db -j2 > "$S/build.log"
    BT=$BUILD
else
    say "scratch build of $(git -C "$repo" rev-parse --short HEAD) in $S"
    rm -rf "$S/proj"
    mkdir -p "$S/proj"
    git -C "$repo" archive HEAD | tar -x -C "$S/proj"
    cmake -S "$S/proj" -B "$S/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
    cmake --build "$S/build" --target benchmarks installed_db -j2 > "$S/build.log"
    BT=$S/build
fi
B=$BT/bench
export BT

fees() {
    say "fee list, 200,000 rows (A: our list window; B: sqlite3 printing the rows)"
    # Dates are relative to today: the databases are made afresh on every run.
    "$here/fee_list/make_dbs.sh" "$B/bench_anchor_feelist" "$S" 200000
    H=$B/bench_anchor_feelist
    "$PB" -n 9 "$H window $S/fee200000 all" "$S/sq_all_200000.sh"
    say "one month of them (A: our list window opened on its default month; B: sqlite3, same WHERE)"
    "$PB" -n 9 "$H window $S/fee200000 month" "$S/sq_month_200000.sh"
    say "in-process times and peak memory with all rows open"
    /usr/bin/time -v "$H" window "$S/fee200000" all 2>&1 | grep -E '^rows|Maximum resident'
    "$H" window "$S/fee200000" month
    say "bench_fees (raw query, database layer, window; month and all)"
    "$B/bench_fees"
}

report() {
    # Report 7 to PDF beside KDReports 2.3 (needs KDREPORTS_TARBALL; see
    # bench/anchors.sh); without it only our own figures are printed.
    if [ -n "${KDREPORTS_TARBALL:-}" ] || [ -d "$S/pdf/kdreports-src" ]; then
        say "report 7 over 10,000 fee rows to PDF (A: ours; B: KDReports)"
        "$here/../anchors.sh" ${BUILD:+-b "$BUILD"} "$S/pdf" 10000 7
    else
        say "report 7 over 10,000 fee rows to PDF (our side only)"
        /usr/bin/time -f 'wall %e s, peak %M KiB' "$B/bench_report7" 10000 "$S/r7_10000.pdf"
    fi
}

startup() {
    say "start-up: sign-in window (A) beside a bare Qt Widgets window (B)"
    mkdir -p "$S/A/Data"
    cp "$BT/app/Data/Data.db" "$S/A/Data/"
    chmod u+w "$S/A/Data/Data.db"
    printf '[窗口设置]\r\n不再进行更新提示=1\r\n' | iconv -t GBK > "$S/A/Setting.ini"
    "$PB" -n 15 "$B/bench_startup --child login $S/A" "$B/bench_startup --child bare $S/A"
    say "bench_startup (medians of 15 fresh processes each)"
    "$B/bench_startup" 15
}

lists() {
    say "class list, 100,000 rows (window beside its raw query, in-process)"
    "$B/bench_listwindow" 100000
    say "sqlite3 printing the same 100,000 classes"
    cp "$BT/app/Data/Data.db" "$S/cls.db"
    chmod u+w "$S/cls.db"
    sqlite3 "$S/cls.db" "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<99999) INSERT INTO [班级] SELECT NULL,'班级'||i,'老师'||(i%97),'第 '||i||' 个班级的简要描述，用来占一些宽度' FROM n"
    /usr/bin/time -f 'wall %e s' sqlite3 "$S/cls.db" "SELECT * FROM [班级]" > /dev/null
    say "cash journal over 250,000 lines"
    "$B/bench_cashjournal"
}

for p in $parts; do
    case $p in
    fees | report | startup | lists) "$p" ;;
    *) echo "unknown part: $p (fees report startup lists)" >&2; exit 2 ;;
    esac
done
