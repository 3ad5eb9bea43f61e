"""Throughput of formula annotation through the morvex module: one process, then a
distributed.LocalCluster of 1, 2, 4 and 8 worker processes (one thread each), on
the same seeded CHNOPS peak list (m/z 100 to 1000, charge +1, 2 ppm).

    PYTHONPATH=build/python /usr/bin/python3 python/bench/annotate_bench.py \
        [--masses 1000000] [--workers 1 2 4 8] [--partitions 200] [--seed 18]
        [--gather-masses 100000]

For each run: wall time, masses per second, speed-up over the sequential run, the
hits found, the CPU seconds the search took (this process's for the sequential
run, the workers' together for a cluster: equal figures mean the cluster adds no
work, whatever the wall time of a busy machine says) and the load average when
the run began. The cluster runs are timed twice: "count" leaves the hits on the
workers and brings back only their number (the search, and the hits as frames on
the workers), "gather" brings every hit of the first --gather-masses masses back
to this process as one pandas frame (the search plus moving the result volume;
27 hits a mass make all of them several GB, more than one process should take).
"""

import argparse
import os
import time

import numpy as np
import pandas as pd

import morvex
import morvex.dask

# The catalogue's masses; the bounds of the search benchmark's first workload.
CHNOPS = [
    ("Carbon", 4, 12.0, 0, 60),
    ("Hydrogen", 1, 1.00782504, 0, 120),
    ("Nitrogen", 3, 14.003074, 0, 10),
    ("Oxygen", 2, 15.994915, 0, 20),
    ("Phosphorus", 3, 30.9737634, 0, 3),
    ("Sulphur", 2, 31.972074, 0, 3),
]
ELECTRON = 0.00054858


def seeded_peaks(count, seed):
    """m/z of random CHNOPS compositions as +1 ions, kept when within 100 to 1000."""
    rng = np.random.default_rng(seed)
    masses = np.empty(0)
    while masses.size < count:
        counts = np.column_stack([rng.integers(lo, hi + 1, size=2 * count) for _, _, _, lo, hi in CHNOPS])
        mz = counts @ np.array([row[2] for row in CHNOPS]) - ELECTRON
        masses = np.concatenate([masses, mz[(mz >= 100) & (mz <= 1000)]])
    return pd.DataFrame({"mz": masses[:count]})


def timed(run):
    start = time.perf_counter()
    hits = run()
    return time.perf_counter() - start, hits


def report(label, masses, seconds, hits, baseline, cpu, load):
    rate = masses / seconds
    speedup = baseline / seconds if baseline else 1.0
    print("%-26s %7.1f s %9.0f masses/s %6.2fx %10d hits %7.1f cpu-s  load %5.1f"
          % (label, seconds, rate, speedup, hits, cpu, load), flush=True)


def load():
    return os.getloadavg()[0]


def sequential(elements, masses, options, jobs=1):
    began, cpu = load(), time.process_time()
    seconds, hits = timed(lambda: morvex.find(elements, masses, jobs=jobs, **options))
    return seconds, hits, time.process_time() - cpu, began


def on_cluster(client, run):
    """Wall time, result and the CPU seconds every worker spent on `run`."""
    began = load()
    before = sum(client.run(time.process_time).values())
    seconds, result = timed(run)
    return seconds, result, sum(client.run(time.process_time).values()) - before, began


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--masses", type=int, default=1_000_000)
    parser.add_argument("--workers", type=int, nargs="*", default=[1, 2, 4, 8])
    parser.add_argument("--partitions", type=int, default=200)
    parser.add_argument("--seed", type=int, default=18)
    parser.add_argument("--gather-masses", type=int, default=100_000)
    parser.add_argument("--skip-sequential", action="store_true")
    args = parser.parse_args()

    elements = morvex.ElementSet(CHNOPS)
    options = dict(ppm=2.0, charge=1)
    peaks = seeded_peaks(args.masses, args.seed)
    print("%d masses, %d partitions, %d cores on this machine" % (len(peaks), args.partitions, os.cpu_count()))

    baseline = some_baseline = None
    if not args.skip_sequential:
        seconds, hits, cpu, began = sequential(elements, peaks["mz"].to_numpy(), options)
        frame = pd.DataFrame(hits)
        print("result: %d hits, %.1f bytes per hit as a pandas frame"
              % (len(frame), frame.memory_usage(deep=True).sum() / max(1, len(frame))))
        report("sequential (module)", len(peaks), seconds, len(frame), None, cpu, began)
        baseline = seconds
        del hits, frame
        seconds, hits, cpu, began = sequential(elements, peaks["mz"].to_numpy(), options, jobs=0)
        report("module, jobs=0 (all cores)", len(peaks), seconds, len(hits["formula"]), baseline, cpu, began)
        del hits

    import dask.dataframe as dd
    from distributed import Client, LocalCluster

    frame = dd.from_pandas(peaks, npartitions=args.partitions, sort=False)
    some = peaks.iloc[:args.gather_masses]
    some_frame = dd.from_pandas(some, npartitions=max(1, args.partitions * len(some) // len(peaks)), sort=False)
    if not args.skip_sequential:
        seconds, hits, cpu, began = sequential(elements, some["mz"].to_numpy(), options)
        report("sequential, %d masses" % len(some), len(some), seconds, len(hits["formula"]), None, cpu, began)
        some_baseline = seconds
        del hits
    for workers in args.workers:
        with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                          dashboard_address=None) as cluster, Client(cluster) as client:
            client.wait_for_workers(workers)
            hits = morvex.dask.annotate(frame, elements, **options)
            seconds, counts, cpu, began = on_cluster(client, lambda: hits.map_partitions(len).compute())
            report("cluster %d count" % workers, len(peaks), seconds, int(sum(counts)), baseline, cpu, began)
            some_hits = morvex.dask.annotate(some_frame, elements, **options)
            seconds, gathered, cpu, began = on_cluster(client, lambda: some_hits.compute())
            report("cluster %d gather %d" % (workers, len(some)), len(some), seconds, len(gathered), some_baseline,
                   cpu, began)
            del gathered


if __name__ == "__main__":
    main()
