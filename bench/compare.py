#!/usr/bin/env python3
"""Compares Tavrel's Load and Save with Python's csv module, pandas, Polars and DuckDB in one run.

    python3 bench/compare.py [--rows N | --megabytes M] [--rounds R] [--build-dir DIR] [--no-npm] [--keep]
                             [--tool-before TAVREL]

Writes a seeded mixed-text CSV file (UTF-8 with a byte-order mark, CRLF, ";"
between fields, some fields quoted), copies of it with costly text put in, and
crafted files of the shapes that cost a backtracking matcher most; then runs
every measurement in rounds,
each in a fresh process, and prints the median times, how many times faster
Tavrel was within each round (the median, lowest and highest), so that a shared
machine's drift cancels out, and each tool's peak memory. Then Load's time per
byte on each crafted file over its time per byte on the comparison file, and
the tavrel tool's `show --rows 3` (a Load, then the line that says whether it
dropped text), `info` and `check` on the same file, by the CPU time of the
whole process over the Load's, and the same commands on each crafted file
over the Load of that file. With --tool-before, an earlier build of the tool
is timed beside it on every one of those commands.

Polars and DuckDB are read through their Node.js packages (bench/node_readers.js),
which the script installs from the npm registry, at the versions NPM_PACKAGES
pins, into a scratch folder (NPM_SCRATCH); without Node.js 20 or later, or when
npm cannot install them, or with --no-npm, their rows are left out.
"""

import argparse
import json
import os
import random
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPOSITORY = Path(__file__).resolve().parent.parent
DEBIAN_PYTHON = Path("/usr/bin/python3")
FULL_ROWS = 311_423  # data rows of the full-size file, about 20 MB
FULL_MEGABYTES = 20
ROUNDS = 5
SEED = 20240611
FIELDS_PER_ROW = 8
QUOTED_SHARE = 0.15
# The stray-quotation-mark copy: about this far before the end, a run of
# unquoted text that ends in a stray quotation mark. Each search start in the
# run fails at the quotation mark, so the search costs the matcher about run²/2
# states: 2,400 units, some 3 million.
STRAY_QUOTE_FROM_END = 0.01
STRAY_QUOTE_RUN = 2400
# The one-record copy: the comparison file with one record of BAD_RECORD_BYTES
# after its first line, a unit no field takes, a quotation mark, then `a""`
# never closed: from there the matcher walks the rest of the record again from
# every quotation mark. Load of it takes at most BAD_RECORD_LIMIT × the Load
# of the comparison file.
BAD_RECORD_BYTES = 8192
BAD_RECORD_LIMIT = 1.1
# Crafted files of about CRAFTED_BYTES each (UTF-8 with a byte-order mark, as
# the comparison file, LF line ends, ";" between fields), of the shapes that
# make a backtracking matcher walk a run again from every start: Load's time
# per byte on each is set against its time per byte on the comparison file,
# and against its time on the crafted file's twin, the same text without its
# quotation marks, whose table is much the same (on "wide", "cluster" and
# "run" the matcher gives up, and Load refuses them, which their twins do
# not). Neither is to exceed CRAFTED_LIMIT. Each shape gives the text for
# about `units` units.
CRAFTED_BYTES = 1_000_000
CRAFTED_LIMIT = 2.0
CRAFTED = [
    ("records", 'records of 8 KB: \\x01, ", a"" never closed',
     lambda units: ('\x01"' + 'a""' * (BAD_RECORD_BYTES // 3) + "\n") * max(1, units // BAD_RECORD_BYTES)),
    ("fields", 'a;" then b""c;d, then a row', lambda units: 'a;"' + 'b""c;d' * (units // 6) + "\nx;y\n"),
    ("lines", 'id;" then rows of 8 fields, never closed',
     lambda units: 'id;"' + ("abcdefg;" * 7 + "abcdefg\n") * (units // 64)),
    ("wide", '" then 東"" never closed', lambda units: '"' + '東""' * (units // 3) + " \n"),
    ("clusters", 'clusters of 3 and 4 "', lambda units: '"""a""""b' * (units // 9) + ";\n"),
    ("cluster", 'one cluster of " never closed', lambda units: '"' * units + "x\n"),
    ("closed", 'quoted fields with text after them',
     lambda units: '"abcde""f" ;"g"hijklmn\n' * (units // 23)),
    ("run", 'an unquoted run, then a stray "', lambda units: "x;" + "a" * units + '"b;c\n'),
]

NAMES = ["José", "Müller", "Weiß", "Jürgen", "Renée", "Groß", "Søren", "Zoë", "Ana", "Li", "Γιώργος", "Νίκη"]
PLACES = ["Zürich", "Köln", "Gießen", "Málaga", "Genève", "Αθήνα", "Πάτρα", "Βόλος", "Oslo", "Graz"]
CODES = ["ZH", "KÖ", "MÁ", "GE", "ΑΘ", "ΠΑ", "ΒΟ", "OS", "GR"]
PRODUCTS = ["Kit™", "Box", "Café", "Crème", "Ψωμί", "Set", "Tee™", "Öl"]
WORDS = ["ok", "größer", "naïve", "λόγος", "→", "€", "™", "see", "done", "später", "νέο", "fix"]

# Exact versions, so that runs are comparable. nodejs-polars 0.24.1 is the last
# whose native build declares Node.js 20: npm skips the native package of the
# later ones on Node.js 20, and the package then fails to load.
NPM_PACKAGES = {"nodejs-polars": "0.24.1", "@duckdb/node-api": "1.5.6-r.1"}
NODE_MAJOR = 20
NPM_SCRATCH = Path(os.environ.get("XDG_CACHE_HOME", Path.home() / ".cache")) / "tavrel-bench" / "npm"
NODE_READERS = Path(__file__).resolve().parent / "node_readers.js"

# The table's rows: the measurement, its label, and the Tavrel measurement of
# the same work whose time it is divided by (none on Tavrel's own rows).
TABLE = [
    ("load", "Tavrel Load (record scanner)", None),
    ("load-reference", "Tavrel Load (Boost.Regex reference split only)", "load"),
    ("csv-reader", "Python csv.reader (list of rows)", "load"),
    ("pandas-reader", "pandas read_csv (dtype=str)", "load"),
    ("polars-reader", "Polars read_csv, all str ({threads})", "load"),
    ("duckdb-reader", "DuckDB read_csv, VARCHAR ({threads})", "load"),
    ("save", "Tavrel Save (UTF-16LE, all quoted, durable)", None),
    ("csv-writer", "Python csv.writer (UTF-16, all quoted)", "save"),
    ("csv-writer-fsync", "Python csv.writer, then os.fsync", "save"),
    ("stray-quote", 'stray " near the end: Tavrel Load (scanner)', None),
    ("stray-quote-reference", 'stray " near the end: reference split only', "stray-quote"),
    ("bad-record", "an 8 KB record never closed: Tavrel Load", "load"),
]

# The tool's commands on the comparison file, timed as whole processes against
# the process of a Load alone (tavrel_measure load): each with its label and
# the most CPU time it may take, as a multiple of the Load's.
TOOL_TABLE = [
    ("show", "tavrel show --rows 3 (Load, then the drop hint)", 1.2),
    ("info", "tavrel info", 1.2),
    ("check", "tavrel check", 0.7),
]

# The arguments of each command of TOOL_TABLE, before the file's name.
TOOL_ARGUMENTS = {"show": ["show", "--rows", "3"], "info": ["info"], "check": ["check"]}


# --- child processes: each prints one JSON line like tavrel_measure ---------


def own_peak_megabytes():
    """This process's peak resident set in megabytes (ru_maxrss is in KiB)."""
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024 / 1e6


class Timer:
    """Wall and CPU time of the block it guards."""

    def __enter__(self):
        self.start, self.cpu_start = time.perf_counter(), time.process_time()
        return self

    def __exit__(self, *_):
        self.seconds = time.perf_counter() - self.start
        self.cpu_seconds = time.process_time() - self.cpu_start


def report(timer, rows, columns):
    """Prints a timed operation's result as one JSON line."""
    print(json.dumps({"seconds": timer.seconds, "cpu_seconds": timer.cpu_seconds, "rows": rows, "columns": columns,
                      "peak_mb": own_peak_megabytes()}))


def report_rows(timer, rows):
    """Prints the result of an operation on the records `rows` (lists of fields)."""
    report(timer, len(rows), len(rows[0]) if rows else 0)


def read_rows(path):
    """All records of the CSV file at `path` as lists of fields, through csv.reader."""
    import csv

    with open(path, encoding="utf-8-sig", newline="") as file:
        return list(csv.reader(file, delimiter=";"))


def time_csv_reader(path):
    """Times csv.reader reading the whole file into a list of rows."""
    with Timer() as timer:
        rows = read_rows(path)
    report_rows(timer, rows)


def time_csv_writer(path, out, durable=False):
    """Reads the file untimed, then times csv.writer writing it as Tavrel's Save
    does; with `durable`, followed by os.fsync, as Save makes its file durable."""
    import csv

    rows = read_rows(path)
    with Timer() as timer, open(out, "w", encoding="utf-16", newline="") as file:
        csv.writer(file, delimiter=";", quoting=csv.QUOTE_ALL, lineterminator="\r").writerows(rows)
        if durable:
            file.flush()
            os.fsync(file.fileno())
    report_rows(timer, rows)


def time_durable_csv_writer(path, out):
    """time_csv_writer followed by os.fsync."""
    time_csv_writer(path, out, durable=True)


def time_pandas_reader(path):
    """Times pandas.read_csv reading every field as text; the import is not timed."""
    import pandas

    with Timer() as timer:
        frame = pandas.read_csv(path, sep=";", dtype=str, keep_default_na=False, encoding="utf-8-sig")
    # The header is a record of the file, as the other readers count it.
    report(timer, len(frame) + 1, len(frame.columns))


def random_field(rng, column, row):
    """The unquoted text of field `column` of data row `row`."""
    if column == 0:
        return str(row)
    if column == 1:
        return rng.choice(NAMES)
    if column == 2:
        return rng.choice(PLACES)
    if column == 3:
        return f"{rng.randrange(1, 10000) / 100:.2f}€"
    if column == 4:
        return f"{rng.randrange(24):02}:{rng.randrange(60):02}"
    if column == 5:
        return rng.choice(PRODUCTS)
    if column == 6:
        return f"{rng.choice(CODES)}→{rng.choice(CODES)}"
    return " ".join(rng.choice(WORDS) for _ in range(rng.randrange(0, 2)))


def quoted(rng, text):
    """`text` as a quoted field, often holding a separator, a line break or doubled quotation marks."""
    kind = rng.randrange(4)
    if kind == 1:
        text += "; " + rng.choice(WORDS)
    elif kind == 2:
        text += "\r\n" + rng.choice(WORDS)
    elif kind == 3:
        text = f'""{text}""'
    return f'"{text}"'


def write_files(path, stray_quote_path, bad_record_path, crafted_folder, rows):
    """Writes the comparison file of a header and `rows` data rows to `path`; to
    `stray_quote_path` the same with STRAY_QUOTE_RUN units of unquoted text and
    a lone quotation mark put before a record near the end; to `bad_record_path`
    the same with the bad record after the first line; and the crafted files
    into `crafted_folder`, each named after its shape. Prints the file's size,
    its records, the share of quoted fields and the crafted files' sizes as JSON."""
    rows = int(rows)
    rng = random.Random(SEED)
    # Empty fields stay unquoted: Load reads a quoted field only with
    # something between its quotation marks.
    records = [";".join(["id", "name", "place", "amount", "time", "product", "route", "note"]) + "\r\n"]
    quoted_fields = 0
    for row in range(1, rows + 1):
        fields = [random_field(rng, column, row) for column in range(FIELDS_PER_ROW)]
        quotable = [column for column in range(1, FIELDS_PER_ROW) if fields[column]]
        # Makes QUOTED_SHARE of all fields quoted on average.
        share = QUOTED_SHARE * FIELDS_PER_ROW / len(quotable)
        for column in quotable:
            if rng.random() < share:
                fields[column] = quoted(rng, fields[column])
                quoted_fields += 1
        records.append(";".join(fields) + "\r\n")
    bom = "\ufeff"
    Path(path).write_bytes((bom + "".join(records)).encode("utf-8"))
    cut = len(records) - max(1, round(len(records) * STRAY_QUOTE_FROM_END))
    stray = ((" ".join(WORDS) + " ") * STRAY_QUOTE_RUN)[:STRAY_QUOTE_RUN] + '"'
    stray_quote = bom + "".join(records[:cut]) + stray + "".join(records[cut:])
    Path(stray_quote_path).write_bytes(stray_quote.encode("utf-8"))
    bad_record = '\x01"' + 'a""' * (BAD_RECORD_BYTES // 3) + "\r\n"
    Path(bad_record_path).write_bytes((bom + records[0] + bad_record + "".join(records[1:])).encode("utf-8"))
    crafted = {}
    for name, _, text in CRAFTED:
        crafted_text = text(CRAFTED_BYTES)
        crafted_path = Path(crafted_folder) / f"{name}.csv"
        crafted_path.write_bytes((bom + crafted_text).encode("utf-8"))
        (Path(crafted_folder) / f"{name}-twin.csv").write_bytes((bom + crafted_text.replace('"', "")).encode("utf-8"))
        crafted[name] = os.path.getsize(crafted_path)
    print(json.dumps({"bytes": os.path.getsize(path), "records": len(records),
                      "quoted_share": quoted_fields / (rows * FIELDS_PER_ROW), "crafted": crafted}))


CHILDREN = {
    "csv-reader": time_csv_reader,
    "csv-writer": time_csv_writer,
    "csv-writer-fsync": time_durable_csv_writer,
    "pandas-reader": time_pandas_reader,
    "generate": write_files,
}


# --- the comparison ---------------------------------------------------------


def imports_pandas(python):
    """True when the interpreter `python` can import pandas (checked in a child,
    so that this process stays small: see run_measured)."""
    return subprocess.run([str(python), "-c", "import pandas"], capture_output=True).returncode == 0


def ensure_pandas():
    """Makes sure pandas can be imported, installing Debian's python3-pandas when
    run as root, and re-running this script under Debian's python3 if it is
    the interpreter that has pandas."""
    if imports_pandas(sys.executable):
        return
    if not (DEBIAN_PYTHON.exists() and imports_pandas(DEBIAN_PYTHON)):
        if os.geteuid() != 0:
            sys.exit("compare.py: pandas is missing; run as root to install it, or: apt-get install python3-pandas")
        print("Installing Debian's python3-pandas", flush=True)
        subprocess.run(["apt-get", "update"], check=True)
        noninteractive = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        subprocess.run(["apt-get", "install", "-y", "python3", "python3-pandas"], check=True, env=noninteractive)
    if Path(sys.executable).resolve() != DEBIAN_PYTHON.resolve():
        os.execv(DEBIAN_PYTHON, [str(DEBIAN_PYTHON), str(Path(__file__).resolve()), *sys.argv[1:]])


def build_measure(build_dir):
    """Builds tavrel_measure and the tavrel tool in `build_dir`, configuring a
    Release build with the benchmarks there first when it holds none; returns
    the two programs' paths."""
    if not (build_dir / "CMakeCache.txt").exists():
        configure = ["cmake", "-S", str(REPOSITORY), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=Release",
                     "-DTAVREL_BUILD_BENCHMARKS=ON", "-DTAVREL_BUILD_TESTS=OFF"]
        run_quietly(configure)
    elif "CMAKE_BUILD_TYPE:STRING=Release" not in (build_dir / "CMakeCache.txt").read_text():
        print(f"warning: {build_dir} is not a Release build; its times are not representative", flush=True)
    run_quietly(["cmake", "--build", str(build_dir), "--target", "tavrel_measure", "tavrel", "-j", "2"])
    return build_dir / "bench" / "tavrel_measure", build_dir / "tools" / "tavrel" / "tavrel"


def node_reader(mode, *arguments):
    """The command that runs `mode` of bench/node_readers.js on the packages in NPM_SCRATCH."""
    return ["node", str(NODE_READERS), str(NPM_SCRATCH), mode, *map(str, arguments)]


def first_error(output):
    """The line of a failed command's `output` that says what went wrong: npm's
    first error line that is more than an error code, or else the first line."""
    lines = [line.strip() for line in output.splitlines() if line.strip()]
    errors = [line for line in lines if re.match(r"npm (error|ERR!) (?!(code|syscall|errno) \S+$)\S", line)]
    return (errors or lines or ["no output"])[0]


def npm_packages_missing():
    """None when NPM_PACKAGES load from NPM_SCRATCH at the pinned versions, else why not."""
    result = subprocess.run(node_reader("check"), capture_output=True, text=True)
    if result.returncode != 0:
        return first_error(result.stderr)
    versions = json.loads(result.stdout)
    return None if versions == NPM_PACKAGES else f"{NPM_SCRATCH} holds other versions: {versions}"


def install_node_readers(use_npm):
    """Makes NPM_PACKAGES load from NPM_SCRATCH, installing them with npm when they
    are missing or at other versions; returns None when they load, else why not."""
    if not use_npm:
        return "--no-npm"
    if shutil.which("node") is None:
        return "no node on PATH"
    version = subprocess.run(["node", "--version"], capture_output=True, text=True).stdout.strip()
    major = re.match(r"v(\d+)\.", version)
    if not major or int(major.group(1)) < NODE_MAJOR:
        return f"they need Node.js {NODE_MAJOR} or later, and node is {version or 'of an unknown version'}"
    if npm_packages_missing() is None:
        return None
    if shutil.which("npm") is None:
        return "no npm on PATH"
    pinned = " ".join(f"{name}@{version}" for name, version in NPM_PACKAGES.items())
    print(f"Installing {pinned} into {NPM_SCRATCH}", flush=True)
    NPM_SCRATCH.mkdir(parents=True, exist_ok=True)
    manifest = {"description": "Polars and DuckDB for Tavrel's bench/compare.py", "private": True,
                "dependencies": NPM_PACKAGES}
    (NPM_SCRATCH / "package.json").write_text(json.dumps(manifest, indent=2) + "\n")
    # One retry and a bounded wait, so that a machine without the registry soon goes on without them.
    install = ["npm", "install", "--no-audit", "--no-fund", "--fetch-retries=1", "--fetch-timeout=120000"]
    result = subprocess.run(install, cwd=NPM_SCRATCH, capture_output=True, text=True)
    if result.returncode != 0:
        return f"npm could not install {pinned} ({first_error(result.stderr)})"
    missing = npm_packages_missing()
    return None if missing is None else f"{pinned} installed, but do not load ({missing})"


def run_quietly(command):
    """Runs `command`, showing its output only when it fails."""
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        sys.exit(f"{result.stdout}\ncompare.py: failed ({result.returncode}): {' '.join(command)}")


def run_measured(command):
    """Runs `command` in a fresh process and returns the JSON line it prints,
    with "peak_mb" set to that process's peak resident set from wait4 and
    "process_cpu_seconds" to its CPU time, user and system.

    Linux counts the resident set of the process that starts a child in the
    child's peak as well, so this process keeps no data of its own: the files
    are written, and pandas imported, in children."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
    output = process.stdout.read()
    process.stdout.close()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    try:
        result = json.loads(output)
    except ValueError:
        sys.exit(f"compare.py: no result (exit status {process.returncode}) from: {' '.join(map(str, command))}")
    result["peak_mb"] = usage.ru_maxrss * 1024 / 1e6
    result["process_cpu_seconds"] = usage.ru_utime + usage.ru_stime
    return result


def run_tool(command):
    """Runs the tavrel tool's `command` in a fresh process, its output thrown
    away but for standard error; returns a result shaped like run_measured's,
    whose times are the whole process's, with its exit status and standard error."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    errors = process.stderr.read()
    process.stderr.close()
    _, status, usage = os.wait4(process.pid, 0)
    cpu_seconds = usage.ru_utime + usage.ru_stime
    return {"seconds": time.perf_counter() - start, "cpu_seconds": cpu_seconds, "process_cpu_seconds": cpu_seconds,
            "exit": os.waitstatus_to_exitcode(status), "stderr": errors, "peak_mb": usage.ru_maxrss * 1024 / 1e6}


def python_child(name, *arguments):
    """The command that runs the child `name` of this script."""
    return [sys.executable, str(Path(__file__).resolve()), "--child", name, *map(str, arguments)]


def measure(commands, rounds, tools):
    """Runs every command once in each of `rounds` rounds, taking turns so that
    drift reaches all alike (those named in `tools` through run_tool); returns
    for each name its last result with the median times, the highest peak and
    the wall, CPU and process CPU time of each round ("round_seconds",
    "round_cpu_seconds", "round_process_cpu_seconds")."""
    results = {name: [] for name in commands}
    for _ in range(rounds):
        for name, command in commands.items():
            results[name].append((run_tool if name in tools else run_measured)(command))
    summary = {}
    for name, runs_of_name in results.items():
        summary[name] = dict(runs_of_name[-1], seconds=statistics.median(r["seconds"] for r in runs_of_name),
                             cpu_seconds=statistics.median(r["cpu_seconds"] for r in runs_of_name),
                             round_seconds=[r["seconds"] for r in runs_of_name],
                             round_cpu_seconds=[r["cpu_seconds"] for r in runs_of_name],
                             round_process_cpu_seconds=[r["process_cpu_seconds"] for r in runs_of_name],
                             peak_mb=max(r["peak_mb"] for r in runs_of_name))
    return summary


def round_ratios(results, name, baseline, times="round_cpu_seconds"):
    """How many times faster Tavrel was in each round: `name`'s time over
    `baseline`'s (CPU time, or the `times` named), run moments apart, so that
    the machine's drift between rounds does not reach the ratio."""
    return [mine / theirs for mine, theirs in zip(results[name][times], results[baseline][times])]


def ratio_text(ratios):
    """The median of `ratios`, and in brackets the lowest and highest."""
    return f"{statistics.median(ratios):.2f} ({min(ratios):.2f}–{max(ratios):.2f})"


def threads_text(threads, cores):
    """How many threads a reader was allowed, said against the machine's cores."""
    if threads >= cores:
        return f"{threads} threads, all cores"
    return f"{threads} thread{'s' * (threads > 1)} of {cores} cores"


def print_table(results):
    """Prints TABLE: each measurement's wall and CPU time, how many times faster
    Tavrel did the same work by CPU time and by wall time (the median of the
    rounds, then the lowest and highest), and its peak memory."""
    print("'Tavrel × faster' = the row's CPU time ÷ Tavrel's CPU time for the same work in the same round (readers: "
          "Load with\nthe record scanner; writers: Save; the reference on the stray-quote file: the scanner's Load of "
          "it); the median of\nthe rounds, and in brackets the lowest and highest. Above 1, Tavrel is faster. CPU "
          "time, since on a shared\nmachine the wall time also counts the waits for a core; 'by wall time' the same "
          "with wall times, which\nalone count the waits for the disk that make a file durable (fsync). Polars and "
          "DuckDB read on several threads,\nso their CPU time can exceed their wall time; Tavrel's Load uses one.\n")
    print(f"{'what':<50} {'wall (s)':>9} {'CPU (s)':>8} {'Tavrel × faster':>22} {'by wall time':>22} "
          f"{'peak (MB)':>10}")
    for name, label, baseline in TABLE:
        if name not in results:
            continue
        result = results[name]
        if "threads" in result:
            label = label.format(threads=threads_text(result["threads"], result["cores"]))
        if baseline is None:
            ratio = wall_ratio = "base"
        else:
            ratio = ratio_text(round_ratios(results, name, baseline))
            wall_ratio = ratio_text(round_ratios(results, name, baseline, "round_seconds"))
        print(f"{label:<50} {result['seconds']:>9.3f} {result['cpu_seconds']:>8.3f} {ratio:>22} {wall_ratio:>22} "
              f"{result['peak_mb']:>10.1f}")


def print_tool_table(results):
    """Prints TOOL_TABLE: each command's CPU time as a process, and how many
    times the Load's it is in the same round: the Load's process, and the Load
    itself (tavrel_measure's own timing, without starting and ending a process)."""
    load = results["load"]
    print(f"\nThe tool on the same file, by the CPU time of the whole process: '× Load process' = the row's ÷ that of "
          f"the process\nthat only loads it ({statistics.median(load['round_process_cpu_seconds']):.3f} s), '× Load' "
          f"= ÷ the Load's own ({load['cpu_seconds']:.3f} s); the median of\nthe rounds, and in brackets the lowest "
          "and highest.\n")
    print(f"{'what':<50} {'CPU (s)':>8} {'× Load process':>22} {'× Load':>22} {'at most':>8}")
    for name, label, limit in TOOL_TABLE:
        for key, row_label in ((name, label), (f"{name}-before", f"{label} (earlier build)")):
            if key not in results:
                continue
            over_process = ratio_text(round_ratios(results, key, "load", "round_process_cpu_seconds"))
            over_load = ratio_text(round_ratios(results, key, "load"))
            print(f"{row_label:<50} {results[key]['cpu_seconds']:>8.3f} {over_process:>22} {over_load:>22} "
                  f"{limit:>8.1f}")


def print_crafted_tool_table(results):
    """Prints the tool's commands on each crafted file by the CPU time of the
    whole process over that of the Load of the same file, and with an earlier
    build of the tool, how many times its time the tool's is."""
    before = any(key.endswith("-before") for key in results)
    print("\nThe tool on the crafted files: '× Load process' = the row's CPU time ÷ that of the process that only "
          "loads the same\nfile" + ("; '× earlier build' = ÷ the earlier build's on the same file" if before else "")
          + "; the median of the rounds, and in brackets the lowest and highest.\n")
    print(f"{'what':<46} {'command':<8} {'CPU (s)':>8} {'× Load process':>22}"
          + (f" {'× earlier build':>22}" if before else ""))
    for name, label, _ in CRAFTED:
        for command in TOOL_ARGUMENTS:
            key = f"crafted-{name}-{command}"
            over_load = ratio_text(round_ratios(results, key, f"crafted-{name}", "round_process_cpu_seconds"))
            line = f"{label:<46} {command:<8} {results[key]['cpu_seconds']:>8.3f} {over_load:>22}"
            if before:
                line += f" {ratio_text(round_ratios(results, key, key + '-before')):>22}"
            print(line)


def print_crafted_table(results, file):
    """Prints Load's time per byte on each crafted file, and how many times its
    time per byte on the comparison file and its time on the crafted file's
    twin that is in the same round."""
    load_per_byte = [cpu / file["bytes"] for cpu in results["load"]["round_cpu_seconds"]]
    print(f"\nLoad of crafted files of about {CRAFTED_BYTES / 1e6:.0f} MB, by CPU time: '× ordinary' = the row's time per byte "
          f"÷ the Load's on the\ncomparison file ({statistics.median(load_per_byte) * 1e9:.1f} ns a byte); '× twin' = the "
          "row's time ÷ the Load's of the same text without its\nquotation marks; the median of the rounds, and in "
          "brackets the lowest and highest.\n")
    print(f"{'what':<46} {'bytes':>10} {'loaded':>7} {'ns/byte':>8} {'× ordinary':>19} {'× twin':>19}")
    for name, label, _ in CRAFTED:
        result, size = results[f"crafted-{name}"], file["crafted"][name]
        ordinary = [cpu / size / base for cpu, base in zip(result["round_cpu_seconds"], load_per_byte)]
        twin = round_ratios(results, f"crafted-{name}", f"crafted-{name}-twin")
        print(f"{label:<46} {size:>10,} {str(result['loaded']).lower():>7} {result['cpu_seconds'] / size * 1e9:>8.1f} "
              f"{ratio_text(ordinary):>19} {ratio_text(twin):>19}")
        # The twin tells what the quotation marks cost beyond the text's table;
        # of a shape made mostly of quotation marks it keeps little text.
        if statistics.median(ordinary) > CRAFTED_LIMIT:
            print(f"WARNING: Load of the crafted file '{name}' took {statistics.median(ordinary):.2f} × the time per "
                  f"byte of the comparison file, more than {CRAFTED_LIMIT}")


def check(results):
    """Warns where Tavrel's results differ from Python's csv or from each other,
    and where the one-record copy took Load too long."""
    if not results["save"]["saved"]:
        print("WARNING: Tavrel Save returned false")
    load, reader = results["load"], results["csv-reader"]
    if not load["loaded"] or (load["rows"], load["columns"]) != (reader["rows"], reader["columns"]):
        print(f"WARNING: Tavrel Load returned {str(load['loaded']).lower()} with {load['rows']:,} rows × "
              f"{load['columns']} columns; Python's csv read {reader['rows']:,} × {reader['columns']}")
    bad_record = statistics.median(round_ratios(results, "bad-record", "load"))
    if bad_record > BAD_RECORD_LIMIT:
        print(f"WARNING: Load of the one-record copy took {bad_record:.2f} × the CPU time of the comparison file's, "
              f"more than {BAD_RECORD_LIMIT}")
    for name, label, limit in TOOL_TABLE:
        result = results[name]
        # check exits with 1 when it found something, as it does on this file.
        if result["exit"] > (1 if name == "check" else 0) or result["stderr"]:
            print(f"WARNING: {label} exited with {result['exit']}: {result['stderr'].strip()}")
        ratio = statistics.median(round_ratios(results, name, "load", "round_process_cpu_seconds"))
        if ratio > limit:
            print(f"WARNING: {label} took {ratio:.2f} × the CPU time of the Load's process, more than {limit}")
    pairs = [("load", "load-reference"), ("stray-quote", "stray-quote-reference"), ("pandas-reader", "csv-reader"),
             ("polars-reader", "csv-reader"), ("duckdb-reader", "csv-reader")]
    for first, second in (pair for pair in pairs if pair[0] in results):
        a, b = results[first], results[second]
        if (a.get("loaded"), a["rows"], a["columns"]) != (b.get("loaded"), b["rows"], b["columns"]):
            print(f"WARNING: {first} gave {a['rows']:,} rows × {a['columns']} columns, "
                  f"{second} {b['rows']:,} × {b['columns']}")


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    size = parser.add_mutually_exclusive_group()
    size.add_argument("--rows", type=int, help=f"data rows of the file (default {FULL_ROWS:,}, about 20 MB)")
    size.add_argument("--megabytes", type=float, help="about this many megabytes instead")
    parser.add_argument("--build-dir", type=Path, default=REPOSITORY / "build-bench",
                        help="where to build tavrel_measure (default: build-bench in the repository)")
    parser.add_argument("--rounds", type=int, default=ROUNDS,
                        help=f"rounds of one run of each measurement (default {ROUNDS}); more narrow the median")
    parser.add_argument("--no-npm", dest="npm", action="store_false",
                        help="leave out Polars and DuckDB, which come from the npm registry")
    parser.add_argument("--keep", action="store_true", help="keep the generated files and print where they are")
    parser.add_argument("--tool-before", type=Path,
                        help="an earlier build of the tavrel tool, timed beside this one on the same commands")
    arguments = parser.parse_args()
    if arguments.megabytes is not None:
        arguments.rows = round(FULL_ROWS * arguments.megabytes / FULL_MEGABYTES)
    elif arguments.rows is None:
        arguments.rows = FULL_ROWS
    if arguments.rows < 1:
        parser.error("the file needs at least one data row")
    if arguments.rounds < 1:
        parser.error("--rounds needs at least one round")
    return arguments


def main():
    arguments = parse_arguments()
    ensure_pandas()
    measure_program, tool = build_measure(arguments.build_dir.resolve())
    node_readers_missing = install_node_readers(arguments.npm)
    directory = Path(tempfile.mkdtemp(prefix="tavrel-compare-"))
    try:
        # A non-ASCII name, so that every run goes through the path conversion.
        path = directory / "mixed-text-é.csv"
        stray_quote, bad_record = directory / "mixed-text-é-stray-quote.csv", directory / "mixed-text-é-bad-record.csv"
        crafted = directory / "crafted"
        crafted.mkdir()
        file = run_measured(python_child("generate", path, stray_quote, bad_record, crafted, arguments.rows))
        tavrel = [str(measure_program)]
        commands = {
            "load": tavrel + ["load", path],
            "load-reference": tavrel + ["load", path, "--reference"],
            "csv-reader": python_child("csv-reader", path),
            "pandas-reader": python_child("pandas-reader", path),
            "save": tavrel + ["save", path, directory / "tavrel-save.csv"],
            "csv-writer": python_child("csv-writer", path, directory / "csv-writer.csv"),
            "csv-writer-fsync": python_child("csv-writer-fsync", path, directory / "csv-writer-fsync.csv"),
            "stray-quote": tavrel + ["load", stray_quote],
            "stray-quote-reference": tavrel + ["load", stray_quote, "--reference"],
            "bad-record": tavrel + ["load", bad_record],
        }
        # The tool's commands on the comparison file and on each crafted file,
        # and with --tool-before the earlier build's beside them.
        tools = {"": tool}
        if arguments.tool_before:
            tools["-before"] = arguments.tool_before.resolve()
        tool_names = set()
        for suffix, program in tools.items():
            for command, words in TOOL_ARGUMENTS.items():
                commands[command + suffix] = [str(program), *words, path]
                tool_names.add(command + suffix)
                for name, _, _ in CRAFTED:
                    key = f"crafted-{name}-{command}{suffix}"
                    commands[key] = [str(program), *words, crafted / f"{name}.csv"]
                    tool_names.add(key)
        if not node_readers_missing:
            commands.update({"polars-reader": node_reader("polars", path),
                             "duckdb-reader": node_reader("duckdb", path)})
        for name, _, _ in CRAFTED:
            commands[f"crafted-{name}"] = tavrel + ["load", crafted / f"{name}.csv"]
            commands[f"crafted-{name}-twin"] = tavrel + ["load", crafted / f"{name}-twin.csv"]
        results = measure(commands, arguments.rounds, tool_names)
        print(f"\n{file['bytes'] / 1e6:.1f} MB UTF-8 with BOM, CRLF, {file['records']:,} records (header included) "
              f"× {FIELDS_PER_ROW} fields, {file['quoted_share']:.0%} quoted; {arguments.rounds} rounds of one run "
              "each: median time, highest peak")
        print_table(results)
        print_crafted_table(results, file)
        if node_readers_missing:
            print(f"Polars and DuckDB left out: {node_readers_missing}")
        print_tool_table(results)
        print_crafted_tool_table(results)
        # A Load that opens nothing peaks at what this process held when it started it.
        floor = run_measured(tavrel + ["load", ""])["peak_mb"]
        load, reader = results["load"], results["csv-reader"]
        print(f"\nTavrel Load's peak memory is {load['peak_mb'] / reader['peak_mb']:.2f} × Python csv.reader's "
              f"({load['peak_mb']:.0f} MB ÷ {reader['peak_mb']:.0f} MB).")
        print(f"No peak reads below the {floor:.0f} MB this script holds when it starts a process "
              "(Linux counts the starter's resident set in the child's ru_maxrss).")
        check(results)
    finally:
        if arguments.keep:
            print(f"files kept in {directory}")
        else:
            shutil.rmtree(directory)


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "--child":
        CHILDREN[sys.argv[2]](*sys.argv[3:])
    else:
        main()
