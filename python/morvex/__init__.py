"""Morvex: molecular formulas for measured masses.

The formula search of the Morvex desktop program and of ``morvex-cli``, over the
same core, for notebooks and pipelines:

    >>> import morvex
    >>> chno = morvex.ElementSet([("Carbon", 4, 12.0, 0, -1), ("Hydrogen", 1, 1.00782504, 0, -1),
    ...                           ("Nitrogen", 3, 14.003074, 0, -1), ("Oxygen", 2, 15.994915, 0, -1)])
    >>> hits = morvex.find(chno, [195.08765], ppm=5, charge=1)
    >>> list(hits["formula"])
    ['C8H11N4O2']

``morvex.read_spectra`` reads the spectra of instrument files (mzML, mzXML, MGF,
MSP, MassBank records), and ``morvex.annotate`` finds the formulas of every
MS/MS spectrum's precursor in them, as ``morvex-cli annotate`` does.
``morvex.dask.annotate`` maps the same search over a Dask DataFrame of peaks.
"""

import dataclasses
import os
import warnings
from typing import Optional

import numpy as np

from ._core import ElementFileError, ElementSet, Formula, FormulaError, isotope_pattern, reference_masses
from . import _core

__version__ = _core.__version__

__all__ = ["ElementSet", "ElementFileError", "Formula", "FormulaError", "Spectrum", "SkippedSpectrumWarning",
           "annotate", "find", "isotope_pattern", "read_spectra", "reference_masses", "__version__"]

# The text columns a frame gets as pandas' string type, and the one it gets as a
# category: few distinct values over many rows.
_STRING_COLUMNS = ("formula", "neutral_formula", "rules", "known_as")
_CATEGORY_COLUMNS = ("adduct",)
# annotate's own text column, before find's.
_ANNOTATE_STRING_COLUMNS = ("spectrum",)


class SkippedSpectrumWarning(UserWarning):
    """A spectrum of a file that could not be read or annotated; the others were."""


@dataclasses.dataclass(frozen=True)
class Spectrum:
    """One spectrum of a file, as the file says it.

    mz, intensity: the peaks (float64 arrays of one length, ascending m/z).
    ms_level: 1 for a survey scan, 2 for MS/MS; None when the file does not say.
    precursor_mz, precursor_charge: the precursor's m/z and charge (its size,
        without sign), or None.
    rt_seconds: the retention time in seconds, or None.
    id: its title, or else its native id ("scan=12"); "" for plain text.
    scan: the scan number, or None.
    polarity: "positive", "negative" or None.
    index: its place in the file, from 0.
    """
    mz: np.ndarray
    intensity: np.ndarray
    ms_level: Optional[int]
    precursor_mz: Optional[float]
    precursor_charge: Optional[int]
    rt_seconds: Optional[float]
    id: str
    scan: Optional[int]
    polarity: Optional[str]
    index: int

    @property
    def peaks(self):
        """The peaks as an N x 2 array of (m/z, intensity), as find's spectrum and
        msms take them."""
        return np.column_stack((self.mz, self.intensity))


def read_spectra(path, *, ms_level=None):
    """The spectra of the file at ``path`` in file order, as Spectrum objects;
    with ``ms_level``, only those of that MS level.

    The format (mzML, mzXML, MGF, MSP/NIST, MassBank record, or "m/z intensity"
    text) is told by the content. A spectrum that cannot be used (a peak that is
    no number, a damaged binary array, an MGF block without END IONS) is left
    out with a SkippedSpectrumWarning naming it; a file that cannot be read at
    all (missing, empty, of no known format) raises ValueError.
    """
    if ms_level is not None:
        _check_count("ms_level", ms_level)
    found, skipped = _core.read_spectra(path, ms_level)
    _warn_skipped(skipped)
    return [Spectrum(**fields) for fields in found]


def annotate(paths, elements, *, ppm=_core._DEFAULT_PPM, max_dbe=_core._DEFAULT_MAX_DBE, radicals=False,
             show_all=False, jobs=0, adducts=(), rules=None, only_plausible=False, mz_tolerance=None, sort="score",
             top=5, database=None, known_only=False, instrument=None, resolution=None, mass_accuracy=None,
             prefer_known=False, formula_prior=None, as_frame=False):
    """The formulas of every MS/MS spectrum's precursor in the files at ``paths``
    (a path or a list of them), as ``morvex-cli annotate`` finds them: the same
    rows, as columns like find's.

    Each MS/MS spectrum with a precursor m/z is one query: its precursor the
    measured m/z, its peaks the MS/MS spectrum, and in mzML and mzXML the MS1
    scan before it the spectrum the isotope patterns are scored against.
    Without ``adducts`` each spectrum is the protonated or deprotonated molecule
    by its polarity ([M+H]+, [M-H]-, [M+2H]2+ at charge 2). The hits are ranked
    by score and the first 5 of each spectrum kept unless ``sort`` and ``top``
    say otherwise; the other keywords are find's.

    The columns: "spectrum" (str: its title or native id, its number from 1
    when it has neither) and "precursor_mz", then find's (without "peak"),
    spectra in file order. A spectrum that cannot be annotated (no precursor,
    no polarity and no adducts given) is left out with a SkippedSpectrumWarning
    naming it. Raises ValueError for a file that cannot be read at all and for
    settings find refuses. The search runs without the GIL; Ctrl+C stops it
    and raises KeyboardInterrupt.
    """
    _check_ppm(ppm)
    _check_count("top", top)
    _check_count("jobs", jobs)
    rows, skipped = _core.annotate(elements, paths, ppm=ppm, max_dbe=max_dbe, radicals=radicals, show_all=show_all,
                                   jobs=jobs, adducts=adducts, rules=rules, only_plausible=only_plausible,
                                   mz_tolerance=mz_tolerance, sort=sort, top=top, database=database,
                                   known_only=known_only, instrument=instrument, resolution=resolution,
                                   mass_accuracy=mass_accuracy, prefer_known=prefer_known,
                                   formula_prior=formula_prior)
    _warn_skipped(skipped)
    if not as_frame:
        return rows
    frame = _frame(rows)
    for name in _ANNOTATE_STRING_COLUMNS:
        frame[name] = frame[name].astype("string")
    return frame


def _warn_skipped(messages):
    for message in messages:
        warnings.warn(message, SkippedSpectrumWarning, stacklevel=3)


def find(elements, masses, *, ppm=_core._DEFAULT_PPM, charge=0, max_dbe=_core._DEFAULT_MAX_DBE, radicals=False, show_all=False, jobs=0,
         adducts=(), rules=None, only_plausible=False, spectrum=None, mz_tolerance=None, sort=None, top=0,
         database=None, known_only=False, msms=None, instrument=None, resolution=None, mass_accuracy=None,
         prefer_known=False, formula_prior=None, as_frame=False):
    """Every elemental composition of ``elements`` whose m/z lies within ``ppm`` of
    each measured mass, as columns: a dict of NumPy arrays, one entry per hit.

    elements: an ElementSet.
    masses: a measured mass or a sequence (list, NumPy array, pandas Series) of
        them: the ion's m/z, or the neutral mass at charge 0. Each above 0.
    ppm: the tolerance in parts per million (default 10).
    charge: the ion's signed charge, -20 to 20 (default 0: neutral masses).
    max_dbe: the maximum double-bond equivalent (default 100).
    radicals: allow radicals (half-integer DBE).
    show_all: show all mass combinations (any DBE up to the maximum).
    jobs: threads to search with (default 0: every core). The hits are the
        same, in the same order, for every number.
    adducts: an adduct or a list of them in the usual notation ("[M+H]+",
        "[M+Na]+", "[M-H]-", "[2M+H]+", "[M+2H]2+", "[M+H-H2O]+"): each mass is
        searched once per adduct, in the order given, for the neutral molecules
        M; the counts are M's. The adduct carries the charge, so charge must
        stay 0.
    rules: "golden" or "golden-extended": judge each neutral molecule by the
        plausibility rules (a charged search needs an adduct for that).
    only_plausible: drop the hits that fail the rules (the common ranges when
        rules is None).
    spectrum: a measured spectrum to score each hit's isotope pattern against:
        the path of an "m/z intensity" text file, or (m/z, intensity) pairs (a
        list of tuples or an N x 2 array); or a list of such spectra, one per
        mass in the order of ``masses`` (each peak's own scan).
    msms: the MS/MS spectrum of the precursor, given as a spectrum is (a path
        or (m/z, intensity) pairs), or a list of them, one per mass in the order
        of ``masses`` (None for a mass without one): each hit's fragmentation
        tree explains the fragment peaks, in the columns msms_score (the tree's
        log-odds), explained_peaks and explained_intensity (their share of the
        fragment intensity); its log-odds join the evidence sort="score" ranks by. Needs an adduct or a
        charge.
    mz_tolerance: how far an isotope peak may lie from its place, "5ppm" or a
        width in u (0.002); also the width below which fine structure merges
        unless resolution or instrument is given (default: the instrument's
        spreads and resolving power).
    sort: the order of each mass's hits: "error", "abs-error", "score" or
        "mass"; None (default) keeps find's own order. "score" puts first the hit
        all the evidence supports best (the m/z error, and the isotope pattern
        with a spectrum, the fragmentation tree with msms) and adds the "score" column, each hit's share of the
        evidence (a mass's shares add up to 1 before top).
    top: keep the first top hits of each mass, after sort and only_plausible
        (0: all).
    database: compounds to look each hit's neutral formula up in: the path of
        a TSV or CSV list with the columns formula and name (id, inchikey,
        smiles, source if wanted), "hmdb" for the Human Metabolome Database of
        Debian's openms-common, or a list of them. The set read is kept for the
        next call that names the same unchanged files.
    known_only: keep only the hits whose neutral formula a database holds.
    prefer_known: with sort="score", a formula a database holds wins a near
        tie: its evidence counts K times more (the README gives K).
    formula_prior: with sort="score", whether how plausible each formula's
        shape is (hydrogens, heteroatoms and halogens per carbon, fitted on real
        compounds' formulas) is part of the evidence (None, the default: it is).
    instrument: "orbitrap", "qtof", "tof" or "fticr": the spreads the evidence
        is weighed with (default: fitted over all three kinds of real spectra).
    resolution: the resolving power (FWHM) at m/z 200.
    mass_accuracy: the standard deviation, in ppm, of a measured m/z's error.
    as_frame: return a pandas.DataFrame instead of the dict: "adduct" as a
        category, the formula and rules columns as pandas strings (pandas is
        imported only then).

    The columns: "peak" (int64: the 0-based position in ``masses`` of the mass
    the hit was found for, to join hits to their peaks without matching m/z
    values), "measured_mass", "error_ppm", "dbe", "formula_mass" (float64),
    one int32 count column per element named as the element, and "formula" (str,
    Hill order, heavy isotopes in brackets: "C7[13C]H11N4O2"; with adducts, the
    ion's). With adducts, "adduct", "neutral_formula" (M's formula) and
    "neutral_mass" follow; with rules, "rules" (the failed rules' names,
    ";"-separated, "" when all pass); with a spectrum, "isotope_score" (0 to 1)
    and "matched_peaks"; sorted by score, "score"; with msms, "msms_score", "explained_peaks" (int32) and
    "explained_intensity"; with a database, "known" (int32: how many of its
    compounds have the hit's neutral formula) and "known_as" (str: the first
    three, "Caffeine (HMDB0001847); ...", "" for none). The hits are those
    ``morvex-cli find`` prints, in the same order: masses in the order given, and
    for each, the newest hit first as the results table shows them.
    ``pandas.DataFrame(find(...))`` makes a table of them.

    The search runs without the GIL. Ctrl+C stops it and raises
    KeyboardInterrupt; the hits found until then are dropped. Raises ValueError
    for a mass, tolerance, charge or element the search cannot take, and for a
    database that cannot be read (naming its line).
    """
    _check_ppm(ppm)
    _check_count("top", top)
    _check_count("jobs", jobs)
    masses = _masses(masses)
    options = dict(ppm=ppm, charge=charge, max_dbe=max_dbe, radicals=radicals, show_all=show_all, jobs=jobs,
                   adducts=adducts, rules=rules, only_plausible=only_plausible, mz_tolerance=mz_tolerance,
                   sort=sort, top=top, database=database, known_only=known_only, msms=_msms_list(msms, masses),
                   instrument=instrument, resolution=resolution, mass_accuracy=mass_accuracy,
                   prefer_known=prefer_known, formula_prior=formula_prior)
    if _one_spectrum_per_mass(spectrum):
        hits = _find_each_with_its_spectrum(elements, masses, spectrum, options)
    else:
        hits = _core.find(elements, masses, spectrum=spectrum, **options)
    return _frame(hits) if as_frame else hits


def _msms_list(msms, masses):
    """The MS/MS spectra as the core takes them: a list of one for every mass, or
    one per mass; None for none."""
    if msms is None:
        return None
    if isinstance(msms, (list, tuple)) and msms and not _is_one_spectrum(msms) and all(
            each is None or _is_one_spectrum(each) for each in msms):
        count = len(np.atleast_1d(np.asarray(masses, dtype=np.float64)))
        if len(msms) != count:
            raise ValueError("msms: %d spectra for %d masses; give one spectrum per mass, or one for all"
                             % (len(msms), count))
        return list(msms)
    return [msms]


def _is_one_spectrum(given):
    """A path, or (m/z, intensity) pairs: a 2-D array of numbers."""
    if isinstance(given, (str, bytes, os.PathLike)):
        return True
    try:
        values = np.asarray(given, dtype=np.float64)
    except (TypeError, ValueError):
        return False
    return values.ndim == 2


def _one_spectrum_per_mass(spectrum):
    if spectrum is None or isinstance(spectrum, (str, bytes, os.PathLike)) or isinstance(spectrum, np.ndarray):
        return False
    if not isinstance(spectrum, (list, tuple)) or not spectrum:
        return False
    return all(_is_one_spectrum(each) for each in spectrum) and not _is_one_spectrum(spectrum)


def _find_each_with_its_spectrum(elements, masses, spectra, options):
    """One find per run of masses that share a spectrum, their columns joined in the
    masses' order, each hit's peak its position in all of ``masses``."""
    positions = np.atleast_1d(np.asarray(masses, dtype=np.float64))
    if len(spectra) != len(positions):
        raise ValueError("spectrum: %d spectra for %d masses; give one spectrum per mass, or one for all"
                         % (len(spectra), len(positions)))
    parts = []
    start = 0
    while start < len(positions):
        end = start + 1
        while end < len(positions) and spectra[end] is spectra[start]:
            end += 1
        own = dict(options)
        if own.get("msms") is not None and len(own["msms"]) > 1:
            own["msms"] = own["msms"][start:end]  # the part's own masses' MS/MS spectra
        part = _core.find(elements, positions[start:end], spectrum=spectra[start], **own)
        part["peak"] = part["peak"] + start
        parts.append(part)
        start = end
    if not parts:
        return _core.find(elements, positions, spectrum=None, **options)
    return {name: np.concatenate([part[name] for part in parts]) for name in parts[0]}


# Tolerances outside this range are nearly always another unit typed as ppm: a
# width in u (0.005), or a percentage.
_PLAUSIBLE_PPM = (0.01, 10_000.0)


def _check_ppm(ppm):
    if isinstance(ppm, (int, float)) and ppm > 0 and not _PLAUSIBLE_PPM[0] <= ppm <= _PLAUSIBLE_PPM[1]:
        warnings.warn("ppm=%r is a tolerance in parts per million; it looks like another unit (a width "
                      "in u is ppm = width / m/z * 1e6)" % ppm, UserWarning, stacklevel=3)


def _check_count(name, value):
    """A whole number of 0 or more, refused by its argument's name rather than by the
    compiled signature's listing."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, (int, np.integer)):
        raise TypeError("%s must be a whole number, not %r" % (name, value))
    if value < 0:
        raise ValueError("%s must be 0 or more, not %d" % (name, value))


def _masses(masses):
    """The masses as find takes them; a missing value (None, pandas.NA) is told as one,
    with its position, rather than read as NaN or as a type the conversion refuses."""
    if isinstance(masses, (bool, np.bool_)):
        raise TypeError("masses must be numbers, not %r" % masses)
    if isinstance(masses, (int, float, str, bytes)) or masses is None:
        return masses
    values = np.asarray(masses)
    if values.dtype == bool:
        raise TypeError("masses must be numbers, not booleans")
    if values.dtype == object:
        for i, value in enumerate(values.ravel()):
            if value is None or type(value).__name__ in ("NAType", "NaTType"):
                raise ValueError("masses[%d] is a missing value (%r): give each peak a measured mass, or drop "
                                 "the peaks without one" % (i, value))
    return values


def _frame(hits):
    import pandas as pd

    frame = pd.DataFrame(hits)
    for name in _STRING_COLUMNS:
        if name in frame.columns:
            frame[name] = frame[name].astype("string")
    for name in _CATEGORY_COLUMNS:
        if name in frame.columns:
            frame[name] = frame[name].astype("category")
    return frame
