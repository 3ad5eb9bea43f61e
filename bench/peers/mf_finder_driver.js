// Peer driver: ChemCalc's mf-finder over a query file written by
// `workload_runner dump`, in one Node process.
//
//   node mf_finder_driver.js MODULE_DIR QUERY_FILE time
//   node mf_finder_driver.js MODULE_DIR QUERY_FILE hits N
//
// Each query becomes a neutral-mass search with the same window as ours
// (allowNeutral, no ionisation, the ppm rescaled so that the absolute window
// equals |z| times ours) over the same element masses as ours (each range's
// `em`; without it mf-finder weighs the symbols with its own masses and the hit
// sets differ at the window's edges), no unsaturation filter, the iteration cap
// and the result limit raised. `time` prints "hits H seconds S"; `hits` prints, for the
// first N queries, "query i" and one line of counts (file order) per result.
'use strict';
const path = require('path');
const fs = require('fs');

const [moduleDir, queryFile, mode, limitText] = process.argv.slice(2);
const { findMFs } = require(path.join(moduleDir, 'node_modules', 'mf-finder'));
const ELECTRON = 0.00054858;

function readQueries(file) {
  const queries = [];
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    const f = line.trim().split(/\s+/);
    if (f[0] === 'query') {
      queries.push({ mass: Number(f[2]), ppm: Number(f[3]), charge: Number(f[4]), elements: [] });
    } else if (f[0] === 'element') {
      queries[queries.length - 1].elements.push({ symbol: f[1], mass: Number(f[2]), min: Number(f[4]), max: Number(f[5]) });
    }
  }
  return queries;
}

function search(q) {
  const z = q.charge;
  const charge = Math.abs(z) || 1;
  const shift = z > 0 ? charge * ELECTRON : z < 0 ? -charge * ELECTRON : 0;
  const neutral = q.mass * charge + shift;
  const window = charge * (q.mass * q.ppm) / 1e6;
  return findMFs(neutral, {
    ranges: q.elements.map((e) => ({ mf: e.symbol, em: e.mass, min: e.min, max: e.max })),
    precision: (window * 1e6) / neutral,
    allowNeutral: true,
    ionizations: '',
    limit: 1e9,
    maxIterations: 1e12,
    uniqueMFs: false,
  });
}

async function main() {
  const queries = readQueries(queryFile);
  if (mode === 'time') {
    const start = process.hrtime.bigint();
    let hits = 0;
    for (const q of queries) hits += (await search(q)).mfs.length;
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    console.log(`hits ${hits} seconds ${seconds.toFixed(6)}`);
    return;
  }
  const n = Math.min(Number(limitText || queries.length), queries.length);
  for (let i = 0; i < n; i++) {
    console.log(`query ${i}`);
    for (const mf of (await search(queries[i])).mfs) {
      console.log(queries[i].elements.map((e) => (mf.atoms && mf.atoms[e.symbol]) || 0).join(' '));
    }
  }
}

main().catch((error) => {
  console.error(`mf-finder: ${error.message}`);
  process.exit(1);
});
