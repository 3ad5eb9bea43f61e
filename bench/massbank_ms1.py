#!/usr/bin/python3
"""How often `morvex-cli find` puts the true formula first, and in the first 3, on
real MS1 records of known compounds (MassBank records, ../shared/massbank/ms1.jsonl).

  /usr/bin/python3 bench/massbank_ms1.py [--build DIR] [--data DIR] [--workers N]
                   [--part dev|held|all] [--records FILE.jsonl] [--out RESULTS.jsonl]
                   [--instrument] [--extra ARG ...]

Each record is one find, as a chemist would run it: the record's peak list
(its PK$PEAK block) as the --spectrum, the record's m/z as the --mass, the
record's ion as the --adduct, 10 ppm. Two element choices:
  record  the record's own elements plus C, H, N, O (counts derived from the mass)
  wide    C H N O P S Cl Br for every record, plus any other element of the record
          (F, Si, I), so that the true formula stays findable
and two orders: --sort abs-error (no spectrum) and --sort score (with it). A record
counts as first when the true neutral formula is the first row, as top 3 when it is
among the first three; a record whose formula is not found at all counts as neither.
--instrument adds the record's instrument as --instrument (QTOF qtof, TOF tof,
ITFT orbitrap); --extra passes further options to every scored find.

The split, made once and never tuned on (see split_of): the lab MSSJ is held back
whole (its QTOF and Orbitrap records), and of every other lab's records those whose
accession's SHA-256 starts with a byte divisible by 3 (about a third). Everything
else is the development part: the only records a model may be fitted to.

Figures are printed by part, element choice and order, overall, by instrument type
and by neutral mass range. --out writes one line per record and run (the rank, the
candidates, the true formula's row) for the failure analysis.
"""
import argparse
import collections
import csv
import hashlib
import io
import json
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import end_to_end  # noqa: E402  (the catalogue's element masses and the element files)

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HELD_LAB = "MSSJ"
PPM = 10
INSTRUMENT_PRESET = {"LC-ESI-QTOF": "qtof", "LC-ESI-TOF": "tof", "LC-ESI-ITFT": "orbitrap"}
MASS_RANGES = [(0, 300), (300, 600), (600, 1000), (1000, 1e9)]
WIDE = ["C", "H", "N", "O", "P", "S", "Cl", "Br"]


def split_of(record):
    """'held' or 'dev': one lab whole, and a hashed third of the others' records."""
    if record["contributor"] == HELD_LAB:
        return "held"
    return "held" if hashlib.sha256(record["accession"].encode()).digest()[0] % 3 == 0 else "dev"


def composition(formula):
    counts = collections.Counter()
    for symbol, number in re.findall(r"([A-Z][a-z]?)(\d*)", formula):
        counts[symbol] += int(number) if number else 1
    return +counts


def peaks_of(record_text):
    """The m/z and intensity lines of a record's PK$PEAK block."""
    lines = record_text.splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("PK$PEAK:"))
    peaks = []
    for line in lines[start + 1:]:
        if line.startswith("//"):
            break
        fields = line.split()
        if len(fields) >= 2:
            peaks.append((fields[0], fields[1]))
    return peaks


def spectrum_file(record, data, folder):
    """The record's peak list written as an "m/z intensity" file in folder; its path."""
    path = os.path.join(folder, record["accession"] + ".txt")
    with open(os.path.join(data, "ms1", record["path"]), encoding="utf-8", errors="replace") as f:
        peaks = peaks_of(f.read())
    with open(path, "w") as f:
        f.writelines(f"{mz} {intensity}\n" for mz, intensity in peaks)
    return path


def element_sets(record):
    own = set(composition(record["hill"]))
    record_set = ["C", "H", "N", "O"] + sorted(own - {"C", "H", "N", "O"})
    wide_set = WIDE + sorted(own - set(WIDE))
    return {"record": record_set, "wide": wide_set}


def run_find(cli, args):
    done = subprocess.run([cli, "find"] + args, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"morvex-cli find {' '.join(args)}: exit {done.returncode}: {done.stderr.strip()}")
    rows = list(csv.DictReader(io.StringIO(done.stdout)))
    return rows


def evaluate(record, cli, data, folder, options):
    """The true formula's rank (1-based, None when not found) in each run of a record."""
    name = record["accession"]
    spectrum = spectrum_file(record, data, folder)
    truth = composition(record["hill"])
    results = []
    for choice, symbols in element_sets(record).items():
        elements = end_to_end.element_file(folder, f"{name}-{choice}", [(s, 0, -1) for s in symbols])
        base = ["--elements", elements, "--mass", repr(record["mz"]), "--ppm", str(PPM),
                "--adduct", record["adduct"], "--jobs", "1"]
        scored = ["--spectrum", spectrum, "--sort", "score"] + options.extra
        if options.instrument:
            scored += ["--instrument", INSTRUMENT_PRESET[record["instrument_type"]]]
        for order, args in (("abs-error", base + ["--sort", "abs-error"]), ("score", base + scored)):
            rows = run_find(cli, args)
            rank = next((i + 1 for i, row in enumerate(rows) if composition(row["Neutral Formula"]) == truth), None)
            entry = {"accession": name, "part": split_of(record), "choice": choice, "order": order,
                     "instrument": record["instrument_type"], "neutral_mass": record["neutral_mass"],
                     "rank": rank, "candidates": len(rows)}
            if rank is not None:
                entry["truth_row"] = rows[rank - 1]
            if rows:
                entry["first_row"] = rows[0]
            results.append(entry)
    return results


def mass_range(mass):
    for low, high in MASS_RANGES:
        if low <= mass < high:
            return f"{low}-{high:g} Da" if high < 1e9 else f">={low} Da"
    return "?"


def report(results, parts):
    groups = collections.defaultdict(list)
    for r in results:
        keys = ["all", r["instrument"], mass_range(r["neutral_mass"])]
        for key in keys:
            groups[(r["part"], r["choice"], r["order"], key)].append(r["rank"])
    labels = ["all"] + sorted(INSTRUMENT_PRESET) + [mass_range(low) for low, _ in MASS_RANGES]
    for part in parts:
        for choice in ("record", "wide"):
            print(f"\n{part} part, {choice} elements: top-1 / top-3 % (records)")
            print(f"  {'group':<14} {'abs-error':>16} {'score':>16}")
            for label in labels:
                cells = []
                for order in ("abs-error", "score"):
                    ranks = groups.get((part, choice, order, label), [])
                    if not ranks:
                        cells.append(f"{'-':>16}")
                        continue
                    first = sum(1 for k in ranks if k == 1) / len(ranks) * 100
                    three = sum(1 for k in ranks if k is not None and k <= 3) / len(ranks) * 100
                    cells.append(f"{first:5.1f} / {three:5.1f} ({len(ranks):>3})")
                print(f"  {label:<14} {cells[0]} {cells[1]}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(REPO, "build"))
    parser.add_argument("--data", default=os.path.join(REPO, "..", "shared", "massbank"))
    parser.add_argument("--records", help="the record list (default: DATA/ms1.jsonl)")
    parser.add_argument("--part", choices=["dev", "held", "all"], default="all")
    parser.add_argument("--workers", type=int, default=os.cpu_count())
    parser.add_argument("--instrument", action="store_true", help="pass the record's instrument preset")
    parser.add_argument("--extra", action="append", default=[], help="a further option of every scored find")
    parser.add_argument("--out", help="write one JSON line per record and run")
    options = parser.parse_args()
    data = os.path.abspath(options.data)
    if not os.path.isdir(data) and os.path.isdir("/work/shared/massbank"):
        data = "/work/shared/massbank"
    cli = os.path.join(options.build, "cli", "morvex-cli")
    with open(options.records or os.path.join(data, "ms1.jsonl")) as f:
        records = [json.loads(line) for line in f if line.strip()]
    records = [r for r in records if options.part == "all" or split_of(r) == options.part]
    parts = ["dev", "held"] if options.part == "all" else [options.part]
    counts = collections.Counter(split_of(r) for r in records)
    print(f"{len(records)} records: {counts['dev']} development, {counts['held']} held back; "
          f"{PPM} ppm, the record's ion as --adduct")
    results = []
    with tempfile.TemporaryDirectory(prefix="morvex-massbank-") as folder:
        with ThreadPoolExecutor(max_workers=options.workers) as pool:
            for found in pool.map(lambda r: evaluate(r, cli, data, folder, options), records):
                results.extend(found)
    if options.out:
        with open(options.out, "w") as f:
            for r in results:
                f.write(json.dumps(r) + "\n")
    report(results, parts)


if __name__ == "__main__":
    main()
