#!/usr/bin/python3
"""The known-compound preference of `--sort score --prefer-known`: how much a
formula that a database holds is preferred, fitted on the development part of the
MassBank MS1 and MS/MS records and judged on the held-back part.

  /usr/bin/python3 bench/fit_known_preference.py [--build DIR] [--workers N]
                   [--ms2-limit N] [--write]

Each record runs once as its benchmark runs it (bench/massbank_ms1.py: the record's
elements, its peaks as --spectrum; bench/massbank_ms2.py: its fragments as --msms,
the golden rules), with `--sort score --exact --database hmdb`: every candidate's
Score (its share of the evidence), |error| and Known. The preference adds ln K to
the log-likelihood of every known candidate; the ranking is then redone here
exactly as the program ranks (evidence, then |error|, then the formula).

ln K is the weight of the evidence "a database holds this formula", fitted on the
development records of both sets as a likelihood ratio: how often the true
formula is known, against how often a candidate that is not the true formula is,
ln(P(known | true) / P(known | other)) - ln(P(unknown | true) / P(unknown | other)),
the difference between the terms of a known and an unknown candidate (only the
difference changes a ranking or a share). The value that would maximize the true
formula's mean log share on the same records is printed beside it: MassBank holds
reference compounds, most of them in HMDB, so that optimum says more about the
records than about a chemist's unknowns. For each part it prints top-1 and top-3 without and with
the preference, and how many records' true formula rose and how many fell. --write
writes the fitted value to compounds/known_preference.csv.
"""
import argparse
import collections
import csv
import io
import json
import math
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import end_to_end  # noqa: E402
import massbank_ms1  # noqa: E402
import massbank_ms2  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATABASE = ["--database", "hmdb", "--sort", "score", "--exact"]
GRID = [i * 0.05 for i in range(0, 161)]


def candidates_of(stdout):
    rows = list(csv.DictReader(io.StringIO(stdout)))
    return [(row["Neutral Formula"], float(row["Score"]), abs(float(row["Error (ppm)"])), int(row["Known"]) > 0)
            for row in rows]


def run(args):
    done = subprocess.run(args, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(args)}: {done.stderr.strip()}")
    return done.stdout


def ms1_record(record, cli, data, folder):
    name = record["accession"]
    spectrum = massbank_ms1.spectrum_file(record, data, folder)
    symbols = massbank_ms1.element_sets(record)["record"]
    elements = end_to_end.element_file(folder, name, [(s, 0, -1) for s in symbols])
    args = [cli, "find", "--elements", elements, "--mass", repr(record["mz"]), "--ppm", str(massbank_ms1.PPM),
            "--adduct", record["adduct"], "--jobs", "1", "--spectrum", spectrum] + DATABASE
    truth = massbank_ms1.composition(record["hill"])
    rows = candidates_of(run(args))
    return {"set": "MS1", "part": massbank_ms1.split_of(record), "rows": rows,
            "truth": next((r[0] for r in rows if massbank_ms1.composition(r[0]) == truth), None)}


def ms2_record(record, cli, folder):
    elements, peaks = massbank_ms2.prepare(record, folder)
    args = massbank_ms2.find_args(cli, record, elements) + ["--msms", peaks] + DATABASE
    rows = candidates_of(run(args))
    part = "dev" if massbank_ms2.part_of(record) == "dev" else "held"
    return {"set": "MS/MS", "part": part, "rows": rows,
            "truth": record["hill"] if any(r[0] == record["hill"] for r in rows) else None}


def ranked(rows, log_k):
    """The candidates in the program's order under the preference."""
    def evidence(row):
        return (math.log(row[1]) if row[1] > 0 else -1e300) + (log_k if row[3] else 0.0)
    return sorted(rows, key=lambda r: (-evidence(r), r[2], r[0]))


def rank_of(result, log_k):
    if result["truth"] is None:
        return None
    return next(i + 1 for i, r in enumerate(ranked(result["rows"], log_k)) if r[0] == result["truth"])


def log_share(result, log_k):
    """ln of the true formula's share of the evidence under the preference."""
    rows = result["rows"]
    lls = [(math.log(r[1]) if r[1] > 0 else -745.0) + (log_k if r[3] else 0.0) for r in rows]
    top = max(lls)
    total = sum(math.exp(ll - top) for ll in lls)
    truth = next(ll for r, ll in zip(rows, lls) if r[0] == result["truth"])
    return truth - top - math.log(total)


def figures(results, log_k):
    base = [rank_of(r, 0.0) for r in results]
    pref = [rank_of(r, log_k) for r in results]
    n = len(results)
    top = lambda ranks, k: 100.0 * sum(1 for x in ranks if x is not None and x <= k) / n  # noqa: E731
    up = sum(1 for a, b in zip(base, pref) if a is not None and b < a)
    down = sum(1 for a, b in zip(base, pref) if a is not None and b > a)
    return top(base, 1), top(pref, 1), top(base, 3), top(pref, 3), up, down


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(REPO, "build"))
    parser.add_argument("--data", default="/work/shared/massbank")
    parser.add_argument("--workers", type=int, default=6)
    parser.add_argument("--ms2-limit", type=int, default=0, help="an even sample of the MS/MS records (0: all)")
    parser.add_argument("--write", action="store_true")
    parser.add_argument("--save", help="keep every record's candidates as JSON lines in this file")
    parser.add_argument("--load", help="take the candidates from such a file instead of running the finds")
    options = parser.parse_args()
    cli = os.path.join(options.build, "cli", "morvex-cli")
    with open(os.path.join(options.data, "ms1.jsonl")) as f:
        ms1 = [json.loads(line) for line in f if line.strip()]
    ms2 = massbank_ms2.load_records("all", options.ms2_limit)
    if options.load:
        with open(options.load) as f:
            results = [json.loads(line) for line in f]
    else:
        with tempfile.TemporaryDirectory(prefix="morvex-known-fit-") as folder:
            with ThreadPoolExecutor(max_workers=options.workers) as pool:
                results = list(pool.map(lambda r: ms1_record(r, cli, options.data, folder), ms1))
                results += list(pool.map(lambda r: ms2_record(r, cli, folder), ms2))
    if options.save:
        with open(options.save, "w") as f:
            for r in results:
                f.write(json.dumps(r) + "\n")
    dev = [r for r in results if r["part"] == "dev" and r["truth"] is not None]
    true_known = sum(1 for r in dev if next(x[3] for x in r["rows"] if x[0] == r["truth"]))
    others = [x for r in dev for x in r["rows"] if x[0] != r["truth"]]
    other_known = sum(1 for x in others if x[3])
    p_true, p_other = true_known / len(dev), other_known / len(others)
    best = math.log(p_true / p_other) - math.log((1 - p_true) / (1 - p_other))
    sharpest = max(GRID, key=lambda k: sum(log_share(r, k) for r in dev))
    print(f"fitted on {len(dev)} development records whose true formula was found: the true formula is known in "
          f"{100 * p_true:.1f} %, another candidate in {100 * p_other:.2f} % ({len(others)} candidates); "
          f"ln K = {best:.2f} (K = {math.exp(best):.1f}); the largest mean log share would be at ln K = {sharpest:.2f}")
    print(f"{'set':<6} {'part':<5} {'records':>7} {'top-1 without':>13} {'with':>6} {'top-3 without':>13} {'with':>6} "
          f"{'rose':>5} {'fell':>5}")
    for name in ("MS1", "MS/MS"):
        for part in ("dev", "held"):
            group = [r for r in results if r["set"] == name and r["part"] == part]
            if not group:
                continue
            t1, p1, t3, p3, up, down = figures(group, best)
            print(f"{name:<6} {part:<5} {len(group):>7} {t1:>12.1f}% {p1:>5.1f}% {t3:>12.1f}% {p3:>5.1f}% "
                  f"{up:>5} {down:>5}")
    if options.write:
        path = os.path.join(REPO, "compounds", "known_preference.csv")
        with open(path, "w") as f:
            f.write("# The known-compound preference of --prefer-known: ln K added to the log-likelihood of\n"
                    "# every candidate a database holds. Written by bench/fit_known_preference.py: the\n"
                    "# likelihood ratio of being known, the true formula against the other candidates,\n"
                    "# on the development records of ../shared/massbank (MS1 and MS/MS, HMDB 4.0 of\n"
                    "# openms-common); the held-back records are not used.\n")
            f.write("log_odds,records\n")
            f.write(f"{best:.2f},{len(dev)}\n")
        print(f"wrote {path}")


if __name__ == "__main__":
    main()
