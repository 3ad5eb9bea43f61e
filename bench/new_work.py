#!/usr/bin/python3
"""What the finds beyond the plain search cost: each run as the real morvex-cli
process beside the plain find of the same masses (the same elements, tolerance
and ions, without the new options), in one run, best of --repeat, as a ratio to
the plain find, with both processes' peak memory (getrusage of the child).

  /usr/bin/python3 bench/new_work.py [--build DIR] [--repeat 3] [--jobs 1,0]
                                     [--cases ISOTOPES,MSMS,KNOWN,ANNOTATE]

bench/end_to_end.py --new-work prints the same table after its own.

Cases:
  ISOTOPES  scoring against a measured spectrum, ranked by it: a real MassBank MS1
            record (MSBNK-MSSJ-MSJ00152, C40H54O5 as [M+Na]+ at m/z 637.39), its
            peak list as --spectrum with --sort score; C H N O P S Cl Br derived
            from the mass, 10 ppm, every mass combination
  MSMS      fragmentation trees: a real MassBank MS/MS record (MSBNK-Antwerp_Univ-
            AN111501, C28H50O8 as [M+H]+ at m/z 515.3578), its peaks as --msms with
            --sort score; C H N O P S derived, 5 ppm, every mass combination (865
            candidates, each given a tree)
  KNOWN     the known-compounds lookup: bench/end_to_end.py's P10k (10,000 seeded
            CHNOPS ions, 2 ppm) as [M+H]+, with --database hmdb; skipped with a
            message when openms-common (which holds HMDB's table) is not installed
  ANNOTATE  `morvex-cli annotate` over an mzML of 10,000 MS/MS spectra made from
            the MassBank MS/MS records (bench/make_run_mzml.py), every one as
            [M+H]+, C H N O P S bounded (end_to_end.py's CHNOPS_BOUNDED), 5 ppm,
            ranked by score, the first 5 of each; the plain find is the same
            precursor m/z as a peak list without their fragment peaks. (The rate
            against find given the same queries with their fragment peaks is
            build/bench/annotate_bench's.)

Every run of a case at each --jobs must write the bytes of its first run.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import end_to_end  # noqa: E402  (element files, the seeded ions, the timing and the byte check)
import massbank_ms1  # noqa: E402  (an MS1 record's peak block, the wide element set)
import massbank_ms2  # noqa: E402  (an MS/MS record's peaks and element set, the records' folder)
import make_run_mzml  # noqa: E402  (a run of MS/MS spectra as mzML)

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MS1_RECORD = "MSBNK-MSSJ-MSJ00152"
MS2_RECORD = "MSBNK-Antwerp_Univ-AN111501"
CASES = ["ISOTOPES", "MSMS", "KNOWN", "ANNOTATE"]
ANNOTATE_SPECTRA = 10000


def record(jsonl, accession):
    with open(os.path.join(massbank_ms2.MASSBANK, jsonl)) as f:
        for line in f:
            r = json.loads(line)
            if r["accession"] == accession:
                return r
    return None


def spectrum_case(folder):
    r = record("ms1.jsonl", MS1_RECORD)
    if r is None:
        return f"{MS1_RECORD} is not in {massbank_ms2.MASSBANK}/ms1.jsonl"
    with open(os.path.join(massbank_ms2.MASSBANK, "ms1", r["path"]), errors="replace") as f:
        peaks = massbank_ms1.peaks_of(f.read())
    spectrum = os.path.join(folder, "ms1_peaks.txt")
    with open(spectrum, "w") as f:
        f.writelines(f"{mz} {intensity}\n" for mz, intensity in peaks)
    elements = end_to_end.element_file(folder, "wide", [(s, 0, -1) for s in massbank_ms1.WIDE])
    plain = ["--elements", elements, "--mass", repr(r["mz"]), "--adduct", r["adduct"], "--ppm", "10", "--all"]
    return plain, plain + ["--spectrum", spectrum, "--sort", "score"]


def msms_case(folder):
    r = record("ms2.jsonl", MS2_RECORD)
    if r is None:
        return f"{MS2_RECORD} is not in {massbank_ms2.MASSBANK}/ms2.jsonl"
    elements = os.path.join(folder, "ms2_set.csv")
    with open(elements, "w") as f:
        f.write(massbank_ms2.element_set(r["hill"]))
    peaks = os.path.join(folder, "ms2_peaks.txt")
    with open(peaks, "w") as f:
        f.writelines(f"{mz!r} {intensity!r}\n"
                     for mz, intensity in massbank_ms2.record_peaks(os.path.join(massbank_ms2.MASSBANK, "ms2", r["path"])))
    plain = ["--elements", elements, "--mass", repr(r["precursor_mz"]), "--adduct", r["adduct"],
             "--ppm", str(massbank_ms2.PPM), "--all"]
    return plain, plain + ["--msms", peaks, "--sort", "score"]


def known_case(folder):
    installed = subprocess.run(["dpkg-query", "-W", "-f", "${Status}", "openms-common"],
                               capture_output=True, text=True).stdout
    if "installed" not in installed.split():
        return "openms-common is not installed (apt-get install openms-common)"
    bounded = end_to_end.element_file(folder, "chnops_bounded", end_to_end.CHNOPS_BOUNDED)
    peaks = end_to_end.peak_file(folder, "p10k", end_to_end.random_ions(10000, 20261231))
    plain = ["--elements", bounded, "--peaks", peaks, "--ppm", "2", "--adduct", "[M+H]+"]
    return plain, plain + ["--database", "hmdb"]


def annotate_case(cli, folder):
    done = subprocess.run([cli, "annotate", "--help"], capture_output=True, text=True)
    if done.returncode != 0:
        return "morvex-cli has no annotate command on this commit"
    if not os.path.isdir(os.path.join(massbank_ms2.MASSBANK, "ms2")):
        return f"{massbank_ms2.MASSBANK}/ms2 (the MS/MS records the run is made of) is not there"
    mzml, mgf = os.path.join(folder, "run.mzML"), os.path.join(folder, "run.mgf")
    precursors = make_run_mzml.write_run(ANNOTATE_SPECTRA, mzml, mgf)
    peaks = end_to_end.peak_file(folder, "precursors", precursors)
    bounded = end_to_end.element_file(folder, "chnops_bounded", end_to_end.CHNOPS_BOUNDED)
    # The ranking annotate applies by default, in both.
    common = ["--elements", bounded, "--ppm", "5", "--adduct", "[M+H]+", "--sort", "score", "--top", "5"]
    return ("find", common + ["--peaks", peaks]), ("annotate", common + [mzml])


def lines(path):
    with open(path, "rb") as f:
        return sum(1 for _ in f) - 1


def run(cli, names, job_list, folder, repeat):
    """Per case, (name, [(label, reference CSV, rows of end_to_end.run_programs)] for
    the plain find and the new one), or (name, reason) for a case skipped."""
    makers = {"ISOTOPES": lambda: spectrum_case(folder), "MSMS": lambda: msms_case(folder),
              "KNOWN": lambda: known_case(folder), "ANNOTATE": lambda: annotate_case(cli, folder)}
    labels = {"ISOTOPES": "--spectrum", "MSMS": "--msms", "KNOWN": "--database", "ANNOTATE": "annotate"}
    out = []
    for name in names:
        made = makers[name]()
        if isinstance(made, str):
            out.append((name, made))
            continue
        # A case gives its arguments, or (command, arguments) for a command of its own.
        made = [m if isinstance(m, tuple) else ("find", m) for m in made]
        runs = []
        for label, (command, args) in (("plain find", made[0]), (labels[name], made[1])):
            reference, rows = end_to_end.run_programs(f"{name}.{len(runs)}", args, [(label, cli)],
                                                      job_list, folder, repeat, command)
            runs.append((label, reference, rows))
        out.append((name, runs))
    return out


def print_rows(cases):
    """The cases in bench/end_to_end.py's table: "vs search" is a row's time over
    the plain find's at the same --jobs."""
    for name, runs in cases:
        if isinstance(runs, str):
            print(f"{name:<8} skipped: {runs}")
            continue
        plain = {jobs: null_s for _, jobs, null_s, _, _ in runs[0][2]}
        for label, reference, rows in runs:
            one = {l: s for l, j, s, _, _ in rows if j == 1}.get(label)
            for row_label, jobs, null_s, file_s, mb in rows:
                end_to_end.print_row(name, row_label, jobs, null_s, file_s, mb, os.path.getsize(reference) / 1e6,
                                     end_to_end.ratio(null_s, plain.get(jobs)),
                                     end_to_end.ratio(one, null_s) if jobs != 1 else "-", "-", lines(reference))
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(REPO, "build"))
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--cases", default=",".join(CASES))
    parser.add_argument("--jobs", default="1,0", help="thread counts to run; 0 is every core")
    args = parser.parse_args()
    cli = os.path.join(args.build, "cli", "morvex-cli")
    print(f"load average {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    with tempfile.TemporaryDirectory(prefix="morvex-new-work-") as folder:
        end_to_end.print_header()
        print_rows(run(cli, args.cases.split(","), [int(j) for j in args.jobs.split(",")], folder, args.repeat))
    print(f"load average {' '.join(f'{x:.2f}' for x in os.getloadavg())}")


if __name__ == "__main__":
    main()
