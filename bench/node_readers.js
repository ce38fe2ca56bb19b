// Times Polars' and DuckDB's CSV readers for bench/compare.py, which installs
// their npm packages into a scratch folder and runs this file in a fresh process:
//
//     node bench/node_readers.js SCRATCH check
//     node bench/node_readers.js SCRATCH polars|duckdb FILE
//
// "check" loads both packages (native code included) and prints their versions;
// a reader prints one JSON line like tavrel_measure's, with the threads the
// tool was allowed. Only the read is timed: not Node's start-up, not loading
// the package, not opening DuckDB's database.

"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { createRequire } = require("module");

const PACKAGES = ["nodejs-polars", "@duckdb/node-api"];

/** Wall and CPU time (user and system, every thread) of `read`, and its result. */
async function timed(read) {
  const start = process.hrtime.bigint();
  const cpuStart = process.cpuUsage();
  const result = await read();
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const cpu = process.cpuUsage(cpuStart);
  return { result, seconds, cpu_seconds: (cpu.user + cpu.system) / 1e6 };
}

/** Prints a timed read of `rows` records (the header counted, as Tavrel counts it). */
function report(timing, rows, columns, threads) {
  console.log(JSON.stringify({ seconds: timing.seconds, cpu_seconds: timing.cpu_seconds, rows, columns, threads,
                               cores: os.availableParallelism() }));
}

/** The names of FILE's header, whose fields are unquoted: its first line split at ";". */
function headerNames(file) {
  const descriptor = fs.openSync(file, "r");
  const start = Buffer.alloc(4096);
  const length = fs.readSync(descriptor, start);
  fs.closeSync(descriptor);
  return start.toString("utf8", 0, length).replace(/^\ufeff/, "").split("\r\n")[0].split(";");
}

/** Polars reads every column as strings, empty fields as empty strings, on its
 * own thread pool: every core unless POLARS_MAX_THREADS says otherwise. */
async function timePolars(load, file) {
  const polars = load("nodejs-polars");
  const timing = await timed(() => polars.readCSV(file, { sep: ";", quoteChar: '"', inferSchemaLength: 0,
                                                          missingIsNull: false }));
  const threads = Number(process.env.POLARS_MAX_THREADS) || os.availableParallelism();
  report(timing, timing.result.height + 1, timing.result.width, threads);
}

/** DuckDB reads the file into a table of VARCHAR columns of an in-memory
 * database, empty fields as empty strings, with its default threads (one a core). */
async function timeDuckDB(load, file) {
  const { DuckDBInstance } = load("@duckdb/node-api");
  const connection = await (await DuckDBInstance.create(":memory:")).connect();
  const text = (value) => `'${value.replace(/'/g, "''")}'`;
  const names = headerNames(file).map(text).join(", ");
  const read = `CREATE TABLE peer AS SELECT * FROM read_csv(${text(file)}, delim = ';', quote = '"', escape = '"', ` +
               `header = true, all_varchar = true, force_not_null = [${names}])`;
  const timing = await timed(() => connection.run(read));
  const [[rows, threads]] = (await connection.runAndReadAll(
      "SELECT count(*), current_setting('threads') FROM peer")).getRows();
  const columns = (await connection.runAndReadAll("SELECT * FROM peer LIMIT 0")).columnCount;
  report(timing, Number(rows) + 1, columns, Number(threads));
}

/** Loads both packages and prints the version of each. */
function check(load, scratch) {
  const versions = {};
  for (const name of PACKAGES) {
    load(name);
    const manifest = path.join(scratch, "node_modules", name, "package.json");
    versions[name] = JSON.parse(fs.readFileSync(manifest, "utf8")).version;
  }
  console.log(JSON.stringify(versions));
}

async function main() {
  const [scratch, mode, file] = process.argv.slice(2);
  // Resolves the packages from the scratch folder's node_modules.
  const load = createRequire(path.join(path.resolve(scratch), "package.json"));
  const modes = { check: () => check(load, scratch), polars: () => timePolars(load, file),
                  duckdb: () => timeDuckDB(load, file) };
  if (!(mode in modes)) {
    throw new Error(`unknown mode ${mode}: check, polars or duckdb`);
  }
  await modes[mode]();
}

main().catch((error) => {
  console.error(String(error && error.message ? error.message : error));
  process.exit(1);
});
