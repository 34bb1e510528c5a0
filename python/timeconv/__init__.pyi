# Type stubs of the timeconv package. Functions of the same parameters share one signature.
from datetime import date
from os import PathLike
from typing import Any, Literal, Optional, Sequence, Union

import numpy as np
import numpy.typing as npt

__version__: str
FIELDS: tuple[str, ...]
NOTATIONS: tuple[str, ...]
DATETIME64: str
NANOSECOND_FIELDS: tuple[str, ...]
CHOSEN_FIELDS: tuple[str, ...]

class LeapTableWarning(UserWarning): ...

_Ints = npt.ArrayLike
_Reals = npt.ArrayLike
_Fields = Union[Sequence[str], str, None]
_Errors = Literal["raise", "coerce"]
_Near = Union[str, date, np.datetime64, None]
_Precision = Optional[int]
# A structured array, or with as_frame=True a pandas DataFrame.
_Result = Any

def from_gps(
    week: _Ints,
    seconds: _Reals,
    *,
    near: _Near = ...,
    fields: _Fields = ...,
    errors: _Errors = ...,
    precision: _Precision = ...,
    epoch: Optional[str] = ...,
    threads: int = ...,
    as_frame: bool = ...,
) -> _Result: ...

from_gal = from_gps
from_bds = from_gps

def from_utc(
    year: _Ints,
    month: _Ints,
    day: _Ints,
    hour: _Ints = ...,
    minute: _Ints = ...,
    second: _Reals = ...,
    *,
    carry: bool = ...,
    fields: _Fields = ...,
    errors: _Errors = ...,
    precision: _Precision = ...,
    epoch: Optional[str] = ...,
    threads: int = ...,
    as_frame: bool = ...,
) -> _Result: ...

from_tai = from_utc

def from_doy(
    year: _Ints,
    day_of_year: _Ints,
    hour: _Ints = ...,
    minute: _Ints = ...,
    second: _Reals = ...,
    *,
    carry: bool = ...,
    fields: _Fields = ...,
    errors: _Errors = ...,
    precision: _Precision = ...,
    epoch: Optional[str] = ...,
    threads: int = ...,
    as_frame: bool = ...,
) -> _Result: ...
def from_unix(
    value: _Reals,
    *,
    fields: _Fields = ...,
    errors: _Errors = ...,
    precision: _Precision = ...,
    epoch: Optional[str] = ...,
    threads: int = ...,
    as_frame: bool = ...,
) -> _Result: ...

from_gps_time = from_unix
from_jd = from_unix
from_mjd = from_unix

def from_datetime64(
    values: npt.ArrayLike,
    *,
    fields: _Fields = ...,
    errors: _Errors = ...,
    precision: _Precision = ...,
    epoch: Optional[str] = ...,
    threads: int = ...,
    as_frame: bool = ...,
) -> _Result: ...
def from_gps_ns(
    nanoseconds: _Ints,
    *,
    fields: _Fields = ...,
    errors: _Errors = ...,
    precision: _Precision = ...,
    epoch: Optional[str] = ...,
    threads: int = ...,
    as_frame: bool = ...,
) -> _Result: ...

from_unix_ns = from_gps_ns

def from_met(
    epoch: str,
    seconds: _Reals,
    *,
    fields: _Fields = ...,
    errors: _Errors = ...,
    precision: _Precision = ...,
    threads: int = ...,
    as_frame: bool = ...,
) -> _Result: ...
def now(*, fields: _Fields = ..., precision: _Precision = ..., epoch: Optional[str] = ...) -> np.ndarray: ...
def parse(
    strings: npt.ArrayLike,
    notation: Optional[str] = ...,
    *,
    near: _Near = ...,
    carry: bool = ...,
    fields: _Fields = ...,
    errors: _Errors = ...,
    precision: _Precision = ...,
    epoch: Optional[str] = ...,
    threads: int = ...,
    as_frame: bool = ...,
) -> _Result: ...
def use_leap_table(path: Union[str, bytes, PathLike[str], PathLike[bytes], None] = ...) -> str: ...
def leap_table() -> str: ...
