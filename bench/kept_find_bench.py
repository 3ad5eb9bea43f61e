#!/usr/bin/python3
"""End to end, the finds whose later stages keep each mass's hits until its search
is done: the real morvex-cli process, output to /dev/null and to a file, on one
thread and on every core (and a baseline morvex-cli beside it), best of N, with
peak memory; every run must write the bytes of the first.

  /usr/bin/python3 bench/kept_find_bench.py [--build DIR] [--baseline CLI]
                        [--cases A701,S701,...] [--jobs 1,0] [--repeat 3]

Cases, on the 13-element set of bench/end_to_end.py (C, H, N, O derived; P, S, F,
Cl, Br, I, Si, Na, K 0 to 4), 5 ppm, every combination:
  A701  701.3 as [M+H]+ and [M+Na]+, golden rules (4.8 million rows)
  S701  701.3 sorted by error (2.7 million rows)
  T701  701.3 sorted by |error|, the top 100
  P500  500.2, only plausible formulas (the rules without their column)
"""
import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import end_to_end  # noqa: E402  (the element set, the timing and the byte check)

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def cases(folder):
    thirteen = end_to_end.element_file(folder, "thirteen", end_to_end.THIRTEEN)
    q701 = ["--elements", thirteen, "--mass", "701.3", "--ppm", "5", "--all"]
    return {
        "A701": q701 + ["--adduct", "[M+H]+", "--adduct", "[M+Na]+", "--rules", "golden"],
        "S701": q701 + ["--sort", "error"],
        "T701": q701 + ["--sort", "abs-error", "--top", "100"],
        "P500": ["--elements", thirteen, "--mass", "500.2", "--ppm", "5", "--all", "--only-plausible"],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(REPO, "build"))
    parser.add_argument("--baseline", help="another morvex-cli to run side by side")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--cases", default="A701,S701,T701,P500")
    parser.add_argument("--jobs", default="1,0", help="thread counts to run; 0 is every core")
    args = parser.parse_args()
    cli = os.path.join(args.build, "cli", "morvex-cli")
    print(f"load average {os.getloadavg()[0]:.2f} {os.getloadavg()[1]:.2f} {os.getloadavg()[2]:.2f}")
    with tempfile.TemporaryDirectory(prefix="morvex-kept-") as folder:
        table = cases(folder)
        print(f"{'case':<5} {'program':<10} {'jobs':>4} {'/dev/null s':>11} {'file s':>8} {'peak MB':>8} "
              f"{'vs 1 job':>8} {'vs baseline':>11}")
        jobs_list = [int(j) for j in args.jobs.split(",")]
        for name in args.cases.split(","):
            programs = [("morvex-cli", cli)] + ([("baseline", args.baseline)] if args.baseline else [])
            _, rows = end_to_end.run_programs(name, table[name], programs, jobs_list, folder, args.repeat)
            seconds = {(label, jobs): null_s for label, jobs, null_s, _, _ in rows}
            for label, jobs, null_s, file_s, mb in rows:
                one = seconds.get((label, 1))
                base = seconds.get(("baseline", jobs))
                vs_one = f"{one / null_s:.2f}x" if one and jobs != 1 else "-"
                vs_base = f"{base / null_s:.2f}x" if base and label != "baseline" else "-"
                print(f"{name:<5} {label:<10} {'all' if jobs == 0 else jobs:>4} {null_s:>11.3f} {file_s:>8.3f} "
                      f"{mb:>8.1f} {vs_one:>8} {vs_base:>11}")
    print(f"load average {os.getloadavg()[0]:.2f} {os.getloadavg()[1]:.2f} {os.getloadavg()[2]:.2f}")


if __name__ == "__main__":
    main()
