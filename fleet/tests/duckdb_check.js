// Reads an export of kalvor-fleet with DuckDB, as a site would: the run
// values and the fleet summary by what the machines run now. Prints JSON.
const { DuckDBInstance } = require('@duckdb/node-api');

const folder = process.argv[2];
const runs = `read_csv('${folder}/runs/*.csv', header = true)`;
const segments = `read_csv('${folder}/segments.csv', header = true)`;
const queries = {
  values: `SELECT machine_id, strftime(start, '%Y-%m-%dT%H:%M:%S.%g') AS start, rotate_edges
           FROM ${runs} ORDER BY machine_id, start`,
  groups: `WITH latest AS (SELECT machine_id, max(segment) AS segment FROM ${segments} GROUP BY machine_id)
           SELECT s.adapter, s.driver, s.renderer, count(DISTINCT r.machine_id)::INTEGER AS machines,
                  count(*)::INTEGER AS runs, exp(avg(ln(r.rotate_edges))) AS rotate_edges
           FROM ${runs} r JOIN ${segments} s USING (machine_id, segment)
           JOIN latest l ON l.machine_id = s.machine_id AND l.segment = s.segment
           GROUP BY ALL ORDER BY machines DESC, s.adapter`,
};

(async () => {
  const connection = await (await DuckDBInstance.create(':memory:')).connect();
  const answers = {};
  for (const [name, sql] of Object.entries(queries)) {
    answers[name] = (await connection.runAndReadAll(sql)).getRowObjectsJson();
  }
  console.log(JSON.stringify(answers));
})().catch(error => {
  console.error(error.message);
  process.exit(1);
});
