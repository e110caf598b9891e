#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests.
#   pgcluster.sh start DIR   makes DIR (which must not exist or be empty), runs
#                            initdb there as an unprivileged user, starts the
#                            server on a Unix socket in DIR and on a free port of
#                            127.0.0.1 only, and prints the libpq connection
#                            string (also kept in DIR/conninfo).
#   pgcluster.sh stop DIR    stops the server and removes DIR.
#   pgcluster.sh ensure DIR  for a test run: nothing when KG_PG_CONNINFO names a
#                            cluster already (scripts/test.sh started one), else
#                            a fresh start in DIR (a cluster left there is removed).
#   pgcluster.sh release DIR the counterpart of ensure.
# A start that fails stops what it started and removes DIR.
set -euo pipefail
cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop|ensure|release DIR" >&2; exit 2; }
case "$cmd" in
ensure)
    [ -n "${KG_PG_CONNINFO:-}" ] && exit 0
    "$0" stop "$dir"
    exec "$0" start "$dir"
    ;;
release)
    [ -n "${KG_PG_CONNINFO:-}" ] && exit 0
    exec "$0" stop "$dir"
    ;;
esac
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { echo "PostgreSQL is not installed (scripts/deps.sh)" >&2; exit 1; }

# The server refuses to run as root: as root, run it as postgres.
as_owner() {
    if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop() {
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
}

case "$cmd" in
stop)
    stop
    ;;
start)
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    trap 'stop' ERR INT TERM
    [ "$(id -u)" = 0 ] && chown postgres: "$dir"
    as_owner "$bindir/initdb" -D "$dir/data" -U kg -A trust -E UTF8 --locale=C.UTF-8 --lc-collate=C --lc-ctype=C \
        >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; false; }
    # A free port: one that nothing answers on, and that the server can take
    # (tried again with another when something took it meanwhile).
    started=0
    for _ in 1 2 3 4 5 6 7 8; do
        port=$((20000 + RANDOM % 40000))
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && continue
        if as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
            -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c max_connections=200" start >/dev/null
        then
            started=1
            break
        fi
    done
    [ "$started" = 1 ] || { cat "$dir/server.log" >&2; false; }
    conninfo="host=$dir port=$port user=kg dbname=postgres"
    echo "$conninfo" >"$dir/conninfo"
    trap - ERR INT TERM
    echo "$conninfo"
    ;;
*)
    echo "usage: $0 start|stop|ensure|release DIR" >&2
    exit 2
    ;;
esac
