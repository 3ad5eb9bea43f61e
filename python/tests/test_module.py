"""The morvex module against morvex-cli, and its errors as Python exceptions."""

import _thread
import pickle
import random
import subprocess
import sys
import threading

import numpy as np
import pandas as pd
import pytest

import morvex
from conftest import CHNOPS_ROWS, CLI, as_rows, cli_find, cli_rows

# The worked examples of the search: CHNO with exact masses.
WORKED = [
    # masses, options as for the CLI, the same as find() keywords
    ([195.08765], ["--ppm", "5", "--charge", "1"], dict(ppm=5, charge=1)),
    ([195.08765], ["--ppm", "20", "--charge", "1"], dict(ppm=20, charge=1)),
    ([195.08765], ["--ppm", "20", "--charge", "1", "--radicals"], dict(ppm=20, charge=1, radicals=True)),
    ([195.08765], ["--ppm", "20", "--charge", "1", "--all"], dict(ppm=20, charge=1, show_all=True)),
    ([195.0876], ["--ppm", "5", "--charge", "1"], dict(ppm=5, charge=1)),
    ([193.0731], ["--ppm", "5", "--charge", "-1"], dict(ppm=5, charge=-1)),
    ([194.08038], ["--ppm", "5"], dict(ppm=5)),
    ([98.04746], ["--ppm", "5", "--charge", "2"], dict(ppm=5, charge=2)),
    ([195.08765], ["--ppm", "5", "--charge", "1", "--max-dbe", "5"], dict(ppm=5, charge=1, max_dbe=5)),
    # several masses, one of them twice: queries in the order given
    ([195.08765, 194.08038, 195.08765], ["--ppm", "20", "--charge", "1"], dict(ppm=20, charge=1)),
]


@pytest.mark.parametrize("masses, cli_options, keywords", WORKED)
def test_worked_examples_match_the_cli(chno, chno_path, masses, cli_options, keywords):
    header, rows = cli_find(chno_path, masses, *cli_options)
    hits = morvex.find(chno, masses, **keywords)
    assert header[4:-1] == chno.names
    assert as_rows(hits, chno.names) == cli_rows(rows)


def test_first_worked_example_values(chno):
    hits = morvex.find(chno, 195.08765, ppm=5, charge=1)
    frame = pd.DataFrame(hits)
    assert list(frame.columns) == ["peak", "measured_mass", "error_ppm", "dbe", "formula_mass",
                                   "Carbon", "Hydrogen", "Nitrogen", "Oxygen", "formula"]
    assert len(frame) == 1
    row = frame.iloc[0]
    assert (row.Carbon, row.Hydrogen, row.Nitrogen, row.Oxygen) == (8, 11, 4, 2)
    assert row.formula == "C8H11N4O2"
    assert round(row.error_ppm, 5) == -0.01466 and row.dbe == 6.0
    assert round(row.formula_mass, 6) == 195.087653
    assert hits["Carbon"].dtype == np.int32 and hits["error_ppm"].dtype == np.float64


def random_case(rng):
    """A few masses near random CHNOPS compositions (and one anywhere), with random settings."""
    charge = rng.choice([-2, -1, 0, 1, 1, 2])
    masses = []
    for _ in range(4):
        counts = [rng.randint(1, 30), rng.randint(0, 50), rng.randint(0, 6), rng.randint(0, 10),
                  rng.randint(0, 2), rng.randint(0, 3)]
        mass = sum(c * row[2] for c, row in zip(counts, CHNOPS_ROWS))
        mz = (mass - charge * 0.00054858) / abs(charge) if charge else mass
        masses.append(mz * (1 + rng.uniform(-3e-6, 3e-6)))
    masses.append(rng.uniform(50, 900))
    ppm = rng.choice([1, 2, 5, 10])
    flags = dict(radicals=rng.random() < 0.3, show_all=rng.random() < 0.2)
    return masses, ppm, charge, flags


@pytest.mark.parametrize("seed", range(12))
def test_random_cases_match_the_cli(write_set, seed):
    rng = random.Random(1800 + seed)
    path = write_set("".join("%s,%d,%.6f,%d,%d\n" % row for row in CHNOPS_ROWS))
    elements = morvex.ElementSet.from_file(path)
    masses, ppm, charge, flags = random_case(rng)
    options = ["--ppm", str(ppm), "--charge", str(charge)]
    options += ["--radicals"] * flags["radicals"] + ["--all"] * flags["show_all"]
    _, rows = cli_find(path, masses, *options)
    # the same hits whatever the number of threads
    hits = morvex.find(elements, np.array(masses), ppm=ppm, charge=charge, jobs=1 + seed % 4, **flags)
    assert as_rows(hits, elements.names) == cli_rows(rows)


def test_tuples_and_file_give_the_same_set(chno, write_set):
    from_tuples = morvex.ElementSet([("Carbon", 4, 12.0, 0, -1), ("Hydrogen", 1, 1.00782504, 0, -1),
                                     ("Nitrogen", 3, 14.003074, 0, -1), ("Oxygen", 2, 15.994915, 0, -1)])
    assert from_tuples == chno
    assert pickle.loads(pickle.dumps(chno)) == chno
    # as File > Load into an empty table: the first line of a name wins
    twice = morvex.ElementSet.from_file(write_set("Carbon,4,12.0,0,-1\nHydrogen,1,1.00782504,0,-1\n"
                                                  "Carbon,4,13.0,0,2\n"))
    assert twice.rows == [("Carbon", 4, 12.0, 0, -1), ("Hydrogen", 1, 1.00782504, 0, -1)]


def test_no_hits_gives_empty_columns(chno):
    hits = morvex.find(chno, [1.5], ppm=1)
    assert all(len(column) == 0 for column in hits.values())
    assert len(pd.DataFrame(hits).columns) == 10


@pytest.mark.parametrize("text, line, reason", [
    ("Carbon,4,12.0,0,-1\nHydrogen,1\n", 2, "field"),
    ("Carbon,4,12.0,-1,-1\n", 1, "Min"),
    ("Carbon,4,12.0,0,-1\n" + "x" * 200 + ",1,1.0,0,1\n", 2, "long"),
    ("Carbon,4,12.0,0,-1\nOdd,5000,1.0,0,1\n", 2, "valence 5000"),
])
def test_element_file_errors_name_the_line(write_set, text, line, reason):
    path = write_set(text)
    with pytest.raises(morvex.ElementFileError) as raised:
        morvex.ElementSet.from_file(path)
    assert raised.value.line == line and raised.value.filename == path
    assert reason.lower() in raised.value.reason.lower()
    assert "line %d" % line in str(raised.value)
    assert isinstance(raised.value, ValueError)


@pytest.mark.parametrize("text", [None, ""])
def test_element_file_missing_or_empty(tmp_path, write_set, text):
    path = str(tmp_path / "absent.csv") if text is None else write_set(text)
    with pytest.raises(morvex.ElementFileError, match="absent.csv" if text is None else "no elements"):
        morvex.ElementSet.from_file(path)


@pytest.mark.parametrize("rows, error, match", [
    ([("Carbon", 4, 12.0, 0, -1), ("Carbon", 4, 12.0, 0, 3)], ValueError, "already"),
    ([("Carbon", 4, 12.0, -2, -1)], ValueError, "Min"),
    ([("Carbon", 4, float("nan"), 0, -1)], ValueError, "finite"),
    ([("Carbon", -2000, 12.0, 0, -1)], ValueError, "valence -2000"),
    ([("Carbon", "four", 12.0, 0, -1)], TypeError, ""),
    ([("Carbon", 4, 12.0)], TypeError, ""),
])
def test_bad_tuples(rows, error, match):
    with pytest.raises(error, match=match):
        morvex.ElementSet(rows)


@pytest.mark.parametrize("masses, keywords, match", [
    ([0.0], {}, "above 0"),
    ([100.0, float("nan")], {}, r"masses\[1\]"),
    ([-5.0], {}, "above 0"),
    ([100.0], dict(ppm=-1), "ppm"),
    ([100.0], dict(ppm=float("inf")), "ppm"),
    ([100.0], dict(charge=21), "charge"),
    ([100.0], dict(max_dbe=float("nan")), "max_dbe"),
])
def test_find_refuses_bad_settings(chno, masses, keywords, match):
    with pytest.raises(ValueError, match=match):
        morvex.find(chno, masses, **keywords)


def test_find_refuses_what_the_search_cannot_take(chno):
    with pytest.raises(ValueError, match='"Ghost"'):
        morvex.find(morvex.ElementSet([("Carbon", 4, 12.0, 0, -1), ("Ghost", 1, 0.0, 0, -1)]), [100.0])
    # an element named as a fixed column would overwrite that column
    with pytest.raises(ValueError, match='"formula"'):
        morvex.find(morvex.ElementSet([("Carbon", 4, 12.0, 0, -1), ("formula", 1, 1.0, 0, -1)]), [100.0])
    with pytest.raises(TypeError):
        morvex.find(chno, [[100.0, 200.0]])


def wide_set():
    return morvex.ElementSet([
        ("Carbon", 4, 12.0, 0, -1), ("Hydrogen", 1, 1.00782504, 0, -1), ("Nitrogen", 3, 14.003074, 0, -1),
        ("Oxygen", 2, 15.994915, 0, -1), ("Phosphorus", 3, 30.9737634, 0, -1), ("Sulphur", 2, 31.972074, 0, -1),
        ("Fluorine", 1, 18.998405, 0, -1), ("Chlorine", 1, 34.968849182, 0, -1),
        ("Silicon", 4, 27.976930618, 0, -1), ("Sodium", 1, 22.9897995, 0, -1)])


def test_ctrl_c_stops_a_long_search(chno):
    # A search of many minutes; the interrupt arrives as Ctrl+C does, on the main thread.
    timer = threading.Timer(0.5, _thread.interrupt_main)
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            morvex.find(wide_set(), [3000.0], ppm=5, show_all=True)
    finally:
        timer.cancel()
    # the module is usable at once afterwards
    assert list(morvex.find(chno, [195.08765], ppm=5, charge=1)["formula"]) == ["C8H11N4O2"]


def test_search_releases_the_gil():
    # A search of seconds that finds nothing (no formula has a DBE of -1000) ends
    # early only if another Python thread runs while it is under way: that thread
    # waits until the search has been entered, then interrupts it. With the GIL
    # held the other thread first runs once the search has returned, so the call
    # ends by returning, not by raising. How the call ended is what the profile
    # hook is told at once by the interpreter, before any other Python code runs.
    # No clock is read: the search takes seconds, the other thread needs the
    # GIL once.
    entered = threading.Event()
    ended = []

    def watch(frame, event, arg):
        if arg is morvex._core.find:
            if event == "c_call":
                entered.set()
            elif event in ("c_return", "c_exception"):
                ended.append(event)

    def interrupter():
        entered.wait()
        _thread.interrupt_main()

    other = threading.Thread(target=interrupter)
    other.start()
    sys.setprofile(watch)
    try:
        with pytest.raises(KeyboardInterrupt):
            morvex.find(wide_set(), [1500.0], ppm=0.2, max_dbe=-1000.0)
    finally:
        sys.setprofile(None)
        entered.set()
        other.join()
    assert ended == ["c_exception"]


REFERENCE_LINES = ["C6,H12,O6", "C2,H6,O1", "Na1,Cl1"]


@pytest.mark.parametrize("lines, mode, sort, want", [
    (REFERENCE_LINES, "esi+", True, [47.049142, 58.965925, 181.070667]),
    (REFERENCE_LINES, "neutral", True, [46.041865, 57.958649, 180.063390]),
    (REFERENCE_LINES, "esi+", False, [181.070667, 47.049142, 58.965925]),
    ("C6,H12,O6,CHARGE2\r\nC2,H6,O1\n", "esi-", True, [45.034589, 89.024419]),
    (["C6,H12,O6"], "rad+", True, [180.062842]),
    (["C6,H12,O6"], "rad-", True, [180.063939]),
    (["13C1,C5,H12,O6", ""], "neutral", True, [181.066741]),
])
def test_reference_masses(lines, mode, sort, want):
    values = morvex.reference_masses(lines, mode, sort=sort)
    assert values.dtype == np.float64
    assert [round(v, 6) for v in values] == want


def test_reference_masses_errors():
    with pytest.raises(morvex.FormulaError) as raised:
        morvex.reference_masses(["C6,H12,O6", "Xx2", "", "C6H12O6", "C2"], "esi+")
    assert [line for line, _ in raised.value.errors] == [2, 3, 4]
    assert "Xx" in raised.value.errors[0][1]
    with pytest.raises(ValueError, match="esi\\+"):
        morvex.reference_masses(REFERENCE_LINES, "positive")
    with pytest.raises(TypeError):
        morvex.reference_masses(["C6,H12,O6", 5], "esi+")


def test_isotope_pattern_of_a_hit(chno):
    hits = morvex.find(chno, [195.08765, 193.0731], ppm=5, charge=1)
    pattern = morvex.isotope_pattern(hits["formula"][0], charge=1)
    assert pattern["mz"][0] == pytest.approx(hits["formula_mass"][0], abs=1e-9)
    assert pattern["abundance"].max() == 100.0
    assert list(pattern["offset"]) == sorted(pattern["offset"])
    assert pattern["label"][0] == "M+0  100.00 %"
    # a heavy carbon moves the light peak by the isotope's mass difference
    heavy = morvex.isotope_pattern("C7[13C]H11N4O2", charge=1)
    assert heavy["mz"][0] - pattern["mz"][0] == pytest.approx(1.0033548352, abs=1e-6)
    neutral = morvex.isotope_pattern("C8H10N4O2")
    assert neutral["mz"][0] == neutral["mass"][0]


@pytest.mark.parametrize("formula, charge, error, match", [
    ("C8Xx2", 0, morvex.FormulaError, "Xx"),
    ("", 0, morvex.FormulaError, "empty"),
    ("[14C]", 0, morvex.FormulaError, "14C"),
    ("C8H10N4O2", 21, ValueError, "charge"),
])
def test_isotope_pattern_errors(formula, charge, error, match):
    with pytest.raises(error, match=match):
        morvex.isotope_pattern(formula, charge)


@pytest.mark.parametrize("cli_options, keywords", [
    (["--adduct", "[M+H]+", "--adduct", "[M+Na]+"], dict(adducts=["[M+H]+", "[M+Na]+"])),
    (["--adduct", "[M+H]+", "--rules", "golden"], dict(adducts="[M+H]+", rules="golden")),
    (["--adduct", "[M-H]-", "--adduct", "[2M+H]+", "--rules", "golden-extended", "--only-plausible"],
     dict(adducts=["[M-H]-", "[2M+H]+"], rules="golden-extended", only_plausible=True)),
])
def test_adduct_finds_match_the_cli(chno, chno_path, cli_options, keywords):
    masses = [195.08765, 217.0696, 193.0731, 389.16803]
    header, rows = cli_find(chno_path, masses, "--ppm", "20", *cli_options)
    hits = morvex.find(chno, masses, ppm=20, **keywords)
    assert as_rows(hits, chno.names) == cli_rows(rows, header)


def test_adducts_and_rules(chno):
    hits = morvex.find(chno, [195.08765, 217.0696], ppm=10, adducts=["[M+H]+", "[M+Na]+"], rules="golden")
    frame = pd.DataFrame(hits)
    caffeine = frame[frame.neutral_formula == "C8H10N4O2"]
    assert list(caffeine.adduct) == ["[M+H]+", "[M+Na]+"]
    assert list(caffeine.formula) == ["C8H11N4O2", "C8H10N4NaO2"]
    assert list(caffeine.Hydrogen) == [10, 10]  # the counts are the neutral molecule's
    assert caffeine.neutral_mass.round(6).tolist() == [194.080376, 194.080376]
    assert list(caffeine.rules) == ["", ""]
    # masses in the order given, and for each, the adducts in the order given
    assert frame.measured_mass.is_monotonic_increasing
    assert frame.groupby("measured_mass").adduct.apply(lambda a: a.is_monotonic_increasing).all()
    failing = frame[frame.rules != ""]
    assert len(failing) > 0
    plausible = pd.DataFrame(morvex.find(chno, [195.08765, 217.0696], ppm=10, adducts=["[M+H]+", "[M+Na]+"],
                                         rules="golden", only_plausible=True))
    assert plausible.drop(columns="rules").equals(
        frame[frame.rules == ""].drop(columns="rules").reset_index(drop=True))
    # one adduct may be given as it is; without rules there is no rules column
    single = morvex.find(chno, [195.08765], ppm=5, adducts="[M+H]+")
    assert list(single["neutral_formula"]) == ["C8H10N4O2"] and "rules" not in single


@pytest.mark.parametrize("keywords, error, match", [
    (dict(adducts=["[M+H]+"], charge=1), ValueError, "charge"),
    (dict(adducts=["[M+Q]+"]), ValueError, r"\[M\+Q\]\+"),
    (dict(adducts=[1]), TypeError, "str"),
    (dict(rules="silver"), ValueError, "golden"),
])
def test_adduct_and_rules_errors(chno, keywords, error, match):
    with pytest.raises(error, match=match):
        morvex.find(chno, [195.08765], **keywords)


# A measured caffeine [M+H]+ envelope, and a peak that is no isotope of it.
CAFFEINE_SPECTRUM = [(195.08765, 1000.0), (196.09101, 98.0), (197.09345, 9.5), (199.5, 40.0)]


@pytest.fixture
def spectrum_file(tmp_path):
    path = tmp_path / "caffeine.txt"
    path.write_text("# m/z intensity\n" + "".join("%r %r\n" % peak for peak in CAFFEINE_SPECTRUM))
    return str(path)


@pytest.mark.parametrize("cli_options, keywords", [
    (["--sort", "score"], dict(sort="score")),
    (["--sort", "abs-error", "--top", "2"], dict(sort="abs-error", top=2)),
    (["--mz-tolerance", "0.002", "--sort", "mass"], dict(mz_tolerance="0.002", sort="mass")),
    (["--instrument", "tof", "--mass-accuracy", "2", "--sort", "score"],
     dict(instrument="tof", mass_accuracy=2, sort="score")),
    (["--resolution", "60000", "--sort", "score", "--top", "1"], dict(resolution=60000, sort="score", top=1)),
    (["--sort", "score", "--formula-prior", "off"], dict(sort="score", formula_prior=False)),
    (["--jobs", "3"], dict(jobs=3)),
])
def test_scored_finds_match_the_cli(chno, chno_path, spectrum_file, cli_options, keywords):
    masses = [195.08765, 194.08038]
    header, rows = cli_find(chno_path, masses, "--ppm", "20", "--charge", "1", "--spectrum", spectrum_file, *cli_options)
    hits = morvex.find(chno, masses, ppm=20, charge=1, spectrum=spectrum_file, **keywords)
    assert as_rows(hits, chno.names) == cli_rows(rows, header)
    assert hits["matched_peaks"].dtype == np.int32


def test_spectrum_as_pairs_equals_the_file(chno, spectrum_file):
    from_file = morvex.find(chno, [195.08765], ppm=20, charge=1, spectrum=spectrum_file, sort="score")
    from_pairs = morvex.find(chno, [195.08765], ppm=20, charge=1, spectrum=np.array(CAFFEINE_SPECTRUM), sort="score")
    assert list(from_pairs["formula"]) == list(from_file["formula"])
    assert np.array_equal(from_pairs["isotope_score"], from_file["isotope_score"])
    assert from_file["formula"][0] == "C8H11N4O2"  # the best score is the true formula
    # sorting and top change nothing but the order and the number of rows
    plain = morvex.find(chno, [195.08765], ppm=20, charge=1)
    assert sorted(plain["formula"]) == sorted(from_file["formula"])
    assert "isotope_score" not in plain


@pytest.mark.parametrize("keywords, error, match", [
    (dict(spectrum=[(195.0, -1.0)]), ValueError, "spectrum"),
    (dict(spectrum=[(195.0, 0.0)]), ValueError, "spectrum"),
    (dict(spectrum=[195.0, 1.0]), TypeError, "pairs"),
    (dict(spectrum="/nonexistent/spectrum.txt"), ValueError, "spectrum.txt"),
    (dict(mz_tolerance="5ppm"), ValueError, "give spectrum"),
    (dict(spectrum=CAFFEINE_SPECTRUM, mz_tolerance="wide"), ValueError, "mz_tolerance"),
    (dict(sort="best"), ValueError, "abs-error"),
    (dict(top=-1), ValueError, "top must be 0 or more"),
])
def test_scoring_errors(chno, keywords, error, match):
    with pytest.raises(error, match=match):
        morvex.find(chno, [195.08765], ppm=20, charge=1, **keywords)


def test_peak_joins_hits_to_their_masses_even_when_masses_repeat(chno):
    # Two peaks of one m/z: a join on the float would give each the other's hits too.
    peaks = pd.DataFrame({"mz": [195.08765, 194.08038, 195.08765], "name": ["a", "b", "c"]})
    hits = morvex.find(chno, peaks["mz"], ppm=5, charge=1, as_frame=True)
    assert list(hits["peak"]) == [0, 1, 2]
    joined = hits.join(peaks, on="peak")
    assert list(zip(joined["name"], joined["formula"])) == [("a", "C8H11N4O2"), ("b", "C10H12NO3"),
                                                           ("c", "C8H11N4O2")]
    # the dict form carries the same column, as int64 positions
    assert morvex.find(chno, peaks["mz"], ppm=5, charge=1)["peak"].dtype == np.int64


def test_as_frame_types_its_text_columns(chno):
    frame = morvex.find(chno, [195.08765, 217.0696], ppm=10, adducts=["[M+H]+", "[M+Na]+"], rules="golden",
                        as_frame=True)
    assert isinstance(frame, pd.DataFrame) and len(frame) > 0
    assert frame["adduct"].dtype == "category"
    assert set(frame["adduct"].cat.categories) <= {"[M+H]+", "[M+Na]+"}
    for name in ("formula", "neutral_formula", "rules"):
        assert frame[name].dtype == "string", name
    plain = pd.DataFrame(morvex.find(chno, [195.08765, 217.0696], ppm=10, adducts=["[M+H]+", "[M+Na]+"],
                                     rules="golden"))
    pd.testing.assert_frame_equal(frame.astype(plain.dtypes.to_dict()), plain)


def test_an_element_named_as_a_column_of_find_is_refused():
    for name in ("peak", "formula"):
        with pytest.raises(ValueError, match=name):
            morvex.find(morvex.ElementSet([("Carbon", 4, 12.0, 0, -1), (name, 1, 1.0, 0, -1)]), [12.0])


def test_version_is_the_programs():
    run = subprocess.run([CLI, "--version"], capture_output=True, text=True, check=True)
    assert run.stdout == "morvex-cli %s\n" % morvex.__version__


@pytest.mark.parametrize("symbols, names, formula", [
    ("CHNO", ["Carbon", "Hydrogen", "Nitrogen", "Oxygen"], "C8H11N4O2"),
    ("C[5-10]H N,O[0-2]", ["Carbon", "Hydrogen", "Nitrogen", "Oxygen"], "C8H11N4O2"),
    ("CH[13C]NO", ["Carbon", "Hydrogen", "13C", "Nitrogen", "Oxygen"], "C8H11N4O2"),
])
def test_element_set_from_symbols_is_the_cli_notation(symbols, names, formula):
    elements = morvex.ElementSet.from_symbols(symbols)
    assert elements.names == names
    assert formula in list(morvex.find(elements, [195.08765], ppm=5, charge=1)["formula"])


@pytest.mark.parametrize("symbols, words", [("CHXx", "Xx"), ("CHC", "C"), ("C[5-2]H", "C"), ("", "")])
def test_element_set_from_symbols_refusals_name_the_symbol(symbols, words):
    with pytest.raises(ValueError, match=words):
        morvex.ElementSet.from_symbols(symbols)


@pytest.mark.parametrize("name, spelled", [("hydrogen", "Hydrogen"), ("Sulfur", "Sulphur"),
                                           ("SULPHUR", "Sulphur"), ("Aluminium", "Aluminum")])
def test_element_names_spelled_otherwise_take_the_catalogue_spelling(name, spelled, write_set):
    rows = [("Carbon", 4, 12.0, 0, -1), (name, 1, 1.00782504, 0, -1)]
    with pytest.warns(UserWarning, match='"%s" is taken as the element "%s"' % (name, spelled)):
        typed = morvex.ElementSet(rows)
    with pytest.warns(UserWarning, match=spelled):
        read = morvex.ElementSet.from_file(write_set("Carbon,4,12.000000,0,-1\n%s,1,1.007825,0,-1\n" % name))
    assert typed.names == read.names == ["Carbon", spelled]


def test_names_of_ones_own_elements_stay_as_given():
    import warnings
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert morvex.ElementSet([("Deuterium", 1, 2.014, 0, 3), ("Foo", 2, 50.0, 0, 1)]).names == ["Deuterium", "Foo"]


@pytest.mark.parametrize("masses", [
    [195.08765, None],
    pd.Series([195.08765, pd.NA], dtype="Float64"),
    pd.Series([195.08765, pd.NA], dtype="object"),
])
def test_a_missing_mass_is_told_as_missing(chno, masses):
    with pytest.raises(ValueError, match=r"masses\[1\] is a missing value"):
        morvex.find(chno, masses, ppm=5, charge=1)


@pytest.mark.parametrize("ppm, warns", [(0.005, True), (50_000, True), (0.01, False), (5, False), (10_000, False)])
def test_a_ppm_that_looks_like_another_unit_warns(chno, ppm, warns):
    import warnings
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        morvex.find(chno, [195.08765], ppm=ppm, charge=1, max_dbe=0 if ppm > 100 else 100)
    said = [w for w in caught if issubclass(w.category, UserWarning) and "ppm" in str(w.message)]
    assert bool(said) == warns
    assert all(w.filename == __file__ for w in said)  # points at the caller's line


def test_one_spectrum_per_mass_scores_each_mass_against_its_own(chno, spectrum_file):
    # Caffeine's envelope for its own mass; for the second a scan of another ion.
    other = np.array([(194.08038, 1000.0), (195.08374, 112.0)])
    masses = [195.08765, 194.08038, 195.08765]
    spectra = [spectrum_file, other, np.array(CAFFEINE_SPECTRUM)]
    hits = morvex.find(chno, masses, ppm=20, charge=1, spectrum=spectra, sort="score")
    singles = [morvex.find(chno, [m], ppm=20, charge=1, spectrum=s, sort="score") for m, s in zip(masses, spectra)]
    for name in hits:
        want = np.concatenate([one[name] + i if name == "peak" else one[name] for i, one in enumerate(singles)])
        assert np.array_equal(hits[name], want), name
    # one spectrum object given for several masses in a row is searched once for them all
    shared = morvex.find(chno, masses, ppm=20, charge=1, spectrum=[spectrum_file] * 3, sort="score")
    assert np.array_equal(shared["isotope_score"],
                          morvex.find(chno, masses, ppm=20, charge=1, spectrum=spectrum_file, sort="score")["isotope_score"])
    with pytest.raises(ValueError, match="2 spectra for 3 masses"):
        morvex.find(chno, masses, ppm=20, charge=1, spectrum=spectra[:2])


@pytest.mark.parametrize("keywords, error, words", [
    (dict(top=-1), ValueError, "top must be 0 or more"),
    (dict(jobs=-2), ValueError, "jobs must be 0 or more"),
    (dict(top=2.5), TypeError, "top must be a whole number"),
    (dict(jobs=True), TypeError, "jobs must be a whole number"),
    (dict(masses=True), TypeError, "masses must be numbers"),
    (dict(masses=[True, False]), TypeError, "masses must be numbers"),
])
def test_bad_arguments_are_named_as_python_names_them(chno, keywords, error, words):
    masses = keywords.pop("masses", [195.08765])
    with pytest.raises(error, match=words) as raised:
        morvex.find(chno, masses, ppm=5, charge=1, **keywords)
    assert "--" not in str(raised.value) and "incompatible function arguments" not in str(raised.value)


# Protonated metamitron-desamino's CID fragments as an MS/MS spectrum, and a noise peak.
MSMS_IONS = [("C6H5", 60.0), ("C7H6N", 870.0), ("C7H7N2", 1500.0), ("C9H10N3", 11000.0), ("C10H10N3O", 990.0)]


@pytest.fixture
def msms_file(tmp_path):
    mz = {ion: morvex.isotope_pattern(ion, 1)["mz"][0] for ion, _ in MSMS_IONS}
    path = tmp_path / "ms2.txt"
    path.write_text("".join("%r %r\n" % (mz[ion], i) for ion, i in MSMS_IONS) + "150.5 400.0\n")
    return str(path)


def test_msms_columns_and_ranking_match_the_cli(write_set, msms_file):
    chnops_path = write_set("".join("%s,%d,%r,%d,%d\n" % row for row in CHNOPS_ROWS))
    chnops = morvex.ElementSet.from_file(chnops_path)
    mass = 188.08184
    header, rows = cli_find(chnops_path, [mass], "--ppm", "30", "--adduct", "[M+H]+", "--msms", msms_file,
                            "--sort", "score")
    hits = morvex.find(chnops, [mass], ppm=30, adducts="[M+H]+", msms=msms_file, sort="score")
    assert as_rows(hits, chnops.names) == cli_rows(rows, header)
    assert hits["neutral_formula"][0] == "C10H9N3O"  # the tree of the true formula explains most
    assert hits["explained_peaks"].dtype == np.int32 and hits["explained_peaks"][0] == 5
    # one list entry per mass, None for a mass without an MS/MS spectrum: its trees are the root alone
    each = morvex.find(chnops, [mass, mass], ppm=30, adducts="[M+H]+", msms=[msms_file, None], sort="score")
    first = each["peak"] == 0
    assert np.array_equal(each["msms_score"][first], hits["msms_score"])
    assert not each["msms_score"][~first].any() and not each["explained_peaks"][~first].any()
    assert "msms_score" not in morvex.find(chnops, [mass], ppm=30, adducts="[M+H]+")


@pytest.mark.parametrize("keywords, error, match", [
    (dict(adducts="[M+H]+", msms=["a.txt", "b.txt", "c.txt"]), ValueError, "3 spectra for 1 masses"),
    (dict(charge=0, msms=[(100.0, 5.0)]), ValueError, "needs the precursor's charge"),
    (dict(adducts="[M+H]+", msms="/nonexistent/ms2.txt"), ValueError, "ms2.txt"),
    (dict(adducts="[M+H]+", msms=[(100.0, -5.0)]), ValueError, "msms"),
])
def test_msms_errors(chno, keywords, error, match):
    with pytest.raises(error, match=match):
        morvex.find(chno, [188.08184], ppm=30, **keywords)
