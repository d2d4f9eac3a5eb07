#!/usr/bin/env bash
# The fleet tool's figures: a synthetic fleet of MACHINES x RUNS (one run a
# day, two driver updates, one card swap in 100 machines) written as the
# plug-in writes it, then, into SQLite and into a private PostgreSQL on a
# Unix socket (where PostgreSQL 15 is installed): add with its peak memory,
# add again, one machine's history, the summary by group, what changed with
# its peak memory; for SQLite also export and the same summary through
# DuckDB over the export (where node and @duckdb/node-api can be had).
# Times are of whole programs; history and groups are the median [min-max]
# of 7 runs. The load average is printed before and after.
# Usage: fleet/tools/benchmark.sh BUILD_DIR [MACHINES [RUNS [WORK_DIR]]]
set -euo pipefail
build=$(cd "$1" && pwd)
machines=${2:-10000}
runs=${3:-365}
work=${4:-$(mktemp -d /tmp/kalvor-fleet-bench-XXXXXX)}
fleet=$build/fleet/kalvor-fleet
synth=$build/fleet/tools/kalvor-fleet-synth
mkdir -p "$work"
cd "$work"

seconds() { date +%s.%N; }
elapsed() { printf '%.3f' "$(echo "$(seconds) - $1" | bc)"; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
row() { printf '| %-48s | %22s | %22s |\n' "$1" "$2" "${3:-}"; }

# "SECONDS s, PEAK MiB" of one command, its output to OUT.
measured() {
  local out=$1 start
  shift
  start=$(seconds)
  /usr/bin/time -f %M -o peak.kib "$@" >"$out" 2>>bench.err
  echo "$(elapsed "$start") s, $(( $(cat peak.kib) / 1024 )) MiB"
}

# "MEDIAN [MIN-MAX] s" of 7 runs of one command.
repeated() {
  local times=() start i
  for i in 1 2 3 4 5 6 7; do
    start=$(seconds)
    "$@" >/dev/null 2>>bench.err
    times+=("$(elapsed "$start")")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 }
    END { printf "%.3f [%.3f-%.3f] s", t[4], t[1], t[7] }'
}

if [ ! -f fleet.done ]; then
  rm -rf fleet
  jobs=8
  per=$(( (machines + jobs - 1) / jobs ))
  swaps=$(( machines / 100 > 0 ? machines / 100 : 1 ))
  for ((j = 0; j < jobs; j++)); do
    first=$((j * per))
    count=$(( machines - first < per ? machines - first : per ))
    [ "$count" -gt 0 ] || continue
    "$synth" fleet --machines "$count" --runs "$runs" --first "$first" \
      --card-swaps "$swaps" &
  done
  wait
  touch fleet.done
fi
logs=$(du -sb fleet | cut -f1)
total=$((machines * runs))
load_before=$(load)

# The figures of one store, into the variables named with its prefix.
figures() {
  local prefix=$1 store=$2 machine
  printf -v "${prefix}_add" '%s' "$(measured "$prefix.add.json" "$fleet" add --store "$store" --json - fleet)"
  printf -v "${prefix}_readd" '%s' "$(measured "$prefix.readd.json" "$fleet" add --store "$store" --json - fleet)"
  machine=$("$fleet" machines --store "$store" --json - | jq -r '.machines[0].id')
  printf -v "${prefix}_history" '%s' "$(repeated "$fleet" history --store "$store" --machine "$machine")"
  printf -v "${prefix}_groups" '%s' "$(repeated "$fleet" groups --store "$store")"
  printf -v "${prefix}_changes" '%s' "$(measured "$prefix.changes.json" "$fleet" changes --store "$store" --json -)"
}

rm -f fleet.db fleet.db-wal fleet.db-shm
figures sqlite fleet.db
sqlite3 fleet.db 'PRAGMA wal_checkpoint(TRUNCATE)' >/dev/null
sqlite_bytes=$(( $(stat -c %s fleet.db) / total ))
rm -rf export
start=$(seconds)
"$fleet" export --store fleet.db export
export_time="$(elapsed "$start") s"

duckdb="not measured: no node/npm or @duckdb/node-api"
if command -v node >/dev/null && { [ -d duckdb/node_modules/@duckdb/node-api ] ||
   (mkdir -p duckdb && cd duckdb && npm install --silent --no-audit --no-fund @duckdb/node-api@1.4.4-r.1 >/dev/null 2>&1); }; then
  duckdb=$(NODE_PATH=duckdb/node_modules node -e '
    const { DuckDBInstance } = require("@duckdb/node-api");
    (async () => {
      const c = await (await DuckDBInstance.create(":memory:")).connect();
      const t = process.hrtime.bigint();
      await c.runAndReadAll(`WITH s AS (SELECT * FROM read_csv("export/segments.csv", header = true)),
        l AS (SELECT machine_id, max(segment) AS segment FROM s GROUP BY machine_id)
        SELECT s.adapter, s.driver, s.renderer, count(DISTINCT r.machine_id), exp(avg(ln(r.rotate_edges)))
        FROM read_csv("export/runs/*.csv", header = true) r JOIN s USING (machine_id, segment)
        JOIN l ON l.machine_id = s.machine_id AND l.segment = s.segment GROUP BY ALL`);
      console.log((Number(process.hrtime.bigint() - t) / 1e9).toFixed(3) + " s");
    })();')
fi

none="no PostgreSQL 15"
postgres_add=$none postgres_readd=$none postgres_history=$none postgres_groups=$none
postgres_changes=$none postgres_bytes=$none
bin=/usr/lib/postgresql/15/bin
if [ -x $bin/initdb ]; then
  pg=$(mktemp -d /tmp/kalvor-fleet-bench-pg-XXXXXX)
  as=""
  if [ "$(id -u)" -eq 0 ]; then chown postgres "$pg"; as="runuser -u postgres --"; fi
  $as $bin/initdb -D "$pg/data" -A trust -U kalvor --no-sync >/dev/null
  $as $bin/pg_ctl -D "$pg/data" -w -l "$pg/log" -o "-k $pg -c listen_addresses=''" start >/dev/null
  uri="postgresql:///postgres?host=$pg&user=kalvor"
  figures postgres "$uri"
  postgres_bytes=$(( $(psql -Atq "$uri" -c 'VACUUM' -c 'SELECT pg_database_size(current_database())') / total ))
  $as $bin/pg_ctl -D "$pg/data" -w -m fast stop >/dev/null
  rm -rf "$pg"
fi

events() { jq '.events | length' "$1.changes.json" 2>/dev/null || echo -; }
echo "Fleet of $machines machines x $runs runs: $total runs, $((logs / 1048576)) MiB of logs and records, in $work"
echo "Load average before: $load_before; after: $(load)"
row "figure" "SQLite" "PostgreSQL"
row "---" "---" "---"
row "add: time, peak memory" "$sqlite_add" "$postgres_add"
row "  runs added" "$(jq .added sqlite.add.json)" "$(jq .added postgres.add.json 2>/dev/null || echo -)"
row "store bytes per run" "$sqlite_bytes" "$postgres_bytes"
row "add again (0 added): time, peak memory" "$sqlite_readd" "$postgres_readd"
row "history of one machine" "$sqlite_history" "$postgres_history"
row "summary by group (groups)" "$sqlite_groups" "$postgres_groups"
row "changes: time, peak memory" "$sqlite_changes" "$postgres_changes"
row "  events" "$(events sqlite)" "$(events postgres)"
row "export" "$export_time"
row "summary by group through DuckDB over the export" "$duckdb"
