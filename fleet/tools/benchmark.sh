#!/usr/bin/env bash
# The fleet tool's figures: a synthetic fleet of MACHINES x RUNS (one run a
# day, two driver updates, one card swap in 100 machines) written as the
# plug-in writes it, then add into SQLite, add again, one machine's history,
# the summary by group, what changed, export, the same summary through DuckDB over the
# export (where node and @duckdb/node-api can be had), and add into a
# private PostgreSQL on a Unix socket (where PostgreSQL 15 is installed).
# Usage: fleet/tools/benchmark.sh BUILD_DIR [MACHINES [RUNS [WORK_DIR]]]
set -euo pipefail
build=$(cd "$1" && pwd)
machines=${2:-10000}
runs=${3:-365}
work=${4:-$(mktemp -d /tmp/kalvor-fleet-bench-XXXXXX)}
fleet=$build/fleet/kalvor-fleet
synth=$build/fleet/tools/kalvor-fleet-synth
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
cd "$work"

seconds() { date +%s.%N; }
elapsed() { echo "$(seconds) - $1" | bc; }
row() { printf '| %-52s | %14s |\n' "$1" "$2"; }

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

rm -f fleet.db fleet.db-wal fleet.db-shm
start=$(seconds)
/usr/bin/time -f %M -o add.rss "$fleet" add --store fleet.db --json add.json fleet >/dev/null 2>add.err
add=$(elapsed "$start")
start=$(seconds)
"$fleet" add --store fleet.db --json readd.json fleet >/dev/null 2>>add.err
readd=$(elapsed "$start")
sqlite3 fleet.db 'PRAGMA wal_checkpoint(TRUNCATE)' >/dev/null
bytes=$(stat -c %s fleet.db)
machine=$("$fleet" machines --store fleet.db --json - | jq -r '.machines[0].id')
start=$(seconds)
"$fleet" history --store fleet.db --machine "$machine" >/dev/null
history=$(elapsed "$start")
start=$(seconds)
"$fleet" groups --store fleet.db --json groups.json >/dev/null
groups=$(elapsed "$start")
start=$(seconds)
/bin/true
nothing=$(elapsed "$start")
start=$(seconds)
/usr/bin/time -f %M -o changes.rss "$fleet" changes --store fleet.db --json changes.json >/dev/null
changes=$(elapsed "$start")
rm -rf export
start=$(seconds)
"$fleet" export --store fleet.db export
export_time=$(elapsed "$start")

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

postgres="not measured: no PostgreSQL 15"
bin=/usr/lib/postgresql/15/bin
if [ -x $bin/initdb ]; then
  pg=$(mktemp -d /tmp/kalvor-fleet-bench-pg-XXXXXX)
  as=""
  if [ "$(id -u)" -eq 0 ]; then chown postgres "$pg"; as="runuser -u postgres --"; fi
  $as $bin/initdb -D "$pg/data" -A trust -U kalvor --no-sync >/dev/null
  $as $bin/pg_ctl -D "$pg/data" -w -l "$pg/log" -o "-k $pg -c listen_addresses=''" start >/dev/null
  uri="postgresql:///postgres?host=$pg&user=kalvor"
  start=$(seconds)
  "$fleet" add --store "$uri" fleet >/dev/null 2>>add.err
  postgres="$(elapsed "$start") s"
  $as $bin/pg_ctl -D "$pg/data" -w -m fast stop >/dev/null
  rm -rf "$pg"
fi

echo "Fleet of $machines machines x $runs runs: $total runs, $((logs / 1048576)) MiB of logs and records, in $work"
row "figure" "measured"
row "---" "---"
row "add into SQLite" "$add s"
row "  added (of the JSON)" "$(jq .added add.json)"
row "  peak memory" "$(( $(cat add.rss) / 1024 )) MiB"
row "store bytes per run" "$(( bytes / total ))"
row "add again (adds $(jq .added readd.json))" "$readd s"
row "history of one machine (whole program)" "$history s"
row "summary by group (whole program)" "$groups s"
row "  a program that does nothing, for scale" "$nothing s"
row "changes (events: $(jq '.events | length' changes.json))" "$changes s"
row "  peak memory" "$(( $(cat changes.rss) / 1024 )) MiB"
row "export" "$export_time s"
row "summary by group through DuckDB over the export" "$duckdb"
row "add into PostgreSQL (Unix socket)" "$postgres"
