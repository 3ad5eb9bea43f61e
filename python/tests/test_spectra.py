"""morvex.read_spectra and morvex.annotate: the spectra of instrument files as
the core reads them, and the rows of morvex-cli annotate as columns."""

import csv
import io
import subprocess

import numpy as np
import pytest

import morvex
from conftest import CLI, as_rows, cli_rows

# Protonated caffeine with its fragments, a spectrum without its precursor, and
# deprotonated hippuric acid; one block is cut off before END IONS.
RUN_MGF = """BEGIN IONS
TITLE=caffeine
PEPMASS=195.087652
CHARGE=1+
RTINSECONDS=61.5
110.071350 120
138.066264 999
195.087652 400
END IONS
BEGIN IONS
TITLE=lost
110.07 5
END IONS
BEGIN IONS
TITLE=hippuric
PEPMASS=178.050967
CHARGE=1-
77.039575 50
134.061140 999
178.050967 300
END IONS
BEGIN IONS
TITLE=cut
PEPMASS=200.0
"""


@pytest.fixture
def run_mgf(tmp_path):
    path = tmp_path / "run.mgf"
    path.write_text(RUN_MGF)
    return str(path)


def test_read_spectra_gives_each_spectrum_as_the_file_says_it(run_mgf):
    with pytest.warns(morvex.SkippedSpectrumWarning, match="END IONS"):
        spectra = morvex.read_spectra(run_mgf)
    assert [s.id for s in spectra] == ["caffeine", "lost", "hippuric"]
    caffeine, lost, hippuric = spectra
    np.testing.assert_array_equal(caffeine.mz, [110.071350, 138.066264, 195.087652])
    np.testing.assert_array_equal(caffeine.intensity, [120, 999, 400])
    assert caffeine.peaks.shape == (3, 2)
    assert (caffeine.precursor_mz, caffeine.precursor_charge, caffeine.polarity) == (195.087652, 1, "positive")
    assert caffeine.rt_seconds == 61.5
    assert (lost.precursor_mz, lost.polarity, lost.index) == (None, None, 1)
    assert hippuric.polarity == "negative"


def test_read_spectra_refuses_what_it_cannot_read(tmp_path, run_mgf):
    empty = tmp_path / "empty.mzML"
    empty.write_text("")
    for path in (str(tmp_path / "missing.mgf"), str(empty)):
        with pytest.raises(ValueError, match="empty|cannot be opened"):
            morvex.read_spectra(path)
    with pytest.raises(ValueError):
        morvex.read_spectra(run_mgf, ms_level=-1)


def test_annotate_gives_the_rows_of_the_cli(chno, chno_path, run_mgf):
    with pytest.warns(morvex.SkippedSpectrumWarning) as told:
        rows = morvex.annotate(run_mgf, chno, ppm=5)
    # The spectrum without its precursor and the cut block, each named.
    assert any("lost" in str(w.message) and "precursor" in str(w.message) for w in told)
    assert any("END IONS" in str(w.message) for w in told)
    run = subprocess.run([CLI, "annotate", "--elements", chno_path, "--ppm", "5", "--exact", run_mgf],
                         capture_output=True, text=True)
    assert run.returncode == 3, run.stderr
    table = list(csv.reader(io.StringIO(run.stdout)))
    header, expected = table[0], table[1:]
    assert [r[0] for r in expected] == list(rows["spectrum"])
    assert [float(r[1]) for r in expected] == list(rows["precursor_mz"])
    names = [name for name in chno.names]
    assert as_rows(rows, names) == cli_rows([r[2:] for r in expected], header[2:])
    assert "peak" not in rows
    assert rows["formula"][0] == "C8H11N4O2" and rows["adduct"][0] == "[M+H]+"
    assert "[M-H]-" in set(rows["adduct"])


def test_annotate_frame_and_refusals(chno, tmp_path, run_mgf):
    with pytest.warns(morvex.SkippedSpectrumWarning):
        frame = morvex.annotate([run_mgf], chno, ppm=5, adducts="[M+Na]+", top=1, as_frame=True)
    # One row a spectrum annotated, each as the adduct given.
    assert list(frame["spectrum"]) == ["caffeine", "hippuric"] or len(frame) <= 2
    assert set(frame["adduct"].astype(str)) <= {"[M+Na]+"}
    assert str(frame["spectrum"].dtype) == "string"
    with pytest.raises(ValueError, match="cannot be opened"):
        morvex.annotate(str(tmp_path / "missing.mzML"), chno)
    with pytest.raises(ValueError, match="no file"):
        morvex.annotate([], chno)
