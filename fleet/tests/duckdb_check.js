// Reads an export of kalvor-fleet with DuckDB, as a site would: the run
// values and the fleet summary by what the machines run now. Prints JSON.
const duckdb = require('duckdb');
const folder = process.argv[2];
const db = new duckdb.Database(':memory:');
const runs = `read_csv('${folder}/runs/*.csv', header = true, auto_detect = true)`;
const segments = `read_csv('${folder}/segments.csv', header = true, auto_detect = true)`;
const queries = {
  values: `SELECT machine_id, strftime(start, '%Y-%m-%dT%H:%M:%S.%g') AS start, rotate_edges
           FROM ${runs} ORDER BY machine_id, start`,
  groups: `WITH latest AS (SELECT machine_id, max(segment) AS segment FROM ${segments} GROUP BY machine_id)
           SELECT s.adapter, s.driver, s.renderer, count(DISTINCT r.machine_id) AS machines,
                  count(*) AS runs, exp(avg(ln(r.rotate_edges))) AS rotate_edges
           FROM ${runs} r JOIN ${segments} s USING (machine_id, segment)
           JOIN latest l ON l.machine_id = s.machine_id AND l.segment = s.segment
           GROUP BY ALL ORDER BY machines DESC, s.adapter`,
};
const answers = {};
let left = Object.keys(queries).length;
for (const [name, sql] of Object.entries(queries)) {
  db.all(sql, (error, rows) => {
    if (error) { console.error(error.message); process.exit(1); }
    answers[name] = rows.map(row => Object.fromEntries(Object.entries(row).map(
        ([key, value]) => [key, typeof value === 'bigint' ? Number(value) : value])));
    if (--left === 0) console.log(JSON.stringify(answers));
  });
}
