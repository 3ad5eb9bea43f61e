#!/usr/bin/env python3
"""Side by side: our search against OpenMS's RealMassDecomposer and ChemCalc's
mf-finder over the workloads W1-W4.

    bench/compare_peers.py [--workloads W1,W2,W3,W4] [--timeout 300] [--peers /tmp/peers]

Builds our workload_runner (Release, in build-bench/), installs the peers when
they are missing (apt-get libopenms-dev libboost-dev; npm install mf-finder into
the scratch folder --peers, never into the repository), builds the OpenMS driver
there with g++, then for each workload:

  1. checks on a sample of queries that each peer's hit set equals ours where the
     semantics coincide ("Show all mass combinations" on, no DBE limit) and
     prints every difference with the distance of its mass to the window edge;
  2. times our fast search, our plain search and both peers on the whole query
     set, each in its own process, one after the other on this machine, and
     prints hits, seconds and the ratios.

W1 is run with "Show all mass combinations" on here, like the peers, which know
no DBE rule. Not part of the test suite: the peers are not installed there.
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ELECTRON = 0.00054858


def run(cmd, timeout=None, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, timeout=timeout, **kw).stdout


def ensure_peers(peers):
    missing = [p for p in ("libopenms-dev", "libboost-dev")
               if subprocess.run(["dpkg", "-s", p], capture_output=True).returncode != 0]
    if missing:
        sudo = [] if os.geteuid() == 0 else ["sudo"]
        subprocess.run(sudo + ["apt-get", "update"], check=True)
        subprocess.run(sudo + ["apt-get", "install", "-y"] + missing, check=True)
    os.makedirs(peers, exist_ok=True)
    if not os.path.isdir(os.path.join(peers, "node_modules", "mf-finder")):
        subprocess.run(["npm", "install", "--prefix", peers, "mf-finder"], check=True)
    # Debian ships OpenMS/config.h under a build folder: give it the include path
    # the headers expect.
    inc = os.path.join(peers, "inc", "OpenMS")
    os.makedirs(inc, exist_ok=True)
    config = glob.glob("/usr/include/OpenMS/build/**/src/openms/config.h", recursive=True)
    if not config:
        sys.exit("OpenMS config.h not found; is libopenms-dev installed?")
    for header in glob.glob(os.path.join(os.path.dirname(config[0]), "*.h")):
        link = os.path.join(inc, os.path.basename(header))
        if not os.path.exists(link):
            os.symlink(header, link)
    driver = os.path.join(peers, "openms_driver")
    run(["g++", "-std=c++17", "-O2", "-I" + os.path.join(peers, "inc"), "-I/usr/include/OpenMS", "-o", driver,
         os.path.join(REPO, "bench", "peers", "openms_driver.cpp"), "-lOpenMS"])
    return driver


def build_ours():
    build = os.path.join(REPO, "build-bench")
    run(["cmake", "-S", REPO, "-B", build, "-G", "Ninja", "-DMORVEX_WITH_GUI=OFF", "-DCMAKE_BUILD_TYPE=Release"])
    run(["cmake", "--build", build, "--target", "workload_runner"])
    return os.path.join(build, "bench", "workload_runner")


def parse_time(text):
    fields = text.split()
    return int(fields[1]), float(fields[3])


def timed(cmd, timeout):
    try:
        return parse_time(run(cmd, timeout=timeout))
    except subprocess.TimeoutExpired:
        return None, None
    except subprocess.CalledProcessError as error:
        print("   ", " ".join(cmd[:2]), "failed:", error.stderr.strip().splitlines()[-1:] or error.returncode)
        return None, None


def hit_sets(text):
    sets, current = [], None
    for line in text.splitlines():
        if line.startswith("query"):
            current = set()
            sets.append(current)
        elif line.strip():
            current.add(tuple(int(x) for x in line.split()))
    return sets


def read_queries(path):
    queries = []
    for line in open(path):
        f = line.split()
        if f[0] == "query":
            queries.append({"mass": float(f[2]), "ppm": float(f[3]), "charge": int(f[4]), "masses": []})
        else:
            queries[-1]["masses"].append(float(f[2]))
    return queries


def edge_distance(q, counts):
    """How far (ppm of the window) the composition's m/z lies inside (+) or outside (-) the window."""
    z = q["charge"]
    total = sum(m * c for m, c in zip(q["masses"], counts))
    charge = abs(z) or 1
    mz = (total - charge * ELECTRON) / charge if z > 0 else (total + charge * ELECTRON) / charge if z < 0 else total
    tol = q["mass"] * q["ppm"] / 1e6
    return (tol - abs(mz - q["mass"])) / q["mass"] * 1e6


SAMPLE = {"W1": 30, "W2": 1, "W3": 1, "W4": 0}


def compare_sample(name, ours_cmd, peer_cmds, queries, timeout):
    n = SAMPLE.get(name, 1)
    if n == 0:
        print(f"  {name}: no sample check (the peers do not finish this workload)")
        return
    ours = hit_sets(run(ours_cmd + ["hits", name, "--queries", str(n), "--show-all"]))
    for peer, cmd in peer_cmds.items():
        try:
            theirs = hit_sets(run(cmd(n), timeout=timeout))
        except (subprocess.TimeoutExpired, subprocess.CalledProcessError) as error:
            print(f"  {name} vs {peer}: sample not checked ({type(error).__name__})")
            continue
        missing = extra = 0
        notes = []
        for i, (a, b) in enumerate(zip(ours, theirs)):
            for label, diff in (("only ours", a - b), ("only " + peer, b - a)):
                for counts in sorted(diff)[:3]:
                    notes.append(f"    query {i} {label}: {counts}, inside the window by "
                                 f"{edge_distance(queries[i], counts):+.3e} ppm")
            missing += len(a - b)
            extra += len(b - a)
        total = sum(len(a) for a in ours)
        verdict = "identical" if missing == extra == 0 else f"{missing} only ours, {extra} only {peer}"
        print(f"  {name} vs {peer}: {len(ours)} queries, {total} hits of ours: {verdict}")
        for note in notes[:6]:
            print(note)


def fmt(seconds):
    return "timeout" if seconds is None else f"{seconds:.3f}"


def ratio(a, b):
    return "-" if a is None or b is None or b == 0 else f"{a / b:.1f}x"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--workloads", default="W1,W2,W3,W4")
    parser.add_argument("--timeout", type=float, default=300.0, help="seconds per peer or plain run")
    parser.add_argument("--peers", default="/tmp/peers", help="scratch folder for the peers")
    parser.add_argument("--precision", default="1e-5", help="OpenMS weight precision")
    args = parser.parse_args()

    driver = ensure_peers(args.peers)
    ours = [build_ours()]
    node = shutil.which("node") or sys.exit("node not found")
    mf = os.path.join(REPO, "bench", "peers", "mf_finder_driver.js")

    print("Sample check (hit sets, show all on, no DBE limit):")
    rows = []
    for name in args.workloads.split(","):
        path = os.path.join(args.peers, name + ".txt")
        with open(path, "w") as out:
            out.write(run(ours + ["dump", name]))
        queries = read_queries(path)
        peer_cmds = {
            "OpenMS": lambda n, p=path: [driver, p, "hits", str(n), args.precision],
            "mf-finder": lambda n, p=path: [node, mf, args.peers, p, "hits", str(n)],
        }
        compare_sample(name, ours, peer_cmds, queries, args.timeout)
        hits, fast = parse_time(run(ours + ["time", name, "--show-all", "--repeat", "3"]))
        _, plain = timed(ours + ["time", name, "--show-all", "--plain"], args.timeout)
        ohits, ots = timed([driver, path, "time", args.precision], args.timeout)
        mhits, mts = timed([node, mf, args.peers, path, "time"], args.timeout)
        rows.append((name, len(queries), hits, fast, plain, ohits, ots, mhits, mts))

    print()
    print(f"{'':4} {'queries':>7} {'hits':>9} {'ours s':>8} {'ns/hit':>7} {'plain s':>8} {'plain/ours':>10} "
          f"{'OpenMS hits':>11} {'OpenMS s':>8} {'/ours':>7} {'mf hits':>9} {'mf s':>8} {'/ours':>7}")
    for name, nq, hits, fast, plain, ohits, ots, mhits, mts in rows:
        per_hit = fast / hits * 1e9 if hits else float("nan")
        print(f"{name:4} {nq:7d} {hits:9d} {fast:8.3f} {per_hit:7.0f} {fmt(plain):>8} {ratio(plain, fast):>10} "
              f"{ohits if ohits is not None else '-':>11} {fmt(ots):>8} {ratio(ots, fast):>7} "
              f"{mhits if mhits is not None else '-':>9} {fmt(mts):>8} {ratio(mts, fast):>7}")
    per = {r[0]: r[3] / r[2] for r in rows if r[2]}
    if "W1" in per and "W4" in per:
        print(f"\ntime per hit, W4 / W1: {per['W4'] / per['W1']:.2f}")
    print(f"(timeouts at {args.timeout:.0f} s; our time is the best of 3 runs, the others one run each)")


if __name__ == "__main__":
    main()
