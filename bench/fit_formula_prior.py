#!/usr/bin/python3
"""Fits the formula prior of `--sort score`: how much more often a real compound's
formula has each shape than the candidates a search lists beside it, and how much
that weighs against the other evidence; writes chemistry/formula_prior.csv.

  /usr/bin/python3 bench/fit_formula_prior.py [--build DIR] [--data DIR] [--workers N]
                   [--hmdb FILE] [--write]

The shape of a neutral formula is a few ratios to its carbon count (at least 1):
H/C, N/C, O/C, P/C, S/C, Cl/C and Br/C, each cut into bins (a bin of its own for
none of that element). For each ratio and bin the table holds
  ln(P(bin | a real compound) / P(bin | a candidate))
with the real compounds the Human Metabolome Database's formulas (HMDB 4.0 of
Debian's openms-common, HMDBMappingFile.tsv) and the candidates every formula but
the true one that `morvex-cli find` lists for the development records of the
MassBank MS1 set (bench/massbank_ms1.py's split; the held-back records are never
read) with C H N O P S Cl Br for every record, each count with half a
pseudo-count. Only that choice: with the record's own elements a candidate holds
chlorine only where the true formula does, which would make chlorine look
likely. F and I are left out for the same reason (the wide set holds them only
where the record's formula does). A
formula's prior is `weight` times the sum over its ratios: the ratios are not
independent (H/C and O/C go together), so their sum overstates the evidence, and
the weight that puts the true formula first most often on the same development
records, with the rest of the evidence as `--sort score --spectrum --instrument`
weighs it (the record's instrument; the ln of each candidate's Score, re-ranked
here), scales it down.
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
import end_to_end  # noqa: E402  (the element files)
import massbank_ms1  # noqa: E402  (the split, the records' peaks, elements and ions)

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HMDB = "/usr/share/openms/CHEMISTRY/HMDBMappingFile.tsv"
# The upper edge of each bin of each ratio; 0 is the bin of none, a ratio above
# the last edge falls in the last bin.
EDGES = {
    "H": [0, 0.5, 0.8, 1.0, 1.2, 1.4, 1.6, 1.8, 2.0, 2.2, 2.5, 3.0, 4.0],
    "N": [0, 0.05, 0.1, 0.15, 0.2, 0.3, 0.4, 0.6, 0.8, 1.0, 1.5, 2.5],
    "O": [0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.8, 1.0, 1.2, 1.5, 2.0, 3.0],
    "P": [0, 0.05, 0.1, 0.2, 0.3, 0.5, 1.0, 2.0],
    "S": [0, 0.05, 0.1, 0.2, 0.3, 0.5, 1.0, 2.0],
    "Cl": [0, 0.1, 0.2, 0.3, 0.5, 1.0, 2.0],
    "Br": [0, 0.1, 0.2, 0.3, 0.5, 1.0, 2.0],
}
PSEUDO = 0.5
WEIGHTS = [i * 0.05 for i in range(0, 41)]
ZERO_SCORE = 1e-5  # a printed Score of 0.0000: below 0.00005


def bin_of(symbol, counts):
    ratio = counts.get(symbol, 0) / max(counts.get("C", 0), 1)
    edges = EDGES[symbol]
    for i, upper in enumerate(edges):
        if ratio <= upper:
            return i
    return len(edges) - 1


def hmdb_formulas(path):
    formulas = []
    with open(path) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) >= 2 and fields[0][:1].isdigit() and fields[1]:
                formulas.append(massbank_ms1.composition(fields[1]))
    return formulas


def histogram(formulas):
    counts = {s: collections.Counter() for s in EDGES}
    for c in formulas:
        for s in EDGES:
            counts[s][bin_of(s, c)] += 1
    return counts


def prior_switch(cli):
    """--formula-prior off where the program has it: the evidence without the prior."""
    text = subprocess.run([cli, "help", "find"], capture_output=True, text=True).stdout
    return ["--formula-prior", "off"] if "--formula-prior" in text else []


def candidates_of(record, cli, data, folder, switch):
    """Per element choice: each candidate of --sort score --spectrum --instrument, without the prior."""
    name = record["accession"]
    spectrum = massbank_ms1.spectrum_file(record, data, folder)
    out = []
    for choice, symbols in massbank_ms1.element_sets(record).items():
        elements = end_to_end.element_file(folder, f"{name}-{choice}", [(s, 0, -1) for s in symbols])
        base = ["--elements", elements, "--mass", repr(record["mz"]), "--ppm", str(massbank_ms1.PPM),
                "--adduct", record["adduct"], "--jobs", "1"] + switch
        scored = ["--spectrum", spectrum, "--sort", "score",
                  "--instrument", massbank_ms1.INSTRUMENT_PRESET[record["instrument_type"]]]
        rows = massbank_ms1.run_find(cli, base + scored)
        out.append((choice, [(massbank_ms1.composition(r["Neutral Formula"]), float(r["Score"]),
                              abs(float(r["Error (ppm)"])), r["Neutral Formula"]) for r in rows]))
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(REPO, "build"))
    parser.add_argument("--data", default=os.path.join(REPO, "..", "shared", "massbank"))
    parser.add_argument("--hmdb", default=HMDB)
    parser.add_argument("--workers", type=int, default=4)
    parser.add_argument("--write", action="store_true", help="write chemistry/formula_prior.csv")
    options = parser.parse_args()
    data = os.path.abspath(options.data)
    if not os.path.isdir(data) and os.path.isdir("/work/shared/massbank"):
        data = "/work/shared/massbank"
    cli = os.path.join(options.build, "cli", "morvex-cli")
    with open(os.path.join(data, "ms1.jsonl")) as f:
        records = [json.loads(line) for line in f if line.strip()]
    dev = [r for r in records if massbank_ms1.split_of(r) == "dev"]
    real = hmdb_formulas(options.hmdb)
    with tempfile.TemporaryDirectory(prefix="morvex-prior-") as folder:
        with ThreadPoolExecutor(max_workers=options.workers) as pool:
            switch = prior_switch(cli)
            found = list(pool.map(lambda r: candidates_of(r, cli, data, folder, switch), dev))
    others = []
    for record, runs in zip(dev, found):
        truth = massbank_ms1.composition(record["hill"])
        for choice, rows in runs:
            if choice == "wide":
                others += [c for c, _, _, _ in rows if c != truth]
    real_hist, cand_hist = histogram(real), histogram(others)
    table = {}
    for s, edges in EDGES.items():
        nr, nc = len(real) + PSEUDO * len(edges), len(others) + PSEUDO * len(edges)
        table[s] = [math.log((real_hist[s][i] + PSEUDO) / nr) - math.log((cand_hist[s][i] + PSEUDO) / nc)
                    for i in range(len(edges))]

    def prior(c):
        return sum(table[s][bin_of(s, c)] for s in EDGES)

    def ranks(weight):
        firsts = collections.Counter()
        totals = collections.Counter()
        for record, runs in zip(dev, found):
            truth = massbank_ms1.composition(record["hill"])
            for choice, rows in runs:
                totals[choice] += 1
                if not rows:
                    continue
                ranked = sorted(rows, key=lambda r: (-(math.log(max(r[1], ZERO_SCORE)) + weight * prior(r[0])), r[2], r[3]))
                firsts[choice] += ranked[0][0] == truth
        return {choice: 100.0 * firsts[choice] / totals[choice] for choice in totals}

    results = [(w, ranks(w)) for w in WEIGHTS]
    best_weight, best = max(results, key=lambda wr: (sum(wr[1].values()), -wr[0]))
    print(f"{len(real)} HMDB formulas, {len(others)} candidates of {len(dev)} development records")
    for w, r in results:
        mark = " <-" if w == best_weight else ""
        print(f"  weight {w:4.2f}: top-1 record {r['record']:5.1f} %, wide {r['wide']:5.1f} %{mark}")
    if options.write:
        path = os.path.join(REPO, "chemistry", "formula_prior.csv")
        with open(path, "w") as f:
            f.write("# The formula prior of --sort score: ln(P(bin | real compound) / P(bin | candidate)) of each\n"
                    "# ratio to the carbon count (upper: the bin's upper edge, 0 the bin of none; above the\n"
                    "# last edge, the last bin), times weight. Written by bench/fit_formula_prior.py from the\n"
                    f"# {len(real)} formulas of HMDB 4.0 (openms-common) against the {len(others)} candidates of the\n"
                    "# development part of the MassBank MS1 records in ../shared/massbank; the weight is the\n"
                    "# one that puts the true formula first most often on those records.\n")
            f.write(f"weight,{best_weight:.2f}\n")
            f.write("element,upper,log_ratio\n")
            for s, edges in EDGES.items():
                for upper, value in zip(edges, table[s]):
                    f.write(f"{s},{upper:g},{value:.4f}\n")
        print(f"wrote {path}")


if __name__ == "__main__":
    main()
