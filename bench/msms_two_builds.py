#!/usr/bin/python3
"""The MS/MS scoring of two builds side by side on the MassBank MS/MS records.

    bench/msms_two_builds.py --before OTHER_BUILD [--after build] [--part dev|held-out|all]
                             [--workers 4] [--limit N] [--slowest 10] [--mass-accuracy PPM]

For each record (../shared/massbank/ms2.jsonl) it runs the record's search as
bench/massbank_ms2.py --scorer cli does (`morvex-cli find ... --msms PEAKS
--sort score --mass-accuracy PPM --jobs 1`) with both builds, one after the
other on the same pinned core, and reports

  - whether the two outputs are the same bytes, record by record (a change of
    how the trees are computed must not change what they are);
  - the processor time of each build per compound: median, 95th percentile,
    the slowest, and their ratio measured side by side.
"""
import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import massbank_ms2 as mb  # noqa: E402


def evaluate(job):
    record, options = job
    elements, peaks = mb.prepare(record, options["workdir"])
    outs, seconds = [], []
    for cli in (options["before"], options["after"]):
        args = mb.find_args(cli, record, elements) + ["--msms", peaks, "--sort", "score",
                                                        "--mass-accuracy", repr(options["accuracy"])]
        out, spent = mb.timed(args)
        outs.append(out)
        seconds.append(spent)
    return {"accession": record["accession"], "part": mb.part_of(record), "mz": record["precursor_mz"],
            "formula": record["hill"], "candidates": outs[1].count("\n") - 1, "same": outs[0] == outs[1],
            "before": seconds[0], "after": seconds[1]}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--before", required=True, help="the build folder to compare against")
    parser.add_argument("--after", default=os.path.join(mb.REPO, "build"))
    parser.add_argument("--part", default="all", choices=("dev", "held-out", "all"))
    parser.add_argument("--workers", type=int, default=4)
    parser.add_argument("--limit", type=int, default=0)
    parser.add_argument("--slowest", type=int, default=10)
    parser.add_argument("--mass-accuracy", type=float, default=0.0,
                        help="default: the development records' precursor spread, as massbank_ms2.py takes it")
    args = parser.parse_args()
    records = mb.load_records(args.part, args.limit)
    with tempfile.TemporaryDirectory(prefix="msms_two_builds_") as workdir:
        options = {"before": os.path.join(args.before, "cli", "morvex-cli"),
                   "after": os.path.join(args.after, "cli", "morvex-cli"),
                   "accuracy": args.mass_accuracy or mb.dev_precursor_spread(), "workdir": workdir}
        results = mb.run_all(records, options, args.workers, evaluate)
    differ = [r for r in results if not r["same"]]
    print("%d records; outputs the same bytes: %d; different: %d" % (len(results), len(results) - len(differ),
                                                                     len(differ)))
    for r in differ[:20]:
        print("  differs: %s %s" % (r["accession"], r["formula"]))
    print("| build | median | 95th percentile | slowest | total | within 2 s |")
    print("|---|---|---|---|---|---|")
    for key in ("before", "after"):
        times = sorted(r[key] for r in results)
        within = sum(1 for t in times if t <= 2.0)
        print("| %s | %.3f s | %.3f s | %.2f s | %.1f s | %s |" % (
            key, times[len(times) // 2], times[min(len(times) - 1, int(0.95 * len(times)))], times[-1], sum(times),
            mb.percent(within, len(times))))
    print("\nslowest compounds (before):")
    for r in sorted(results, key=lambda r: -r["before"])[:args.slowest]:
        print("  %s  %s  m/z %.4f  %d candidates: %.2f s before, %.2f s after (%.1fx)" % (
            r["accession"], r["formula"], r["mz"], r["candidates"], r["before"], r["after"],
            r["before"] / max(r["after"], 1e-9)))


if __name__ == "__main__":
    sys.exit(main())
