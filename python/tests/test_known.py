"""find(database=...): the Known columns as morvex-cli prints them, known_only, the
database read once for many calls, and the lists it refuses."""

import os
import time

import pytest

import morvex
from conftest import DATA, as_rows, cli_find, cli_rows

LIST = ("name,formula,id\n"
        "\"Caffeine, anhydrous\",C8H10N4O2,S1\n"
        "\"the \"\"other\"\" one\",N4O2C8H10,\n"
        "Tab\there,[C7H8N4O2]+,S3\n")


@pytest.fixture
def small_hmdb(tmp_path, monkeypatch):
    """OPENMS_DATA_PATH at the tests' small copy of HMDB's two files."""
    share = tmp_path / "share"
    share.mkdir()
    (share / "CHEMISTRY").symlink_to(os.path.join(DATA, "compounds", "hmdb"))
    monkeypatch.setenv("OPENMS_DATA_PATH", str(share))


@pytest.fixture
def standards(tmp_path):
    path = tmp_path / "standards.csv"
    path.write_text(LIST)
    return path


@pytest.mark.parametrize("known_only", [False, True])
def test_same_columns_as_the_cli(chno, chno_path, standards, small_hmdb, known_only):
    options = ["--ppm", "30", "--adduct", "[M+H]+", "--database", "hmdb", "--database", str(standards)]
    header, rows = cli_find(chno_path, [195.08765, 181.07200], *options, *(["--known-only"] if known_only else []))
    hits = morvex.find(chno, [195.08765, 181.07200], ppm=30, adducts="[M+H]+", database=["hmdb", standards],
                       known_only=known_only)
    assert header[-2:] == ["Known", "Known As"]
    assert as_rows(hits, chno.names) == cli_rows(rows, header)
    assert (min(hits["known"]) > 0) == known_only
    caffeine = list(hits["neutral_formula"]).index("C8H10N4O2")
    # HMDB's two first, then the list's, the fourth left to the count
    assert hits["known_as"][caffeine] == ("Caffeine (HMDB0001847); Enprofylline (HMDB0014962); "
                                          "Caffeine, anhydrous (S1); ...")


def test_a_frame_and_no_columns_without_a_database(chno, standards):
    frame = morvex.find(chno, 195.08765, ppm=5, adducts="[M+H]+", database=str(standards), as_frame=True)
    assert list(frame.columns[-2:]) == ["known", "known_as"]
    assert str(frame["known_as"].dtype) == "string"
    assert frame["known"].tolist() == [2]
    assert "known" not in morvex.find(chno, 195.08765, ppm=5, adducts="[M+H]+")


def test_a_list_changed_on_disk_is_read_again(chno, tmp_path):
    path = tmp_path / "mine.tsv"
    path.write_text("formula\tname\nC8H10N4O2\tFirst\n")
    first = morvex.find(chno, 194.08038, ppm=5, database=path)
    assert list(first["known_as"]) == ["First"]
    assert list(morvex.find(chno, 194.08038, ppm=5, database=path)["known_as"]) == ["First"]
    path.write_text("formula\tname\nC8H10N4O2\tSecond, longer\n")
    later = time.time() + 5  # a later time of change, whatever the file system's resolution
    os.utime(path, (later, later))
    assert list(morvex.find(chno, 194.08038, ppm=5, database=path)["known_as"]) == ["Second, longer"]


@pytest.mark.parametrize("text, says", [
    ("formula,name\nC8H10N4O2,Caffeine\nC6H12O6Q,Glucose\n", "line 3"),
    ("formula,id\nC8H10N4O2,1\n", "names no column name"),
    (b"formula,name\nC8H10N4O2,Caf\xe9ine\n", "is not UTF-8 text"),
])
def test_a_faulty_list_is_a_value_error_naming_it(chno, tmp_path, text, says):
    path = tmp_path / "bad.csv"
    path.write_bytes(text if isinstance(text, bytes) else text.encode())
    with pytest.raises(ValueError, match=says) as error:
        morvex.find(chno, 194.08038, database=path)
    assert str(path) in str(error.value)


def test_refused_arguments(chno, tmp_path, monkeypatch):
    with pytest.raises(ValueError, match="known_only needs the known compounds. formulas"):
        morvex.find(chno, 194.08038, known_only=True)
    with pytest.raises(TypeError, match="database must be"):
        morvex.find(chno, 194.08038, database=[3])
    monkeypatch.setenv("OPENMS_DATA_PATH", str(tmp_path))
    with pytest.raises(ValueError, match="openms-common"):
        morvex.find(chno, 194.08038, database="hmdb")
