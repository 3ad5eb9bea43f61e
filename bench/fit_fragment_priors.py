#!/usr/bin/python3
"""Fits the fragment priors (fragments/fragment_priors.tsv) on the development labs.

    bench/fit_fragment_priors.py [--build build] [--rounds 3] [--decoys 25] [--workers N]
                                 [--out fragments/fragment_priors.tsv]

Every term of a fragmentation tree's score is a log-odds: how much more often a
feature is seen in the tree of a record's true formula than in the trees of the
wrong candidates of the same precursor (the other formulas `morvex-cli find`
gives for the record's precursor m/z, 5 ppm, --rules golden --only-plausible,
the --decoys nearest in m/z error). Over the MassBank MS/MS records of the
development labs only (DEV_LABS of bench/massbank_ms2.py), it counts

  - each loss formula seen at least MIN_LOSS_COUNT times in true trees (its own
    log-odds), and for the other losses their mass and ring-and-double-bond bins;
  - each fragment's ring-and-double-bond equivalent, heteroatom-to-carbon ratio
    and electron parity;
  - per relative-intensity bin, how often a peak is explained at all (the
    log-odds of explained minus that of unexplained, so that a peak left out of
    the tree adds nothing);
  - the spread of true fragments' m/z errors (their root mean square).

Counts get one pseudo-count per bin. The trees are built by the program's own
tree builder (bench/fragment_trees) with the priors of the round before: the
first round starts from the mass error alone, each later one refits on the
trees the last one built.
"""
import argparse
import collections
import csv
import io
import math
import multiprocessing
import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import massbank_ms2 as mb  # noqa: E402

MIN_LOSS_COUNT = 10
LOSS_MASS_BINS = [0, 10, 20, 30, 40, 50, 60, 80, 100, 125, 150, 200, 300, 500]
LOSS_RDBE_BINS = [-1, -0.5, 0, 0.5, 1, 1.5, 2, 3, 4, 6]
FRAGMENT_RDBE_BINS = [-0.5, 0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6, 7, 8, 10, 12, 15]
HETERO_BINS = [0, 0.05, 0.1, 0.2, 0.3, 0.5, 0.75, 1, 1.5, 2, 3, 100]
RADICAL_BINS = [0, 1]
INTENSITY_BINS = [0, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 0.9]
SETTINGS = [("fragment_ppm", 10), ("fragment_absolute", 0.002), ("max_peaks", 40)]


def candidates(job):
    record, options = job
    elements, peaks = mb.prepare(record, options["workdir"])
    out, _ = mb.timed(mb.find_args(options["cli"], record, elements) + ["--sort", "abs-error"])
    formulas = mb.ranked_formulas(out)
    if record["hill"] not in formulas:
        return None
    decoys = [f for f in formulas if f != record["hill"]][:options["decoys"]]
    return record["accession"], record["adduct"], peaks, record["hill"], decoys


def features(job):
    (accession, adduct, peaks, truth, decoys), tool, priors = job
    jobs = "compound %s %s %s\n" % (accession, adduct, peaks)
    jobs += "".join("candidate %s\n" % f for f in [truth] + decoys)
    out, _ = mb.timed([tool, "--features", "--priors", priors], jobs)
    nodes = {True: [], False: []}
    peaks_seen = {True: [], False: []}
    for line in out.splitlines():
        f = line.split("\t")
        is_true = f[2] == truth
        if f[0] == "node":
            nodes[is_true].append((f[4], float(f[5]), float(f[6]), float(f[7]), float(f[8]), float(f[9]),
                                   float(f[10]), float(f[11])))
        elif f[0] == "peak":
            peaks_seen[is_true].append((float(f[3]), f[4] == "1"))
    return nodes, peaks_seen


def bin_index(bins, x):
    i = 0
    while i + 1 < len(bins) and x >= bins[i + 1]:
        i += 1
    return i


def log_odds_table(bins, true_values, decoy_values, offset=0.0):
    t = collections.Counter(bin_index(bins, x) for x in true_values)
    d = collections.Counter(bin_index(bins, x) for x in decoy_values)
    nt, nd, k = len(true_values), len(decoy_values), len(bins)
    return [(bins[i], offset + math.log((t[i] + 1) / (nt + k)) - math.log((d[i] + 1) / (nd + k))) for i in range(k)]


def fit(nodes, peaks_seen):
    true_nodes, decoy_nodes = nodes[True], nodes[False]
    # The root mean square rather than a median: the labs' instruments differ
    # (QTOF fragments are off by 2-3 ppm, recalibrated Orbitrap ones by under 1),
    # and one spread serves both.
    errors = [n[7] for n in true_nodes]
    sigma = math.sqrt(sum(e * e for e in errors) / len(errors)) if errors else 3.0
    loss_t = collections.Counter(n[0] for n in true_nodes)
    loss_d = collections.Counter(n[0] for n in decoy_nodes)
    nt, nd = len(true_nodes), len(decoy_nodes)
    common = {loss: math.log((c + 1) / (nt + 1)) - math.log((loss_d[loss] + 1) / (nd + 1))
              for loss, c in loss_t.items() if c >= MIN_LOSS_COUNT}
    rare_t = [n for n in true_nodes if n[0] not in common]
    rare_d = [n for n in decoy_nodes if n[0] not in common]
    # The share of losses that are no common one, in either kind of tree, goes
    # into the mass table: a rare loss's term is both tables' sum.
    rare_offset = math.log((len(rare_t) + 1) / (nt + 1)) - math.log((len(rare_d) + 1) / (nd + 1))
    tables = {
        "loss_mass": log_odds_table(LOSS_MASS_BINS, [n[1] for n in rare_t], [n[1] for n in rare_d], rare_offset),
        "loss_rdbe": log_odds_table(LOSS_RDBE_BINS, [n[2] for n in rare_t], [n[2] for n in rare_d]),
        "fragment_rdbe": log_odds_table(FRAGMENT_RDBE_BINS, [n[3] for n in true_nodes], [n[3] for n in decoy_nodes]),
        "fragment_hetero": log_odds_table(HETERO_BINS, [n[4] for n in true_nodes], [n[4] for n in decoy_nodes]),
        "fragment_radical": log_odds_table(RADICAL_BINS, [n[5] for n in true_nodes], [n[5] for n in decoy_nodes]),
    }
    intensity = []
    for i, low in enumerate(INTENSITY_BINS):
        rates = []
        for kind in (True, False):
            inside = [e for rel, e in peaks_seen[kind] if bin_index(INTENSITY_BINS, rel) == i]
            rates.append(((sum(inside) + 1) / (len(inside) + 2)))
        (rt, rd) = rates
        intensity.append((low, math.log(rt / rd) - math.log((1 - rt) / (1 - rd))))
    tables["intensity"] = intensity
    return sigma, common, tables, (nt, nd, len(loss_t))


def kept_tree_weight(path):
    """The tree_weight lines (and their comment) of the file written before (bench/fit_tree_weight.py
    fits it on trees of these priors: run it again after a new fit)."""
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [line for line in f if "tree_weight" in line]


def write(path, sigma, common, tables, counts, records, rounds, decoys):
    kept = kept_tree_weight(path)
    with open(path, "w") as f:
        f.write("# Fragment priors of the fragmentation tree's score: log-odds of a feature in the tree of\n"
                "# the true formula against the trees of wrong candidates of the same precursor.\n"
                "# Source: MassBank MS/MS records (MassBank-data 2025.05.1, open licences) of the\n"
                "# development labs only: %s;\n"
                "# %d records whose true formula is a candidate; the other labs are held out.\n"
                "# Fitted by bench/fit_fragment_priors.py --rounds %d --decoys %d, each round on trees\n"
                "# built with the priors of the round before, on %d true-tree and %d wrong-tree nodes; %d loss formulas\n"
                "# seen, those seen %d times or more in true trees listed as common losses.\n"
                "# fragment_ppm, fragment_absolute and max_peaks are set, not fitted: the window\n"
                "# of the records' instruments (QTOF, Orbitrap) and a cap that keeps a tree cheap.\n"
                % (", ".join(sorted(mb.DEV_LABS)), records, rounds, decoys, counts[0], counts[1], counts[2],
                   MIN_LOSS_COUNT))
        f.writelines(kept)
        for name, value in SETTINGS:
            f.write("setting %s %r\n" % (name, value))
        f.write("setting mass_sigma_ppm %.4f\n" % sigma)
        for loss, value in sorted(common.items(), key=lambda kv: -kv[1]):
            f.write("loss %s %.4f\n" % (loss, value))
        for name, rows in tables.items():
            for low, value in rows:
                f.write("bin %s %r %.4f\n" % (name, low, value))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(mb.REPO, "build"))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--decoys", type=int, default=25)
    parser.add_argument("--workers", type=int, default=max(1, (os.cpu_count() or 2) - 2))
    parser.add_argument("--out", default=os.path.join(mb.REPO, "fragments", "fragment_priors.tsv"))
    args = parser.parse_args()
    records = mb.load_records("dev")
    # The spread of the precursor m/z the records state, for the benchmark's
    # tool scorer.
    ppm = sorted(abs(r["ppm"]) for r in records)
    print("precursor m/z error of the development records: sigma %.2f ppm" % (1.4826 * ppm[len(ppm) // 2]))
    tool = os.path.join(args.build, "bench", "fragment_trees")
    with tempfile.TemporaryDirectory(prefix="fit_priors_") as workdir, multiprocessing.Pool(args.workers) as pool:
        options = {"cli": os.path.join(args.build, "cli", "morvex-cli"), "workdir": workdir, "decoys": args.decoys}
        jobs = [c for c in pool.map(candidates, [(r, options) for r in records], chunksize=8) if c]
        priors = os.path.join(workdir, "round.tsv")
        with open(priors, "w") as f:
            for name, value in SETTINGS:
                f.write("setting %s %r\n" % (name, value))
            f.write("setting mass_sigma_ppm 3\n")
        for round_ in range(1, args.rounds + 1):
            nodes = {True: [], False: []}
            peaks_seen = {True: [], False: []}
            for n, p in pool.map(features, [(j, tool, priors) for j in jobs], chunksize=8):
                for kind in (True, False):
                    nodes[kind] += n[kind]
                    peaks_seen[kind] += p[kind]
            sigma, common, tables, counts = fit(nodes, peaks_seen)
            print("round %d: %d true nodes, %d wrong nodes, sigma %.2f ppm, %d common losses" % (
                round_, counts[0], counts[1], sigma, len(common)))
            write(priors, sigma, common, tables, counts, len(jobs), round_, args.decoys)
        write(args.out, sigma, common, tables, counts, len(jobs), args.rounds, args.decoys)
    print("wrote", args.out)


if __name__ == "__main__":
    sys.exit(main())
