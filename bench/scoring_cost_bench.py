#!/usr/bin/python3
"""What scoring against a measured spectrum costs: the same find of 1,000 masses
with and without --spectrum (and with --sort score), run side by side in one run,
best of --repeat, as wall-time ratios.

  /usr/bin/python3 bench/scoring_cost_bench.py [--build DIR] [--baseline CLI] [--repeat 3] [--jobs 1|all]

The masses are 1,000 seeded CHNOPS ions at +1 (m/z 100-1000, bench/end_to_end.py's
random_ions), searched with C H N O P S derived from the mass at 5 ppm, and with
--all (every mass combination). The spectrum holds every mass's monoisotopic peak
with an M+1 at 20 % and an M+2 at 4 %, and a weak peak at 0.5 % between each pair,
so that every window is found and has a detection limit near 0.5 %: the patterns
are computed as deep as any real scan asks. --baseline runs another morvex-cli
(an older commit, say) through the same cases beside this one. --jobs all runs
on every core (find's default). The "kept s" column is the find with --sort
abs-error and no spectrum: the cost of keeping and sorting each mass's hits,
which --spectrum pays too, so that spectrum s - kept s is the scoring's own.
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import end_to_end  # noqa: E402  (the element set and the seeded ions)

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def spectrum_file(folder, masses):
    rng = random.Random(7)
    peaks = []
    for mz in masses:
        peaks += [(mz, 1000.0), (mz + 1.00336, 200.0 * rng.uniform(0.8, 1.2)), (mz + 2.00671, 40.0),
                  (mz + 0.5, 5.0)]
    peaks.sort()
    path = os.path.join(folder, "spectrum.txt")
    with open(path, "w") as f:
        f.writelines(f"{m:.5f} {i:.1f}\n" for m, i in peaks)
    return path


def best_time(args, repeat):
    best = None
    for _ in range(repeat):
        start = time.perf_counter()
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(REPO, "build"))
    parser.add_argument("--baseline", help="another morvex-cli to run side by side")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--jobs", default="1")
    options = parser.parse_args()
    programs = [("morvex-cli", os.path.join(options.build, "cli", "morvex-cli"))]
    if options.baseline:
        programs.append(("baseline", options.baseline))
    print(f"load average {os.getloadavg()[0]:.2f}; --jobs {options.jobs}, best of {options.repeat}")
    with tempfile.TemporaryDirectory(prefix="morvex-spectrum-cost-") as folder:
        masses = end_to_end.random_ions(1000, 20261231)
        peaks = end_to_end.peak_file(folder, "masses", masses)
        spectrum = spectrum_file(folder, masses)
        elements = end_to_end.element_file(folder, "chnops", end_to_end.CHNOPS_DERIVED)
        jobs = [] if options.jobs == "all" else ["--jobs", options.jobs]
        base = ["find", "--elements", elements, "--peaks", peaks, "--ppm", "5", "--charge", "1"] + jobs
        print(f"{'program':<11} {'case':<8} {'plain s':>8} {'kept s':>7} {'spectrum s':>11} {'ratio':>6} "
              f"{'sort score s':>13} {'ratio':>6}")
        for label, cli in programs:
            for case, extra in (("derived", []), ("--all", ["--all"])):
                plain = best_time([cli] + base + extra, options.repeat)
                kept = best_time([cli] + base + extra + ["--sort", "abs-error"], options.repeat)
                scored = best_time([cli] + base + extra + ["--spectrum", spectrum], options.repeat)
                ranked = best_time([cli] + base + extra + ["--spectrum", spectrum, "--sort", "score"], options.repeat)
                print(f"{label:<11} {case:<8} {plain:8.3f} {kept:7.3f} {scored:11.3f} {scored / plain:6.1f} "
                      f"{ranked:13.3f} {ranked / plain:6.1f}")


if __name__ == "__main__":
    main()
