#!/usr/bin/env python3
"""Writes an mzML run of N MS/MS spectra made from the MassBank MS/MS records in
../shared/massbank (their precursor m/z, polarity and peaks, the records taken in
turn), and the same spectra as an MGF, for build/bench/annotate_bench and
bench/new_work.py's ANNOTATE case. The files are made where the benchmark runs
and not kept: each record keeps its own licence.

    bench/make_run_mzml.py N OUT.mzML OUT.mgf

Then annotate's rate against find given the same queries in one process (all at
once and one by one), at one thread and every core, and the reader's share:

    build/bench/annotate_bench --jobs 1,0 OUT.mzML -- --elements SET --ppm 5 --adduct '[M+H]+'

and the rows of the two files, which must be byte-identical:

    build/cli/morvex-cli annotate --elements SET --ppm 5 OUT.mzML > a.csv
    build/cli/morvex-cli annotate --elements SET --ppm 5 OUT.mgf > b.csv && cmp a.csv b.csv
"""
import base64
import json
import pathlib
import struct
import sys

REPO = pathlib.Path(__file__).resolve().parents[1]
# ../shared/massbank beside the repository, or beside the folder of clones it sits in.
MASSBANK = next((d for d in (REPO.parent / "shared" / "massbank", REPO.parent.parent / "shared" / "massbank")
                 if d.is_dir()), REPO.parent / "shared" / "massbank")


def records():
    for line in open(MASSBANK / "ms2.jsonl"):
        entry = json.loads(line)
        text = (MASSBANK / "ms2" / entry["path"]).read_text(errors="replace").splitlines()
        peaks, inside = [], False
        for row in text:
            if row.startswith("PK$PEAK:"):
                inside = True
                continue
            if inside:
                if not row.startswith("  "):
                    break
                fields = row.split()
                peaks.append((float(fields[0]), float(fields[1])))
        if peaks:
            yield entry["accession"], float(entry["precursor_mz"]), entry["ion_mode"] == "POSITIVE", peaks


def array(values, accession):
    data = base64.b64encode(struct.pack("<%dd" % len(values), *values)).decode()
    return ('<binaryDataArray encodedLength="%d"><cvParam cvRef="MS" accession="MS:1000523" name="64-bit float"/>'
            '<cvParam cvRef="MS" accession="MS:1000576" name="no compression"/>'
            '<cvParam cvRef="MS" accession="%s" name="array"/><binary>%s</binary></binaryDataArray>'
            % (len(data), accession, data))


def write_run(count, mzml_path, mgf_path):
    """Writes the two files; returns the spectra's precursor m/z in file order."""
    source = list(records())
    precursors = []
    with open(mzml_path, "w") as mzml, open(mgf_path, "w") as mgf:
        mzml.write('<?xml version="1.0" encoding="utf-8"?>\n<mzML xmlns="http://psi.hupo.org/ms/mzml" version="1.1.0">'
                   '<run id="bench"><spectrumList count="%d">\n' % count)
        for i in range(count):
            accession, precursor, positive, peaks = source[i % len(source)]
            precursors.append(precursor)
            scan = i + 1
            mzml.write('<spectrum index="%d" id="scan=%d" defaultArrayLength="%d">'
                       '<cvParam cvRef="MS" accession="MS:1000511" name="ms level" value="2"/>'
                       '<cvParam cvRef="MS" accession="%s" name="polarity"/>'
                       '<precursorList count="1"><precursor><selectedIonList count="1"><selectedIon>'
                       '<cvParam cvRef="MS" accession="MS:1000744" name="selected ion m/z" value="%r"/>'
                       '<cvParam cvRef="MS" accession="MS:1000041" name="charge state" value="1"/>'
                       '</selectedIon></selectedIonList></precursor></precursorList><binaryDataArrayList count="2">'
                       % (i, scan, len(peaks), "MS:1000130" if positive else "MS:1000129", precursor))
            mzml.write(array([p[0] for p in peaks], "MS:1000514") + array([p[1] for p in peaks], "MS:1000515"))
            mzml.write("</binaryDataArrayList></spectrum>\n")
            mgf.write("BEGIN IONS\nTITLE=scan=%d\nPEPMASS=%r\nCHARGE=1%s\n" % (scan, precursor, "+" if positive else "-"))
            for mz, intensity in peaks:
                mgf.write("%r %r\n" % (mz, intensity))
            mgf.write("END IONS\n")
        mzml.write("</spectrumList></run></mzML>\n")
    return precursors


def main():
    write_run(int(sys.argv[1]), sys.argv[2], sys.argv[3])


if __name__ == "__main__":
    main()
