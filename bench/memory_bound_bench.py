#!/usr/bin/python3
"""Peak memory of morvex-cli find on inputs that once took memory in proportion
to the numbers typed rather than to the work shown: the process's peak resident
memory (getrusage of the child), output to /dev/null, beside a baseline build
run the same way in the same run.

  /usr/bin/python3 bench/memory_bound_bench.py [--build DIR] [--baseline CLI]
                        [--cases M1e8,T50000,P2M] [--jobs 0] [--seconds 20]

Cases, on CHNO with every maximum derived from the mass (tests/data/chno.csv):
  M1e8    -m 1e8: a search that finds its first hit only after hours; stopped by
          SIGINT after --seconds (its memory until then)
  T50000  -m 50000 --top 1: two lines printed of some 20 million hits
  P2M     2,000,000 masses (100-300 u, seeded) as one --peaks list
  S8000   -m 8000 --ppm 200 --all --sort mass: 27 million hits held to be sorted,
          stopped past 10 million (exit status 1) since --sort without --top
          holds every hit of a mass
"""
import argparse
import os
import random
import signal
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def peak_list(folder, count):
    path = os.path.join(folder, "peaks-%d.txt" % count)
    rng = random.Random(1)
    with open(path, "w") as f:
        for _ in range(count):
            f.write("%.5f\n" % rng.uniform(100, 300))
    return path


def cases(folder):
    chno = os.path.join(REPO, "tests", "data", "chno.csv")
    return {
        "M1e8": (["find", "-e", chno, "-m", "1e8"], True),
        "T50000": (["find", "-e", chno, "-m", "50000", "--top", "1"], False),
        "P2M": (["find", "-e", chno, "--peaks", peak_list(folder, 2_000_000)], False),
        "S8000": (["find", "-e", chno, "-m", "8000", "--ppm", "200", "--all", "--sort", "mass"], False),
    }


def run(cli, args, interrupt_after):
    """Peak resident memory in MB, seconds and exit status of one run."""
    start = time.time()
    null = os.open(os.devnull, os.O_WRONLY)
    pid = os.posix_spawn(cli, [cli] + args, os.environ, file_actions=[(os.POSIX_SPAWN_DUP2, null, 1)])
    os.close(null)
    if interrupt_after is not None:
        time.sleep(interrupt_after)
        os.kill(pid, signal.SIGINT)
    _, status, usage = os.wait4(pid, 0)
    return usage.ru_maxrss / 1024, time.time() - start, os.waitstatus_to_exitcode(status)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(REPO, "build"))
    parser.add_argument("--baseline", help="another morvex-cli to run side by side")
    parser.add_argument("--cases", default="M1e8,T50000,P2M")
    parser.add_argument("--jobs", default="0", help="thread counts to run; 0 is every core")
    parser.add_argument("--seconds", type=float, default=20.0, help="how long M1e8 runs before SIGINT")
    args = parser.parse_args()
    programs = [("morvex-cli", os.path.join(args.build, "cli", "morvex-cli"))]
    if args.baseline:
        programs.append(("baseline", args.baseline))
    print(f"load average {os.getloadavg()[0]:.2f}")
    print(f"{'case':<7} {'program':<10} {'jobs':>4} {'peak MB':>9} {'seconds':>8} {'status':>6}")
    with tempfile.TemporaryDirectory(prefix="morvex-memory-") as folder:
        table = cases(folder)
        for name in args.cases.split(","):
            find_args, interrupted = table[name]
            for jobs in [int(j) for j in args.jobs.split(",")]:
                for label, cli in programs:
                    mb, seconds, status = run(cli, find_args + ["--jobs", str(jobs)] if jobs else find_args,
                                              args.seconds if interrupted else None)
                    print(f"{name:<7} {label:<10} {jobs:>4} {mb:>9.1f} {seconds:>8.1f} {status:>6}")
                    sys.stdout.flush()


if __name__ == "__main__":
    main()
