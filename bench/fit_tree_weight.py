#!/usr/bin/python3
"""Fits the weight of the fragmentation tree's log-odds in find's combined score.

    bench/fit_tree_weight.py [--build build] [--workers 4] [--cache FILE]
                             [--mass-accuracy PPM] [--write fragments/fragment_priors.tsv]

A tree's score sums the log-odds of each explained peak as if the peaks were
independent evidence; they are not (a fragment and its own fragments tell much
the same), so the sum claims more than it knows, and beside the m/z error's
log-likelihood it decides alone. The weight w in

    ln L(candidate) = w * tree score - 0.5 * (m/z error / mass accuracy)^2

is fitted for each precursor m/z range of WEIGHT_BINS (a heavy precursor has
more peaks and more subformulas, and its tree claims the more) by maximum likelihood of the true formula among each record's
candidates (a conditional logit: P(true) = exp(ln L(true)) / sum exp(ln L)),
on the MassBank MS/MS records of the development labs only (DEV_LABS of
bench/massbank_ms2.py).

The records state their precursor m/z to about 0.13 ppm, far closer than a
measured one, with a few far off: a normal law of that spread is no model of
their errors, and a fit on them would weigh the tree by those few. So the fit
gives each record the m/z error of a measurement: --draws shifts of its
precursor m/z drawn from a normal law of the instrument's default mass
accuracy (chemistry/instrument_presets.csv, 3.06 ppm), each moving every
candidate's error by as much (the candidates stay those of the stated m/z),
and weighs the errors with that accuracy, as find does by default. Each record's candidates, their m/z
errors and tree scores come from the program itself (`morvex-cli find ...
--msms PEAKS --sort score`, its Error (ppm) and MS/MS Score columns), so the
weight belongs to the trees the program builds with fragments/fragment_priors.tsv.

It prints top-1 and top-3 per precursor mass range, for the development and the
held-out labs, mass only, with the tree at weight 1 and at the fitted weights:
on the records as stated, weighed at their own spread and at the default
accuracy, and on the records with drawn errors (another seed than the fit's). --write sets the
`bin tree_weight` lines of the priors file.
"""
import argparse
import csv
import io
import json
import math
import os
import random
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import massbank_ms2 as mb  # noqa: E402

# The lower edges of the precursor m/z ranges with a weight of their own: above
# 600 the development labs have too few records (124) to cut further.
WEIGHT_BINS = [0, 300, 600]


def weight_at(weights, mz):
    """The weight of the bin of precursor m/z `mz`; `weights` a number or one per bin."""
    if not isinstance(weights, list):
        return weights
    return weights[max(i for i, low in enumerate(WEIGHT_BINS) if mz >= low or i == 0)]


def collect(job):
    record, options = job
    elements, peaks = mb.prepare(record, options["workdir"])
    out, seconds = mb.timed(mb.find_args(options["cli"], record, elements) + ["--msms", peaks, "--sort", "score"])
    rows = [(row["Neutral Formula"], float(row["Error (ppm)"]), float(row["MS/MS Score"]))
            for row in csv.DictReader(io.StringIO(out))]
    return {"accession": record["accession"], "part": mb.part_of(record), "mz": record["precursor_mz"],
            "truth": record["hill"], "candidates": rows, "seconds": seconds}


def default_mass_accuracy():
    with open(os.path.join(mb.REPO, "chemistry", "instrument_presets.csv")) as f:
        for row in csv.reader(f):
            if row and row[0] == "default":
                return float(row[3])
    raise SystemExit("no default row in chemistry/instrument_presets.csv")


def log_likelihoods(record, weights, sigma):
    shift = record.get("shift", 0.0)
    weight = weight_at(weights, record["mz"])
    return [weight * tree - 0.5 * ((error + shift) / sigma) ** 2 for _, error, tree in record["candidates"]]


def with_errors(records, sigma, draws, seed):
    """Each record `draws` times, its precursor m/z off by a normal error of `sigma` ppm."""
    rng = random.Random(seed)
    return [dict(record, shift=rng.gauss(0.0, sigma)) for record in records for _ in range(draws)]


def rank(record, weight, sigma):
    """Rank of the true formula (None when it is no candidate); ties go against it.
    Weight 0: by the size of the m/z error alone."""
    lls = log_likelihoods(record, weight, sigma)
    truth = [i for i, (f, _, _) in enumerate(record["candidates"]) if f == record["truth"]]
    if not truth:
        return None
    mine = lls[truth[0]]
    return 1 + sum(1 for i, ll in enumerate(lls) if ll >= mine and i != truth[0])


def mean_log_probability(records, weight, sigma):
    total, n = 0.0, 0
    for record in records:
        lls = log_likelihoods(record, weight, sigma)
        truth = [i for i, (f, _, _) in enumerate(record["candidates"]) if f == record["truth"]]
        if not truth or len(lls) < 2:
            continue
        top = max(lls)
        total += lls[truth[0]] - top - math.log(sum(math.exp(ll - top) for ll in lls))
        n += 1
    return total / max(n, 1)


def fit_weight(records, sigma):
    # The log-likelihood is concave in the weight: a golden-section search.
    low, high = 0.0, 2.0
    g = (math.sqrt(5) - 1) / 2
    a, b = high - g * (high - low), low + g * (high - low)
    fa, fb = mean_log_probability(records, a, sigma), mean_log_probability(records, b, sigma)
    for _ in range(40):
        if fa < fb:
            low, a, fa = a, b, fb
            b = low + g * (high - low)
            fb = mean_log_probability(records, b, sigma)
        else:
            high, b, fb = b, a, fa
            a = high - g * (high - low)
            fa = mean_log_probability(records, a, sigma)
    return (low + high) / 2


def table(records, sigma, weights):
    print("| precursor m/z | records | mass only top-1 | top-3 | " +
          " | ".join("tree x %s top-1 | top-3" % (w if not isinstance(w, list) else "fitted") for w in weights) + " |")
    print("|---|---|---|---|" + "---|---|" * len(weights))
    for name, low, high in [("all", 0, 1e9)] + mb.RANGES:
        rows = [r for r in records if low <= r["mz"] < high]
        if not rows:
            continue
        cells = []
        for w in [0.0] + list(weights):
            ranks = [rank(r, w, sigma) for r in rows]
            cells += [mb.percent(sum(1 for k in ranks if k is not None and k <= 1), len(rows)),
                      mb.percent(sum(1 for k in ranks if k is not None and k <= 3), len(rows))]
        print("| %s | %d | %s |" % (name, len(rows), " | ".join(cells)))


def write_weights(path, weights, sigma, draws, records):
    with open(path) as f:
        lines = [line for line in f if "tree_weight" not in line]
    at = next(i for i, line in enumerate(lines) if line.startswith("setting"))
    lines[at:at] = ["# tree_weight by precursor m/z fitted by bench/fit_tree_weight.py --draws %d on %d development\n"
                    "# records with precursor m/z errors of %.3g ppm drawn (tree_weight: conditional logit).\n"
                    % (draws, records, sigma)] + \
                   ["bin tree_weight %r %.4f\n" % (low, w) for low, w in zip(WEIGHT_BINS, weights)]
    with open(path, "w") as f:
        f.writelines(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(mb.REPO, "build"))
    parser.add_argument("--workers", type=int, default=4)
    parser.add_argument("--cache", default="", help="keep the records' candidates here and read them back")
    parser.add_argument("--draws", type=int, default=5, help="measured errors drawn per record")
    parser.add_argument("--write", default="", help="the priors file to set tree_weight in")
    args = parser.parse_args()
    if args.cache and os.path.exists(args.cache):
        with open(args.cache) as f:
            records = json.load(f)
    else:
        with tempfile.TemporaryDirectory(prefix="fit_tree_weight_") as workdir:
            options = {"cli": os.path.join(args.build, "cli", "morvex-cli"), "workdir": workdir}
            records = mb.run_all(mb.load_records("all"), options, args.workers, collect)
        if args.cache:
            with open(args.cache, "w") as f:
                json.dump(records, f)
    dev = [r for r in records if r["part"] == "dev"]
    held = [r for r in records if r["part"] == "held-out"]
    accuracy = default_mass_accuracy()
    drawn = with_errors(dev, accuracy, args.draws, 1)
    weights = []
    for i, low in enumerate(WEIGHT_BINS):
        high = WEIGHT_BINS[i + 1] if i + 1 < len(WEIGHT_BINS) else float("inf")
        part = [r for r in drawn if low <= r["mz"] < high]
        weights.append(fit_weight(part, accuracy))
        print("precursor m/z %g to %g: %d development records, %d errors of %.3g ppm drawn for each: tree weight %.4f "
              "(mean ln P(true) %.4f; at weight 1: %.4f)"
              % (low, high, len(part) // args.draws, args.draws, accuracy, weights[-1],
                 mean_log_probability(part, weights[-1], accuracy), mean_log_probability(part, 1.0, accuracy)))
    spread = mb.dev_precursor_spread()
    for title, sets, sigma in (
            ("m/z as the records state it, weighed at their spread of %.3g ppm" % spread, (dev, held), spread),
            ("m/z as the records state it, weighed at the default %.3g ppm" % accuracy, (dev, held), accuracy),
            ("m/z errors of %.3g ppm drawn (another seed), weighed at that" % accuracy,
             (with_errors(dev, accuracy, args.draws, 2), with_errors(held, accuracy, args.draws, 2)), accuracy)):
        for part, rows in zip(("dev", "held-out"), sets):
            print("\n%s, %s:" % (part, title))
            table(rows, sigma, (1.0, weights))
    if args.write:
        write_weights(args.write, weights, accuracy, args.draws, len(dev))
        print("\nwrote tree_weight %s into %s" % (" ".join("%.4f" % w for w in weights), args.write))


if __name__ == "__main__":
    sys.exit(main())
