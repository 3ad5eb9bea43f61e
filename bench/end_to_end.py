#!/usr/bin/python3
"""End to end: the real morvex-cli process on the workloads, as a user runs it.

    bench/end_to_end.py [--build build] [--baseline OTHER/morvex-cli] [--repeat 3]
                        [--cases W1,W2,W3,W4,Q700,Q690,P10k,B11] [--jobs 1,0] [--peers DIR]
                        [--floor Q690] [--new-work]

For each case and each --jobs value (0: every core) it runs `morvex-cli find`
with its output to /dev/null and to a file, best of --repeat, and prints the
wall time, the peak memory of the process and the size of the output, beside
the search alone on as many threads (workload_runner time, the same queries in
one process) and, with --baseline, beside another build of morvex-cli run the
same way with the same --jobs values in the same run (an older commit, say), so
that every figure is a ratio measured side by side: "vs 1 job" is the speed-up
of a row over the same program's --jobs 1 row. The output of every run is
compared with the first: a difference fails the benchmark, since the bytes must
not depend on --jobs.

For each case of --floor (Q690 unless told), bench/formatter_floor formats the
rows of that case's output again, from binary rows read before its timing, with
a writer that does nothing else: the "vs floor" of a row is its /dev/null time
over that floor's, the cost of the search and of the program's own writing
together against the writing alone.

--new-work adds the rows of bench/new_work.py to the table: scoring against an
MS1 spectrum, MS/MS trees, the known-compounds lookup and annotate, each beside
the plain find of the same masses ("vs search" is then the ratio to that plain
find's row at the same --jobs).

With --peers (the folder bench/compare_peers.py installs the peers into), P10k
also runs OpenMS's decomposer and mf-finder over the same 10,000 masses, once
each, beside morvex-cli find --all: the peers know no DBE rule, so they are
held to every mass combination, and their hit counts must equal ours.

Cases (the workloads of bench/workloads.cpp, plus two of the command line's own):
  W1    300 CHNOPS ions, m/z 100-1000, +1, 5 ppm, explicit bounds (a peak list)
  W2    CHNOPS at 1254.63 Da, 5 ppm, neutral, every combination
  W3    13 elements at 500.2 and 700.3 Da, 5 ppm, neutral, every combination
  W4    13 elements at 1000.5 Da, 2 ppm, neutral, every combination (20 million hits)
  Q700  the 700.3 Da query of W3 alone (2.7 million hits, 230 MB of CSV); its search
        alone is the find without the writing (workload_runner time --find)
  Q690  the 13 elements of W3 at 690.25 Da, 5 ppm, every combination (2.5 million
        hits): the query one thread's writing is held to the formatter floor on
  P10k  10,000 CHNOPS ions at 2 ppm, m/z 100-1000, +1, seeded, as one --peaks list
  B11   C and H (Max derived) and the nine others of W3 (0-4) at 1000.5 Da, 40 ppm,
        every combination: 2.9 million hits below only 84 carbon counts, a few of
        them holding over 100,000 each (one heavy branch after another)
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ELECTRON = 0.00054858

# name, valence, exact mass: the catalogue's values, as bench/workloads.cpp has them
ELEMENTS = {
    "C": ("Carbon", 4, 12.0), "H": ("Hydrogen", 1, 1.00782504), "N": ("Nitrogen", 3, 14.003074),
    "O": ("Oxygen", 2, 15.994915), "P": ("Phosphorus", 3, 30.9737634), "S": ("Sulphur", 2, 31.972074),
    "F": ("Fluorine", 1, 18.998405), "Cl": ("Chlorine", 1, 34.968849182), "Br": ("Bromine", 1, 78.918334961),
    "I": ("Iodine", 1, 126.904472351), "Si": ("Silicon", 4, 27.976930618), "Na": ("Sodium", 1, 22.9897995),
    "K": ("Potassium", 1, 38.963710785),
}
CHNOPS_BOUNDED = [("C", 0, 60), ("H", 0, 120), ("N", 0, 10), ("O", 0, 20), ("P", 0, 3), ("S", 0, 3)]
CHNOPS_DERIVED = [(s, 0, -1) for s in ("C", "H", "N", "O", "P", "S")]
NINE = [(s, 0, 4) for s in ("P", "S", "F", "Cl", "Br", "I", "Si", "Na", "K")]
THIRTEEN = [("C", 0, -1), ("H", 0, -1), ("N", 0, -1), ("O", 0, -1)] + NINE
ELEVEN = [("C", 0, -1), ("H", 0, -1)] + NINE


def element_file(folder, name, ranges):
    path = os.path.join(folder, name + ".csv")
    with open(path, "w") as f:
        for symbol, lo, hi in ranges:
            full, valence, mass = ELEMENTS[symbol]
            f.write(f"{full},{valence},{mass!r},{lo},{hi}\n")
    return path


def peak_file(folder, name, masses):
    path = os.path.join(folder, name + ".txt")
    with open(path, "w") as f:
        f.writelines(f"{m!r}\n" for m in masses)
    return path


def random_ions(count, seed):
    """Ions of random CHNOPS compositions within W1's bounds, m/z 100-1000 at +1."""
    rng = random.Random(seed)
    out = []
    while len(out) < count:
        mass = sum(ELEMENTS[s][2] * rng.randint(lo, hi) for s, lo, hi in CHNOPS_BOUNDED)
        mz = mass - ELECTRON
        if 100.0 <= mz <= 1000.0:
            out.append(mz)
    return out


def w1_masses(runner):
    text = subprocess.run([runner, "dump", "W1"], check=True, capture_output=True, text=True).stdout
    return [float(line.split()[2]) for line in text.splitlines() if line.startswith("query ")]


def cases(folder, runner):
    bounded = element_file(folder, "chnops_bounded", CHNOPS_BOUNDED)
    derived = element_file(folder, "chnops", CHNOPS_DERIVED)
    thirteen = element_file(folder, "thirteen", THIRTEEN)
    eleven = element_file(folder, "eleven", ELEVEN)
    w1 = peak_file(folder, "w1", w1_masses(runner))
    p10k = peak_file(folder, "p10k", random_ions(10000, 20261231))
    return {
        "W1": (["--elements", bounded, "--peaks", w1, "--ppm", "5", "--charge", "1"], ["W1"]),
        "W2": (["--elements", derived, "--mass", "1254.63", "--ppm", "5", "--all"], ["W2", "--show-all"]),
        "W3": (["--elements", thirteen, "--mass", "500.2", "--mass", "700.3", "--ppm", "5", "--all"],
               ["W3", "--show-all"]),
        "W4": (["--elements", thirteen, "--mass", "1000.5", "--ppm", "2", "--all"], ["W4", "--show-all"]),
        "Q700": (["--elements", thirteen, "--mass", "700.3", "--ppm", "5", "--all"], ["Q700", "--show-all", "--find"]),
        "Q690": (["--elements", thirteen, "--mass", "690.25", "--ppm", "5", "--all"], None),
        "P10k": (["--elements", bounded, "--peaks", p10k, "--ppm", "2", "--charge", "1"], None),
        "B11": (["--elements", eleven, "--mass", "1000.5", "--ppm", "40", "--all"], None),
    }


def run_once(cmd, out_path):
    """Wall seconds, peak resident memory (MB) and processor seconds of one process."""
    # The peak memory is /usr/bin/time's: a child spawned by this interpreter
    # reports a peak of at least the interpreter's own (some 20 MB), since the
    # kernel keeps the largest memory the process ever had, before its exec too.
    timer = ["/usr/bin/time", "-f", "%M"] if os.path.exists("/usr/bin/time") else []
    with open(out_path, "wb") as out, tempfile.TemporaryFile() as err, \
            tempfile.NamedTemporaryFile(mode="r") as peak:
        if timer:
            timer += ["-o", peak.name]
        start = time.perf_counter()
        pid = os.posix_spawn((timer + cmd)[0], timer + cmd, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, out.fileno(), 1),
                                           (os.POSIX_SPAWN_DUP2, err.fileno(), 2)])
        _, status, usage = os.wait4(pid, 0)
        seconds = time.perf_counter() - start
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            err.seek(0)
            sys.exit(f"{' '.join(cmd)}: exit status {code}: {err.read().decode(errors='replace')}")
        kb = int(peak.read().split()[-1]) if timer else usage.ru_maxrss
    return seconds, kb / 1024.0, usage.ru_utime + usage.ru_stime


def best(cmd, out_path, repeat):
    runs = [run_once(cmd, out_path) for _ in range(repeat)]
    return min(r[0] for r in runs), max(r[1] for r in runs)


def least_cpu(cmd, out_path, repeat):
    """The least processor seconds of --repeat runs: on a busy machine, the
    steadier figure of a one-thread run."""
    return min(run_once(cmd, out_path)[2] for _ in range(repeat))


def peer_queries(folder, masses, ranges, ppm, charge):
    """The masses as `workload_runner dump` writes queries, for the peer drivers."""
    path = os.path.join(folder, "p10k.queries")
    with open(path, "w") as f:
        for i, mass in enumerate(masses):
            f.write(f"query {i} {mass!r} {ppm} {charge}\n")
            for symbol, lo, hi in ranges:
                _, valence, exact = ELEMENTS[symbol]
                f.write(f"element {symbol} {exact!r} {valence} {lo} {hi}\n")
    return path


def run_peers(peers, folder, cli, find_args, repeat):
    """morvex-cli find --all on one and on every core, then each peer that is
    installed, on P10k's list; rows of (program, jobs, seconds, hits)."""
    rows = []
    for jobs in (1, 0):
        cmd = [cli, "find"] + find_args + ["--all"] + (["--jobs", str(jobs)] if jobs else [])
        out = os.path.join(folder, "p10k.all.csv")
        seconds, _ = best(cmd, out, repeat)
        with open(out) as f:
            hits = sum(1 for _ in f) - 1
        rows.append(("morvex-cli --all", "all" if jobs == 0 else jobs, seconds, hits))
    queries = peer_queries(folder, random_ions(10000, 20261231), CHNOPS_BOUNDED, 2, 1)
    ours = rows[0][3]
    drivers = [("OpenMS", os.path.join(peers, "openms_driver"), [os.path.join(peers, "openms_driver"), queries, "time"]),
               ("mf-finder", os.path.join(peers, "node_modules", "mf-finder"),
                ["node", os.path.join(REPO, "bench", "peers", "mf_finder_driver.js"), peers, queries, "time"])]
    for label, installed, cmd in drivers:
        if not os.path.exists(installed):
            rows.append((label, "-", None, "- (not installed: bench/compare_peers.py installs it)"))
            continue
        fields = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout.split()
        hits = int(fields[1])
        rows.append((label, 1, float(fields[3]), hits if hits == ours else f"{hits} (differs from ours: {ours})"))
    return rows


def search_alone(runner, args, jobs, repeat):
    """Hits and best seconds; --jobs 1 is the plain single-thread run."""
    threads = ["--jobs", str(jobs)] if jobs != 1 else []
    text = subprocess.run([runner, "time"] + args + threads + ["--repeat", str(repeat)], check=True,
                          capture_output=True, text=True).stdout.split()
    return int(text[1]), float(text[3])


def same_bytes(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        while True:
            x, y = fa.read(1 << 20), fb.read(1 << 20)
            if x != y:
                return False
            if not x:
                return True


def run_programs(name, find_args, programs, job_list, folder, repeat, command="find"):
    """Runs `find` (or `command`) of each (label, program) at each --jobs (0: none
    given, every core), to /dev/null and to a file; returns the reference output's
    path and rows of (label, jobs, /dev/null s, file s, peak MB). Every output must
    equal the first one's bytes, or the benchmark ends."""
    reference = os.path.join(folder, name + ".reference.csv")
    rows = []
    for label, program in programs:
        for jobs in job_list:
            cmd = [program, command] + find_args
            if jobs:
                cmd += ["--jobs", str(jobs)]
            null_s, null_mb = best(cmd, os.devnull, repeat)
            out = os.path.join(folder, f"{name}.{label}.{jobs}.csv")
            file_s, file_mb = best(cmd, out, repeat)
            if not os.path.exists(reference):
                os.rename(out, reference)
            else:
                if not same_bytes(out, reference):
                    sys.exit(f"{name}: {label} with --jobs {jobs} wrote other bytes than the first run")
                os.remove(out)
            rows.append((label, jobs, null_s, file_s, max(null_mb, file_mb)))
    return reference, rows


def ratio(a, b):
    return f"{a / b:.2f}x" if a is not None and b else "-"


def print_header():
    print(f"{'case':<8} {'program':<16} {'jobs':>4} {'/dev/null s':>11} {'file s':>8} {'peak MB':>8} "
          f"{'CSV MB':>7} {'vs search':>9} {'vs 1 job':>8} {'vs baseline':>11} {'vs floor':>8} {'rows':>9}")


def print_row(name, label, jobs, null_s, file_s, mb, csv_mb, vs_search, vs_one, vs_base, rows="-", vs_floor="-"):
    file_text = f"{file_s:>8.3f}" if file_s is not None else f"{'':>8}"
    mb_text = f"{mb:>8.1f}" if mb is not None else f"{'':>8}"
    csv_text = f"{csv_mb:>7.1f}" if csv_mb is not None else f"{'':>7}"
    print(f"{name:<8} {label:<16} {'all' if jobs == 0 else jobs:>4} {null_s:>11.3f} {file_text} {mb_text} "
          f"{csv_text} {vs_search:>9} {vs_one:>8} {vs_base:>11} {vs_floor:>8} {rows:>9}")


def formatter_floor(floor, reference, repeat):
    """Rows, best wall seconds and least processor seconds of bench/formatter_floor
    over a find's output."""
    fields = subprocess.run([floor, reference, "--repeat", str(repeat)], check=True, capture_output=True,
                            text=True).stdout.split()
    return int(fields[1]), float(fields[5]), float(fields[7])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(REPO, "build"))
    parser.add_argument("--baseline", help="another morvex-cli to run side by side")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--cases", default="W1,W2,W3,W4,Q700,Q690,P10k,B11")
    parser.add_argument("--jobs", default="1,0", help="thread counts to run; 0 is every core")
    parser.add_argument("--peers", help="where bench/compare_peers.py installed OpenMS's driver and mf-finder")
    parser.add_argument("--floor", default="Q690", help="cases whose output the formatter floor is run on")
    parser.add_argument("--new-work", action="store_true", help="add bench/new_work.py's cases to the table")
    args = parser.parse_args()
    cli = os.path.join(args.build, "cli", "morvex-cli")
    runner = os.path.join(args.build, "bench", "workload_runner")
    floor = os.path.join(args.build, "bench", "formatter_floor")
    floor_cases = set(args.floor.split(",")) if args.floor else set()
    print(f"load average {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    with tempfile.TemporaryDirectory(prefix="morvex-e2e-") as folder:
        table = cases(folder, runner)
        print_header()
        job_list = [int(j) for j in args.jobs.split(",")]
        for name in args.cases.split(","):
            find_args, runner_args = table[name]
            search = {j: search_alone(runner, runner_args, j, args.repeat) for j in job_list} if runner_args else {}
            programs = [("morvex-cli", cli)] + ([("baseline", args.baseline)] if args.baseline else [])
            reference, rows = run_programs(name, find_args, programs, job_list, folder, args.repeat)
            size = os.path.getsize(reference) / 1e6
            seconds = {(label, jobs): null_s for label, jobs, null_s, _, _ in rows}
            floor_rows, floor_s, floor_cpu = (formatter_floor(floor, reference, args.repeat) if name in floor_cases
                                              else (None, None, None))

            for label, jobs, null_s, file_s, mb in rows:
                vs_search = ratio(null_s, search[jobs][1]) if jobs in search else "-"
                vs_one = ratio(seconds.get((label, 1)), null_s) if jobs != 1 else "-"
                vs_base = ratio(seconds.get(("baseline", jobs)), null_s) if label != "baseline" else "-"
                print_row(name, label, jobs, null_s, file_s, mb, size, vs_search, vs_one, vs_base,
                          vs_floor=ratio(null_s, floor_s))
            for jobs in job_list:
                if jobs in search:
                    vs_one = ratio(search[1][1], search[jobs][1]) if jobs != 1 and 1 in search else "-"
                    print_row(name, "search alone", jobs, search[jobs][1], None, None, None, "-", vs_one, "-",
                              rows=search[jobs][0])
            if floor_s is not None:
                print_row(name, "formatter floor", 1, floor_s, None, None, size, "-", "-", "-", rows=floor_rows)
                # The same two on one thread in processor seconds, which the other
                # work on the machine disturbs less than the wall time.
                find_cpu = least_cpu([cli, "find"] + find_args + ["--jobs", "1"], os.devnull, args.repeat)
                print_row(name, "find cpu s", 1, find_cpu, None, None, None, "-", "-", "-",
                          vs_floor=ratio(find_cpu, floor_cpu))
                print_row(name, "floor cpu s", 1, floor_cpu, None, None, None, "-", "-", "-", rows=floor_rows)
            if name == "P10k" and args.peers:
                for label, jobs, seconds, hits in run_peers(args.peers, folder, cli, find_args, args.repeat):
                    time_text = f"{seconds:>11.3f}" if seconds is not None else f"{'-':>11}"
                    print(f"{name:<8} {label:<16} {jobs:>4} {time_text}  {hits} hits")
            sys.stdout.flush()
        if args.new_work:
            import new_work  # here: it imports this module for its helpers
            new_work.print_rows(new_work.run(cli, new_work.CASES, job_list, folder, args.repeat))
    print(f"load average {' '.join(f'{x:.2f}' for x in os.getloadavg())}")


if __name__ == "__main__":
    main()
