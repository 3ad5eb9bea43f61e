# Types of the compiled part of the morvex package, for type checkers and editors.
# The functions are documented where the package offers them (morvex.find) or in
# their own docstrings.
from os import PathLike
from typing import Any, Dict, Iterable, List, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

__version__: str
_DEFAULT_PPM: float
_DEFAULT_MAX_DBE: float

ElementRowTuple = Tuple[str, int, float, int, int]

class ElementFileError(ValueError):
    filename: str
    line: int
    reason: str

class FormulaError(ValueError):
    errors: List[Tuple[int, str]]

class ElementSet:
    def __init__(self, rows: Iterable[ElementRowTuple]) -> None: ...
    @staticmethod
    def from_file(path: Union[str, PathLike[str]]) -> "ElementSet": ...
    @staticmethod
    def from_symbols(symbols: str) -> "ElementSet": ...
    @property
    def names(self) -> List[str]: ...
    @property
    def rows(self) -> List[ElementRowTuple]: ...
    def __len__(self) -> int: ...

class Formula:
    def __init__(self, text: str) -> None: ...
    @property
    def hill(self) -> str: ...
    @property
    def monoisotopic_mass(self) -> float: ...
    @property
    def counts(self) -> Dict[str, int]: ...
    @property
    def charge(self) -> int: ...
    @property
    def adduct(self) -> Optional[str]: ...
    @property
    def mz(self) -> float: ...
    def ion(self, adduct: str) -> "Formula": ...
    def isotope_pattern(self, *, resolution: Optional[float] = None) -> Dict[str, npt.NDArray[np.float64]]: ...

Masses = Union[float, Sequence[float], npt.ArrayLike]
Spectrum = Union[str, PathLike[str], Sequence[Tuple[float, float]], npt.ArrayLike]

def find(elements: ElementSet, masses: Masses, *, ppm: float = ..., charge: int = ..., max_dbe: float = ...,
         radicals: bool = ..., show_all: bool = ..., jobs: int = ..., adducts: Union[str, Iterable[str]] = ...,
         rules: Optional[str] = ..., only_plausible: bool = ..., spectrum: Optional[Spectrum] = ...,
         mz_tolerance: Union[None, str, float] = ..., sort: Optional[str] = ..., top: int = ...,
         database: Union[None, str, PathLike[str], Iterable[Union[str, PathLike[str]]]] = ...,
         known_only: bool = ..., msms: Optional[Iterable[Optional[Spectrum]]] = ...,
         instrument: Optional[str] = ..., resolution: Optional[float] = ..., mass_accuracy: Optional[float] = ...,
         prefer_known: bool = ..., formula_prior: Optional[bool] = ...,
         **options: Any) -> Dict[str, npt.NDArray[Any]]: ...
def reference_masses(lines: Union[str, Iterable[str]], mode: str, sort: bool = ...) -> npt.NDArray[np.float64]: ...
def isotope_pattern(formula: str, charge: int = ...) -> Dict[str, npt.NDArray[Any]]: ...
def read_spectra(path: Union[str, PathLike[str]], ms_level: Optional[int] = ...) -> Tuple[List[Dict[str, Any]], List[str]]: ...
def annotate(elements: ElementSet, paths: Union[str, PathLike[str], Iterable[Union[str, PathLike[str]]]], *,
             ppm: float = ..., max_dbe: float = ..., radicals: bool = ..., show_all: bool = ..., jobs: int = ...,
             adducts: Union[str, Iterable[str]] = ..., rules: Optional[str] = ..., only_plausible: bool = ...,
             mz_tolerance: Union[None, str, float] = ..., sort: Optional[str] = ..., top: int = ...,
             database: Union[None, str, PathLike[str], Iterable[Union[str, PathLike[str]]]] = ...,
             known_only: bool = ..., instrument: Optional[str] = ..., resolution: Optional[float] = ...,
             mass_accuracy: Optional[float] = ..., prefer_known: bool = ...,
             formula_prior: Optional[bool] = ...) -> Tuple[Dict[str, npt.NDArray[Any]], List[str]]: ...
