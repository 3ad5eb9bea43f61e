#!/usr/bin/python3
"""MS/MS evidence on real spectra: MassBank MS/MS records of known compounds.

    bench/massbank_ms2.py [--build build] [--part dev|held-out|all] [--workers N]
                          [--scorer tool|cli] [--priors FILE] [--precursor-sigma PPM]
                          [--limit N] [--slowest 10] [--json FILE]

For each record of ../shared/massbank/ms2.jsonl it searches the precursor m/z as
the record's precursor type, 5 ppm, C H N O P S plus the halogens of the record's
formula, `--rules golden --only-plausible`, and reports where the true formula
ranks:

  mass only   `--sort abs-error`, the ranking by the m/z error alone
  MS/MS       with the record's fragment peaks: each candidate's tree score
              from bench/fragment_trees, weighted, added to the m/z error's
              log-likelihood (--scorer tool, the default; the weight and the
              spread are chosen on the development labs), or the program's own
              `--msms PEAKS --sort score` (--scorer cli), the tree's log-odds
              times the priors' tree_weight in find's combined score, the m/z error weighed with
              --mass-accuracy set to the development records' spread

as top-1 and top-3 per precursor mass range, and the processor time per
compound. Records run side by side on --workers processes, each pinned to one
core; a compound's time is the processor time of its own search and scoring on
that core (the record's `morvex-cli find` runs with --jobs 1).

The split holds out whole labs, so that the held-out figure is that of labs the
priors never saw (bench/fit_fragment_priors.py fits on the development labs
only): DEV_LABS and HELD_OUT_LABS below.
"""
import argparse
import collections
import csv
import io
import json
import math
import multiprocessing
import os
import re
import resource
import subprocess
import sys
import tempfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# ../shared/massbank beside the repository, or beside the folder of clones it sits in.
MASSBANK = next((d for d in (os.path.join(os.path.dirname(REPO), "shared", "massbank"),
                             os.path.join(os.path.dirname(os.path.dirname(REPO)), "shared", "massbank"))
                 if os.path.isdir(d)), os.path.join(os.path.dirname(REPO), "shared", "massbank"))

# The split, by contributor (the lab). Eawag's two folders are one lab and stay
# together. The development labs hold 3,282 records (QTOF, Q-Orbitrap and
# LTQ-Orbitrap), the held-out labs 1,788 of the same three kinds of instrument.
DEV_LABS = frozenset({"Eawag", "Eawag_Additional_Specs", "Athens_Univ", "HBM4EU", "NaToxAq", "KWR",
                      "Env_Anal_Chem_U_Tuebingen", "CPU", "UvA_IBED"})
HELD_OUT_LABS = frozenset({"LCSB", "UFZ", "Antwerp_Univ", "MSSJ", "NILU", "IPB_Halle"})

PPM = 5.0
# name, valence, exact mass: the catalogue's values
ELEMENTS = {
    "C": ("Carbon", 4, 12.0), "H": ("Hydrogen", 1, 1.00782504), "N": ("Nitrogen", 3, 14.003074),
    "O": ("Oxygen", 2, 15.994915), "P": ("Phosphorus", 3, 30.9737634), "S": ("Sulphur", 2, 31.972074),
    "F": ("Fluorine", 1, 18.998405), "Cl": ("Chlorine", 1, 34.968849182), "Br": ("Bromine", 1, 78.918334961),
    "I": ("Iodine", 1, 126.904472351),
}
HALOGENS = ("F", "Cl", "Br", "I")
RANGES = [("< 300 Da", 0, 300), ("300-600 Da", 300, 600), ("600-1000 Da", 600, 1000), (">= 1000 Da", 1000, 1e9)]


def part_of(record):
    return "dev" if record["contributor"] in DEV_LABS else "held-out"


def load_records(part, limit=0):
    records = []
    with open(os.path.join(MASSBANK, "ms2.jsonl")) as f:
        for line in f:
            r = json.loads(line)
            if part == "all" or part_of(r) == part:
                records.append(r)
    if limit:
        # An even sample over the file, so that every lab stays in it.
        step = max(1, len(records) // limit)
        records = records[::step][:limit]
    return records


def record_peaks(path):
    """The (m/z, intensity) lines of a record's PK$PEAK block."""
    peaks = []
    inside = False
    with open(path, errors="replace") as f:
        for line in f:
            if line.startswith("PK$PEAK:"):
                inside = True
                continue
            if inside:
                if line.startswith("//") or not line.startswith(" "):
                    break
                fields = line.split()
                peaks.append((float(fields[0]), float(fields[1])))
    return peaks


def element_set(hill):
    symbols = set(re.findall(r"[A-Z][a-z]?", hill))
    chosen = ["C", "H", "N", "O", "P", "S"] + [h for h in HALOGENS if h in symbols]
    return "".join("%s,%d,%r,0,-1\n" % (ELEMENTS[s][0], ELEMENTS[s][1], ELEMENTS[s][2]) for s in chosen)


def prepare(record, workdir):
    """The record's element set and peak list as files, in a folder of its own."""
    folder = os.path.join(workdir, record["accession"])
    os.makedirs(folder, exist_ok=True)
    elements = os.path.join(folder, "set.csv")
    peaks = os.path.join(folder, "peaks.txt")
    with open(elements, "w") as f:
        f.write(element_set(record["hill"]))
    with open(peaks, "w") as f:
        for mz, intensity in record_peaks(os.path.join(MASSBANK, "ms2", record["path"])):
            f.write("%r %r\n" % (mz, intensity))
    return elements, peaks


def timed(args, stdin=None):
    """Runs args; returns its stdout and the processor time it took."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    done = subprocess.run(args, input=stdin, capture_output=True, text=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if done.returncode != 0:
        raise RuntimeError("%s: %s" % (" ".join(args), done.stderr.strip()))
    return done.stdout, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def find_args(cli, record, elements):
    return [cli, "find", "--elements", elements, "--mass", repr(record["precursor_mz"]), "--adduct", record["adduct"],
            "--ppm", str(PPM), "--rules", "golden", "--only-plausible", "--jobs", "1"]


def ranked_formulas(text):
    return [row["Neutral Formula"] for row in csv.DictReader(io.StringIO(text))]


def rank_of(formulas, truth):
    return formulas.index(truth) + 1 if truth in formulas else None


def dev_precursor_spread():
    """The spread of the development records' stated precursor m/z about the
    theoretical one: 1.4826 times the median |error|, in ppm."""
    errors = sorted(abs(r["ppm"]) for r in load_records("dev"))
    return 1.4826 * errors[len(errors) // 2]


def tool_ranking(tool, priors, record, peaks, rows, sigma, weight):
    jobs = "compound %s %s %s\n" % (record["accession"], record["adduct"], peaks)
    jobs += "".join("candidate %s\n" % row["Neutral Formula"] for row in rows)
    args = [tool] + (["--priors", priors] if priors else [])
    out, seconds = timed(args, jobs)
    tree = {}
    for line in out.splitlines():
        f = line.split("\t")
        if f[0] == "score":
            tree[f[2]] = float(f[3])
    scored = []
    for index, row in enumerate(rows):
        error = float(row["Error (ppm)"])
        total = weight * tree.get(row["Neutral Formula"], 0.0) - 0.5 * (error / sigma) ** 2
        scored.append((-total, abs(error), index, row["Neutral Formula"]))
    scored.sort()
    return [s[3] for s in scored], seconds


def evaluate(job):
    record, options = job
    elements, peaks = prepare(record, options["workdir"])
    args = find_args(options["cli"], record, elements)
    out, mass_seconds = timed(args + ["--sort", "abs-error"])
    rows = list(csv.DictReader(io.StringIO(out)))
    mass_only = [row["Neutral Formula"] for row in rows]
    if options["scorer"] == "cli":
        out, msms_seconds = timed(args + ["--msms", peaks, "--sort", "score",
                                          "--mass-accuracy", repr(options["accuracy"])])
        msms = ranked_formulas(out)
    else:
        msms, tree_seconds = tool_ranking(options["tool"], options["priors"], record, peaks, rows, options["sigma"],
                                          options["weight"])
        msms_seconds = mass_seconds + tree_seconds
    return {
        "accession": record["accession"], "part": part_of(record), "mz": record["precursor_mz"],
        "formula": record["hill"], "candidates": len(mass_only),
        "mass_rank": rank_of(mass_only, record["hill"]), "msms_rank": rank_of(msms, record["hill"]),
        "seconds": msms_seconds, "peaks": len(record_peaks(os.path.join(MASSBANK, "ms2", record["path"]))),
    }


def pin(queue):
    core = queue.get()
    try:
        os.sched_setaffinity(0, {core})
    except OSError:
        pass


def run_all(records, options, workers, work=None):
    """work(job) for each record on `workers` pinned processes; evaluate by default."""
    cores = sorted(os.sched_getaffinity(0))
    queue = multiprocessing.Manager().Queue()
    for i in range(workers):
        queue.put(cores[i % len(cores)])
    with multiprocessing.Pool(workers, initializer=pin, initargs=(queue,)) as pool:
        return list(pool.imap_unordered(work or evaluate, [(r, options) for r in records], chunksize=4))


def percent(n, d):
    return "%5.1f %%" % (100.0 * n / d) if d else "    -  "


def report(results, slowest):
    for part in ("dev", "held-out"):
        mine = [r for r in results if r["part"] == part]
        if not mine:
            continue
        print("\n%s: %d records" % (part, len(mine)))
        print("| precursor m/z | records | candidates (median) | mass only top-1 | top-3 | MS/MS top-1 | top-3 |")
        print("|---|---|---|---|---|---|---|")
        for name, low, high in [("all", 0, 1e9)] + RANGES:
            rows = [r for r in mine if low <= r["mz"] < high]
            if not rows:
                continue
            median = sorted(r["candidates"] for r in rows)[len(rows) // 2]
            def top(key, k):
                return sum(1 for r in rows if r[key] is not None and r[key] <= k)
            print("| %s | %d | %d | %s | %s | %s | %s |" % (
                name, len(rows), median, percent(top("mass_rank", 1), len(rows)), percent(top("mass_rank", 3), len(rows)),
                percent(top("msms_rank", 1), len(rows)), percent(top("msms_rank", 3), len(rows))))
        missing = sum(1 for r in mine if r["mass_rank"] is None)
        print("true formula not among the candidates: %d" % missing)
        times = sorted(r["seconds"] for r in mine)
        within = sum(1 for t in times if t <= 2.0)
        print("processor time per compound (search and MS/MS scoring, one core): median %.3f s, 95th percentile %.3f s, "
              "max %.3f s; within 2 s: %s" % (times[len(times) // 2], times[min(len(times) - 1, int(0.95 * len(times)))],
                                             times[-1], percent(within, len(times))))
    if slowest:
        print("\nslowest compounds:")
        for r in sorted(results, key=lambda r: -r["seconds"])[:slowest]:
            print("  %.3f s  %s  %s  m/z %.4f  %d candidates  %d peaks" % (
                r["seconds"], r["accession"], r["formula"], r["mz"], r["candidates"], r["peaks"]))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(REPO, "build"))
    parser.add_argument("--part", default="all", choices=("dev", "held-out", "all"))
    parser.add_argument("--workers", type=int, default=max(1, (os.cpu_count() or 2) - 2))
    parser.add_argument("--scorer", default="tool", choices=("cli", "tool"))
    parser.add_argument("--priors", default="", help="a priors file for --scorer tool (default: the built-in one)")
    # The tool scorer's two numbers were chosen on the development labs alone, by a
    # grid over weights 1, 0.5, 0.25, 0.1, 0.04, 0.02, 0.01 at 0.5 ppm (only
    # weight * sigma^2 matters): 0.02 ranked best there (87.8 % top-1). The
    # records state their precursor m/z to about 0.1 ppm, so the m/z error
    # weighs far more here than with a measured precursor.
    parser.add_argument("--precursor-sigma", type=float, default=0.5,
                        help="--scorer tool: the spread (ppm) of the m/z error's normal law added to the tree's score")
    parser.add_argument("--mass-accuracy", type=float, default=0.0,
                        help="--scorer cli: the precursor m/z's spread (ppm) find weighs the error by; default: that "
                             "of the development records' stated precursor m/z (about 0.13 ppm)")
    parser.add_argument("--tree-weight", type=float, default=0.02, help="--scorer tool: the tree score's weight")
    parser.add_argument("--limit", type=int, default=0, help="an even sample of this many records")
    parser.add_argument("--slowest", type=int, default=10)
    parser.add_argument("--json", default="", help="write every record's result here")
    args = parser.parse_args()
    records = load_records(args.part, args.limit)
    accuracy = args.mass_accuracy or dev_precursor_spread()
    with tempfile.TemporaryDirectory(prefix="massbank_ms2_") as workdir:
        options = {"cli": os.path.join(args.build, "cli", "morvex-cli"),
                   "tool": os.path.join(args.build, "bench", "fragment_trees"),
                   "priors": args.priors, "scorer": args.scorer, "sigma": args.precursor_sigma, "accuracy": accuracy,
                   "weight": args.tree_weight, "workdir": workdir}
        results = run_all(records, options, args.workers)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f)
    report(results, args.slowest)


if __name__ == "__main__":
    sys.exit(main())
