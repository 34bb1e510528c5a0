"""Instants of time in every notation of the timeconv programs, as numpy arrays.

Each conversion function takes scalars or array-likes of any shape that broadcast together and
returns a numpy structured array of that shape (0-d for scalars) with one record per instant and
the command line's fields in its order, holding the values the command line prints:

>>> import timeconv
>>> r = timeconv.from_gps(2450, 286218.0)
>>> print(r["utc"])
2026-12-23T07:30:00.000Z

Integers are int64; seconds, Julian dates and POSIX time float64 holding the printed value (the
double nearest to the printed decimal); utc, gmt and tai are strings, 23:59:60.xxx inside an
inserted second. ``fields=[...]`` (as the command line's --fields) keeps only the fields named.

An invalid element raises ValueError naming its index and the command line's reason; with
``errors="coerce"`` it is flagged False in an added boolean field ``valid`` instead and its other
fields hold NaN (float fields), -2**63 (integer fields) or "" (text fields).

The published leap-second table is built in and used by default; ``use_leap_table(path)`` loads a
leapsec.dat file with the command line's checks, each problem a LeapTableWarning. Conversions
release the GIL and may run in several threads at once. Nothing is printed and nothing is read from
standard input.
"""

import errno
import math
import os
import re
import stat
import warnings

import numpy as np

from . import _timeconv

__all__ = [
    "CHOSEN_FIELDS",
    "FIELDS",
    "NANOSECOND_FIELDS",
    "NOTATIONS",
    "LeapTableWarning",
    "from_bds",
    "from_doy",
    "from_gal",
    "from_gps",
    "from_gps_ns",
    "from_gps_time",
    "from_jd",
    "from_met",
    "from_mjd",
    "from_tai",
    "from_unix",
    "from_unix_ns",
    "from_utc",
    "leap_table",
    "now",
    "parse",
    "use_leap_table",
]
__version__ = _timeconv.__version__

_TABLE = _timeconv.fields()  # (name, kind, description, text width) in the command line's order
_INPUT = _TABLE[0][0]  # "input": the text as parse() was given it

#: The names of the output fields given by default, in the command line's order ("input" only from
#: parse()).
FIELDS = tuple(name for name, _, _, _ in _TABLE[:_timeconv.default_field_count])
#: Fields given only when fields= names them (as the command line's --fields): elapsed (SI seconds
#: since epoch=, float64), tt and tt_jd (Terrestrial Time, TAI + 32.184 s, and its Julian date), then
#: the int64 counts of nanoseconds: GPS time since 1980-01-06 0h UTC, POSIX time (an inserted
#: second counting as the second after it, as the unix field does) and elapsed.
NANOSECOND_FIELDS = ("gps_time_ns", "unix_ns", "elapsed_ns")
_EXTRA = [(name, "int", description, 0) for name, description in zip(NANOSECOND_FIELDS, (
    "GPS time since 1980-01-06 0h UTC in int64 nanoseconds",
    "POSIX time in int64 nanoseconds, as unix",
    "elapsed in int64 nanoseconds"))]
CHOSEN_FIELDS = tuple(name for name, _, _, _ in _TABLE[_timeconv.default_field_count:]) + NANOSECOND_FIELDS
_INDEX = {name: i for i, (name, _, _, _) in enumerate(_TABLE + _EXTRA)}
_KIND = {name: kind for name, kind, _, _ in _TABLE + _EXTRA}
#: The notation names parse() reads, as the command line's --from values.
NOTATIONS = tuple(re.split(r", | or ", _timeconv.notation_names))

_INT64_MIN = np.iinfo(np.int64).min
_INT32 = (-(2**31), 2**31 - 1)


class LeapTableWarning(UserWarning):
    """A problem with a leap-second table given to use_leap_table(), or a note on which one is used."""


def _field_help():
    kinds = {"int": "int64", "fixed": "float64", "real": "float64", "text": "str"}
    width = max(len(name) for name in FIELDS + CHOSEN_FIELDS)
    lines = []
    for name, kind, description, _ in _TABLE + _EXTRA:
        if name == CHOSEN_FIELDS[0]:
            lines.append("  and only when fields= names them:")
        lines.append(f"    {name:<{width}}  {kinds[kind]:<7}  {description}".rstrip())
    return "\n".join(lines)


_COMMON_DOC = """
Returns a numpy structured array of the broadcast shape of the arguments (0-d for scalars), one
record per instant, with these fields in this order (parse() also gives "input", the text as given,
first):

{fields}

fields: a list of field names (or one comma-separated string), as the command line's --fields:
    only those fields, in the order given, are computed and returned.
errors: "raise" (the default): an invalid element raises ValueError naming its index and the
    command line's reason. "coerce": invalid elements are flagged False in an added boolean field
    "valid"; their other fields hold NaN (float), -2**63 (int64) or "" (str).
precision: None (the default): to the millisecond, as the command line without --precision. An
    int from 0 to 9, its --precision P: every input read exactly from its digits (a float from the
    shortest decimal that gives it back, repr(value)) and rounded once to 10^-P s on its own scale,
    the text fields with P decimals; float fields hold the double nearest to the exact value's
    text. gps_time_ns, unix_ns and elapsed_ns are exact at any precision.
epoch: None (the default), or the instant, as text in any notation the command line reads (or
    "now"), that the field elapsed and the notation met:SECONDS count SI seconds from, every
    inserted second counted: the command line's --epoch. elapsed needs it.
"""


def _doc(text):
    def set_doc(function):
        function.__doc__ = text.strip("\n") + "\n" + _COMMON_DOC.format(fields=_field_help())
        return function

    return set_doc


def _selection(fields, function, with_input, epoch=None):
    if fields is None:
        return [name for name in FIELDS if with_input or name != _INPUT]
    if isinstance(fields, str) and fields == "all":  # every field, elapsed with an epoch only
        names = [name for name, _, _, _ in _TABLE if epoch is not None or name != "elapsed"]
        return [name for name in names if with_input or name != _INPUT]
    if isinstance(fields, str):
        text = fields
    else:
        try:
            names = list(fields)
        except TypeError:
            raise TypeError(f"{function}: fields must be a list of field names, not {type(fields).__name__}") from None
        if not all(isinstance(name, str) for name in names):
            raise TypeError(f"{function}: fields must be a list of field names (str)")
        text = ",".join(names)
    # Read as the command line reads --fields, the nanosecond fields apart.
    given = text.split(",")
    extra = [name for name in given if name in NANOSECOND_FIELDS]
    repeated = next((name for name in extra if extra.count(name) > 1), None)
    if repeated is not None:
        raise ValueError(f"{function}: field {repeated!r} comes twice")
    rest = [name for name in given if name not in NANOSECOND_FIELDS]
    fault, bad, ids = _timeconv.field_list(",".join(rest)) if rest else ("", "", [])
    if fault == "unknown":
        raise ValueError(f"{function}: {bad!r} is not a field; the fields are {', '.join(FIELDS + CHOSEN_FIELDS)}")
    if fault == "repeated":
        raise ValueError(f"{function}: field {bad!r} comes twice")
    if fault == "empty":
        raise ValueError(f"{function}: fields: a name is missing")
    chosen = iter(_TABLE[i][0] for i in ids)
    names = [name if name in NANOSECOND_FIELDS else next(chosen) for name in given]
    if not with_input and _INPUT in names:
        raise ValueError(f"{function}: only parse() gives the field {_INPUT!r}")
    return names


def _coerce_flag(errors, function):
    if errors == "raise":
        return False
    if errors == "coerce":
        return True
    raise ValueError(f"{function}: errors must be 'raise' or 'coerce', not {errors!r}")


def _integers(value, name, function):
    a = np.asarray(value)
    if a.dtype.kind == "u":
        # Above 32 bits is refused anyway: keep such values above it without wrapping.
        return np.minimum(a, np.uint64(2**32)).astype(np.int64)
    if a.dtype.kind == "i":
        return a.astype(np.int64, copy=False)
    if a.dtype.kind == "O":
        wrong = [v for v in a.flat if not _is_integer(v)]
        if not wrong:
            return np.array([min(max(int(v), -(2**40)), 2**40) for v in a.flat], dtype=np.int64).reshape(a.shape)
        raise TypeError(f"{function}: {name} must be integers, not {type(wrong[0]).__name__}")
    raise TypeError(f"{function}: {name} must be integers, not {_kind_name(a)}")


def _is_integer(v):
    return isinstance(v, (int, np.integer)) and not isinstance(v, (bool, np.bool_))


def _reals(value, name, function):
    a = np.asarray(value)
    if a.dtype.kind in "iuf":
        return a.astype(np.float64, copy=False)
    raise TypeError(f"{function}: {name} must be real numbers, not {_kind_name(a)}")


def _kind_name(a):
    """The type at fault: in an array of objects, that of the first element that is not a number."""
    if a.dtype.kind == "O" and a.size:
        wrong = [v for v in a.flat if not isinstance(v, (int, float, np.integer, np.floating)) or isinstance(v, bool)]
        return type(wrong[0] if wrong else a.flat[0]).__name__
    return str(a.dtype)


def _masks(values, shape):
    """The elements masked in any of the arguments (numpy masked arrays), flat, or None."""
    masks = [np.ma.getmaskarray(v) for v in values if np.ma.isMaskedArray(v)]
    if not masks:
        return None
    mask = np.zeros(shape, dtype=bool)
    for m in masks:
        mask |= np.broadcast_to(m, shape)
    return mask.reshape(-1) if mask.any() else None


def _own_nuls(text):
    """numpy pads a text with NULs, so a text's own NULs at its end would be lost there: they go over
    as \\x01, which every reader refuses where it would refuse the NUL, with the same reason."""
    if isinstance(text, str) and text.endswith("\0"):
        kept = text.rstrip("\0")
        return kept + "\x01" * (len(text) - len(kept))
    if isinstance(text, bytes) and text.endswith(b"\0"):
        kept = text.rstrip(b"\0")
        return kept + b"\x01" * (len(text) - len(kept))
    return text


def _texts(value, function):
    if isinstance(value, np.ndarray) and value.dtype.kind in "US":
        return value.astype(value.dtype.newbyteorder("="), copy=False)  # UCS-4 in the machine's order
    if isinstance(value, (str, bytes)):
        return np.asarray(_own_nuls(value))
    # A list may mix types, which numpy would turn into text: each element must be text itself.
    a = np.asarray(value, dtype=object)
    if a.size:
        a = np.vectorize(_own_nuls, otypes=[object])(a)
    if a.size == 0:
        return a.astype("U1")
    if all(isinstance(v, str) for v in a.flat):
        return a.astype(str)
    if all(isinstance(v, bytes) for v in a.flat):
        return a.astype(bytes)
    wrong = [v for v in a.flat if not isinstance(v, (str, bytes))]
    if not wrong:
        raise TypeError(f"{function}: strings must be all str or all bytes, not both")
    raise TypeError(f"{function}: strings must be str (or bytes), not {type(wrong[0]).__name__}")


def _broadcast(arrays, names, function):
    try:
        shape = np.broadcast_shapes(*(a.shape for a in arrays))
    except ValueError:
        shapes = ", ".join(f"{n} {a.shape}" for n, a in zip(names, arrays))
        raise ValueError(f"{function}: the arguments do not broadcast together: {shapes}") from None
    flat = [np.ascontiguousarray(np.broadcast_to(a, shape)).reshape(-1) for a in arrays]
    return shape, flat


def _precision(precision, function):
    """The precision as the compiled half takes it: -1 for None (to the millisecond), else 0 to 9."""
    if precision is None:
        return -1
    if isinstance(precision, (bool, np.bool_)) or not isinstance(precision, (int, np.integer)):
        raise TypeError(f"{function}: precision must be an int from 0 to 9 or None, not {type(precision).__name__}")
    if not 0 <= precision <= 9:
        raise ValueError(f"{function}: precision must be from 0 to 9, not {precision}")
    return int(precision)


def _dtype(names, widths, coerce):
    kinds = {"int": np.int64, "fixed": np.float64, "real": np.float64}
    columns = []
    for name in names:
        kind = _KIND[name]
        columns.append((name, f"<U{max(widths[name], 1)}" if kind == "text" else kinds[kind]))
    if coerce:
        columns.append(("valid", np.bool_))
    return np.dtype(columns)


def _element(index, shape):
    if len(shape) == 0:
        return "the element"
    if len(shape) == 1:
        return f"element {index}"
    return f"element {tuple(int(i) for i in np.unravel_index(index, shape))}"


def _near(near, function):
    """The --near date as text: None, "now", "YYYY-MM-DD", a datetime.date or a numpy datetime64."""
    if near is None or isinstance(near, str):
        return near
    try:
        return str(np.datetime64(near, "D"))
    except (TypeError, ValueError):
        raise TypeError(f"{function}: near must be a date (YYYY-MM-DD, now, datetime.date), not {near!r}") from None


def _convert(function, source, notation, arrays, shape, fields, errors, input_width=0, describe=None, near=None,
             carry=False, masked=None, precision=None, epoch=None):
    precision = _precision(precision, function)
    coerce = _coerce_flag(errors, function)
    if epoch is not None and not isinstance(epoch, str):
        raise TypeError(f"{function}: epoch must be text in a notation, or None, not {type(epoch).__name__}")
    selected = _selection(fields, function, source == "text", epoch)
    near = _near(near, function)
    how = (bool(carry), precision, epoch)  # as the readers take it: --carry, --precision, --epoch
    if masked is not None:
        return _convert_masked(function, source, notation, arrays, shape, selected, coerce, input_width, describe,
                               near, how, masked)
    return _run(function, source, notation, arrays, shape, selected, coerce, input_width, describe, near, how)


def _convert_masked(function, source, notation, arrays, shape, selected, coerce, input_width, describe, near, how,
                    masked):
    """A masked element is refused ("is masked"), in its place among the others."""
    if not coerce:
        first = int(np.argmax(masked))
        # An element before it that is refused is the first error; then the masked one.
        _run(function, source, notation, [a[:first] for a in arrays], (first,), selected, False, input_width,
             describe, near, how)
        raise ValueError(f"{function}: {_element(first, shape)}: is masked")
    out = _run(function, source, notation, arrays, shape, selected, True, input_width, describe, near, how)
    flat = out.reshape(-1)
    for name in out.dtype.names:
        if name == "valid":
            flat[name][masked] = False
        elif name == _INPUT:
            continue
        elif out.dtype.fields[name][0].kind == "U":
            flat[name][masked] = ""
        elif out.dtype.fields[name][0].kind == "i":
            flat[name][masked] = _INT64_MIN
        else:
            flat[name][masked] = np.nan
    return out


def _run(function, source, notation, arrays, shape, selected, coerce, input_width, describe, near, how):
    carry, precision, epoch = how
    count = math.prod(shape)
    widths = {name: width for name, _, _, width in _TABLE + _EXTRA}
    # An input longer than the command line takes is refused, and kept only that long.
    widths[_INPUT] = max(min(input_width, _timeconv.max_input_length), 1)
    while True:
        dtype = _dtype(selected, widths, coerce)
        out = np.empty(count, dtype=dtype)
        layout = []
        for name in selected:
            layout.append((_INDEX[name], dtype.fields[name][1], widths[name]))
        valid = dtype.fields["valid"][1] if coerce else -1
        try:
            bad, reason, needed = _timeconv.convert(source, notation, arrays, out, layout, valid, coerce, near,
                                                     bool(carry), precision, epoch)
        except ValueError as e:
            raise ValueError(f"{function}: {e}") from None
        if bad >= 0:
            what = describe(bad) if describe is not None else ""
            raise ValueError(f"{function}: {_element(bad, shape)}{what}: {reason}")
        wider = {name: n for name, n in zip(selected, needed) if _KIND[name] == "text" and n > widths[name]}
        if not wider:
            return out.reshape(shape)
        widths.update(wider)


def _numeric(function, notation, pattern, values, names, fields, errors, near=None, carry=False, precision=None,
             epoch=None):
    """Numbers written as the command line reads the notation (pattern: "i" an integer argument, "f"
    a real one, other characters as they are), and read by its reader."""
    kinds = [k for k in pattern if k in "if"]
    arrays = [(_integers if kind == "i" else _reals)(v, n, function) for v, n, kind in zip(values, names, kinds)]
    shape, flat = _broadcast(arrays, names, function)
    masked = _masks(values, shape)

    def describe(i):
        return " (" + ", ".join(f"{n} {a[i]!r}" for n, a in zip(names, flat)) + ")"

    if notation == "gps-week" and near is None and precision is None:
        source, notation = "gps", ""  # WEEK/SECONDS: the reader's own two numbers, taken as they are
    else:
        source, notation = "numbers", f"{notation} {pattern}"
    return _convert(function, source, notation, flat, shape, fields, errors, describe=describe, near=near,
                    carry=carry, masked=masked, precision=precision, epoch=epoch)


_CARRY_DOC = """
carry: False (the default): each field of the date and time of day must lie within its range, as on
    the command line; True, its --carry: fields beyond their range carry into the next unit
    (30 February is 2 March, hour 24 is 0h of the next day).
"""
_NEAR_DOC = """
near: a date (YYYY-MM-DD, "now", a datetime.date or numpy.datetime64), as the command line's
    --near: each week is read modulo 1024, as a receiver broadcasts it, and taken as the full week
    nearest to that date.
"""


@_doc("""from_gps(week, seconds, *, near=None, fields=None, errors="raise", precision=None, epoch=None)

GPS week and seconds of week (the seconds may lie outside the week), as the command line's
"gps-week" notation WEEK/SECONDS: week integers within 32 bits, seconds real numbers.
""" + _NEAR_DOC)
def from_gps(week, seconds, *, near=None, fields=None, errors="raise", precision=None, epoch=None):
    return _numeric("from_gps", "gps-week", "i/f", (week, seconds), ("week", "seconds"), fields, errors, near,
                    precision=precision, epoch=epoch)


@_doc("""from_gal(week, seconds, *, near=None, fields=None, errors="raise", precision=None, epoch=None)

Galileo week and seconds of week, as the command line's "gal" notation (gal:WEEK/SECONDS).
""" + _NEAR_DOC)
def from_gal(week, seconds, *, near=None, fields=None, errors="raise", precision=None, epoch=None):
    return _numeric("from_gal", "gal", "i/f", (week, seconds), ("week", "seconds"), fields, errors, near,
                    precision=precision, epoch=epoch)


@_doc("""from_bds(week, seconds, *, near=None, fields=None, errors="raise", precision=None, epoch=None)

BeiDou week and seconds of week (BDT, GPS - 14 s), as the command line's "bds" notation.
""" + _NEAR_DOC)
def from_bds(week, seconds, *, near=None, fields=None, errors="raise", precision=None, epoch=None):
    return _numeric("from_bds", "bds", "i/f", (week, seconds), ("week", "seconds"), fields, errors, near,
                    precision=precision, epoch=epoch)


@_doc("""from_utc(year, month, day, hour=0, minute=0, second=0.0, *, carry=False, fields=None, errors="raise", precision=None, epoch=None)

A UTC calendar date and time of day, read as the command line reads YEAR/MONTH/DAY HOUR:MINUTE:SECOND
(the "utc" notation), with its checks: integers within 32 bits, real seconds, second 60 the
inserted second where a leap second was inserted.
""" + _CARRY_DOC)
def from_utc(year, month, day, hour=0, minute=0, second=0.0, *, carry=False, fields=None, errors="raise",
         precision=None, epoch=None):
    return _numeric("from_utc", "utc", "i/i/i i:i:f", (year, month, day, hour, minute, second),
                    ("year", "month", "day", "hour", "minute", "second"), fields, errors, carry=carry,
                    precision=precision, epoch=epoch)


@_doc("""from_tai(year, month, day, hour=0, minute=0, second=0.0, *, carry=False, fields=None, errors="raise", precision=None, epoch=None)

A TAI calendar date and time of day, as the command line's "tai" notation.
""" + _CARRY_DOC)
def from_tai(year, month, day, hour=0, minute=0, second=0.0, *, carry=False, fields=None, errors="raise",
         precision=None, epoch=None):
    return _numeric("from_tai", "tai", "i/i/i i:i:f", (year, month, day, hour, minute, second),
                    ("year", "month", "day", "hour", "minute", "second"), fields, errors, carry=carry,
                    precision=precision, epoch=epoch)


@_doc("""from_doy(year, day_of_year, hour=0, minute=0, second=0.0, *, carry=False, fields=None, errors="raise", precision=None, epoch=None)

A UTC year, day of year (1 January is 1) and time of day, as the command line's "doy" notation
YEAR:DAY:HOUR:MINUTE:SECONDS.
""" + _CARRY_DOC)
def from_doy(year, day_of_year, hour=0, minute=0, second=0.0, *, carry=False, fields=None, errors="raise",
         precision=None, epoch=None):
    return _numeric("from_doy", "doy", "i:i:i:i:f", (year, day_of_year, hour, minute, second),
                    ("year", "day_of_year", "hour", "minute", "second"), fields, errors, carry=carry,
                    precision=precision, epoch=epoch)


def _decimal_doc(name, what):
    return f"""{name}(value, *, fields=None, errors="raise", precision=None, epoch=None)

{what}. Each double is read as the command line reads the shortest decimal that gives it back
(repr(value)): exactly from its digits, rounded once to the millisecond, ties to even.
"""


@_doc(_decimal_doc("from_unix", 'POSIX time in seconds, as the command line\'s "unix" notation (unix:SECONDS)'))
def from_unix(value, *, fields=None, errors="raise", precision=None, epoch=None):
    return _numeric("from_unix", "unix", "f", (value,), ("seconds",), fields, errors, precision=precision, epoch=epoch)


@_doc(_decimal_doc("from_gps_time", 'Continuous GPS seconds since 1980-01-06 0h UTC, as the "gps" notation (gps:SECONDS)'))
def from_gps_time(value, *, fields=None, errors="raise", precision=None, epoch=None):
    return _numeric("from_gps_time", "gps", "f", (value,), ("seconds",), fields, errors, precision=precision, epoch=epoch)


@_doc(_decimal_doc("from_jd", 'The Julian date of the UTC instant, as the "jd" notation (jd:NUMBER)'))
def from_jd(value, *, fields=None, errors="raise", precision=None, epoch=None):
    return _numeric("from_jd", "jd", "f", (value,), ("jd",), fields, errors, precision=precision, epoch=epoch)


@_doc(_decimal_doc("from_mjd", 'The modified Julian date of the UTC instant, as the "mjd" notation (mjd:NUMBER)'))
def from_mjd(value, *, fields=None, errors="raise", precision=None, epoch=None):
    return _numeric("from_mjd", "mjd", "f", (value,), ("mjd",), fields, errors, precision=precision, epoch=epoch)


@_doc("""from_met(epoch, seconds, *, fields=None, errors="raise", precision=None)

Mission elapsed time: the instant seconds (SI seconds, every inserted second counted; negative
before) after epoch, text in any notation the command line reads (or "now"), as its met:SECONDS
with --epoch. Each double is read as the shortest decimal that gives it back (repr(value)); for
the nanosecond give parse(["met:..."], epoch=...) text.
""")
def from_met(epoch, seconds, *, fields=None, errors="raise", precision=None):
    if not isinstance(epoch, str):
        raise TypeError(f"from_met: epoch must be text in a notation, not {type(epoch).__name__}")
    return _numeric("from_met", "met", "f", (seconds,), ("seconds",), fields, errors, precision=precision,
                    epoch=epoch)


@_doc("""now(*, fields=None, precision=None, epoch=None)

The current time of the system clock, rounded to the millisecond (to 10^-precision s with
precision): a 0-d array.
""")
def now(*, fields=None, precision=None, epoch=None):
    return _convert("now", "now", "", [], (), fields, "raise", precision=precision, epoch=epoch)


@_doc("""parse(strings, notation=None, *, near=None, carry=False, fields=None, errors="raise", precision=None, epoch=None)

Text in one of the command line's notations, named as its --from values (NOTATIONS), read with the
same strict rules and refused with the same reasons; None tells each text's notation by its form
and prefix (gps:, unix:, @, jd:, mjd:, tai:, gal:, bds:), as the command line does without --from.
Blanks and tabs around each text are dropped and "now" is the current time, as on the command
line. str or bytes, of any shape.
""" + _NEAR_DOC + _CARRY_DOC)
def parse(strings, notation=None, *, near=None, carry=False, fields=None, errors="raise", precision=None, epoch=None):
    if notation is None:
        notation = "any"
    elif not isinstance(notation, str):
        raise TypeError(f"parse: notation must be a str or None, not {type(notation).__name__}")
    elif notation not in NOTATIONS:
        raise ValueError(f"parse: no notation {notation!r}; the notations are {', '.join(NOTATIONS)}")
    a = _texts(strings, "parse")
    shape = a.shape
    flat = np.ascontiguousarray(a).reshape(-1)
    width = flat.dtype.itemsize // (4 if flat.dtype.kind == "U" else 1)

    def describe(i):
        text = flat[i]
        if isinstance(text, bytes):
            text = text.decode("latin-1")
        return " " + _quoted(text.strip(" \t"))

    return _convert("parse", "text", notation, [flat], shape, fields, errors, width, describe, near, carry,
                    _masks([strings], shape), precision, epoch)


def _nanoseconds(function, source, value, fields, errors, precision, epoch):
    a = np.asarray(value)
    if a.dtype.kind == "M" or a.dtype.kind not in "iu" and not (a.dtype.kind == "O" and all(
            isinstance(v, (int, np.integer)) and not isinstance(v, (bool, np.bool_)) for v in a.flat)):
        raise TypeError(f"{function}: nanoseconds must be int64 integers, not {_kind_name(a)}")
    try:
        a = a.astype(np.int64, casting="safe" if a.dtype.kind != "O" else "unsafe")
    except (TypeError, OverflowError):
        raise TypeError(f"{function}: nanoseconds must be int64 integers, not {_kind_name(a)}") from None
    shape = a.shape
    flat = np.ascontiguousarray(a).reshape(-1)

    def describe(i):
        return f" ({int(flat[i])} ns)"

    return _convert(function, source, "", [flat], shape, fields, errors, describe=describe,
                    precision=9 if precision is None else precision, epoch=epoch)


@_doc("""from_gps_ns(nanoseconds, *, fields=None, errors="raise", precision=None, epoch=None)

GPS time since 1980-01-06 0h UTC in int64 nanoseconds (as the gps_time_ns field gives it), read
exactly; its text fields have 9 decimals unless precision says otherwise.
""")
def from_gps_ns(nanoseconds, *, fields=None, errors="raise", precision=None, epoch=None):
    return _nanoseconds("from_gps_ns", "gps_ns", nanoseconds, fields, errors, precision, epoch)


@_doc("""from_unix_ns(nanoseconds, *, fields=None, errors="raise", precision=None, epoch=None)

POSIX time in int64 nanoseconds (as the unix_ns field gives it; a POSIX count never names an
inserted second), read exactly; its text fields have 9 decimals unless precision says otherwise.
""")
def from_unix_ns(nanoseconds, *, fields=None, errors="raise", precision=None, epoch=None):
    return _nanoseconds("from_unix_ns", "unix_ns", nanoseconds, fields, errors, precision, epoch)


def _quoted(text):
    """The text as the command line quotes an input: control characters escaped, cut after 64."""
    shown = text if len(text) <= 64 else text[:64]
    out = []
    for c in shown:
        if c in '"\\':
            out.append("\\" + c)
        elif ord(c) < 0x20 or ord(c) == 0x7F:
            out.append(f"\\x{ord(c):02x}")
        else:
            out.append(c)
    return '"' + "".join(out) + ("..." if len(text) > 64 else "") + '"'


def _check_table_file(path):
    """Opens path without waiting (a FIFO would wait for a writer) and refuses what is not a regular
    file, as the command line does, before anything changes; OSError otherwise."""
    fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK | getattr(os, "O_CLOEXEC", 0))
    try:
        mode = os.fstat(fd).st_mode
    finally:
        os.close(fd)
    if not stat.S_ISREG(mode):
        kind = "a directory" if stat.S_ISDIR(mode) else "a FIFO" if stat.S_ISFIFO(mode) else "a special file"
        code = errno.EISDIR if stat.S_ISDIR(mode) else errno.EINVAL
        raise OSError(code, f"{kind}, not a regular file; the table in use is kept", os.fsdecode(path))


def use_leap_table(path=None):
    """use_leap_table(path=None)

    Loads the leap-second table file path (a leapsec.dat) for every later conversion of the
    process, with the command line's checks: each problem is a LeapTableWarning, and a file that
    gives fewer than two entries leaves the published table in use. None goes back to the published
    table built in. A file that cannot be read raises OSError and changes nothing. Returns the
    table in use, as leap_table() does. Conversions in other threads finish first, with the table
    they started with.
    """
    if path is not None:
        path = os.fsencode(os.fspath(path))
        _check_table_file(path)
    for severity, where, line, text in _timeconv.use_leap_table(path):
        # The library quotes a table's bytes escaped; a path is shown as the file system gives it.
        text = text.decode("utf-8", "backslashreplace")
        place = "" if where is None else f"{os.fsdecode(where)}: "
        if line > 0:
            place += f"line {line}: " if where is not None else f"leap table entry {line}: "
        kind = "warning: " if severity == "warning" else ""  # as the command line words them
        warnings.warn(f"{place}{kind}{text}", LeapTableWarning, stacklevel=2)
    return leap_table()


def leap_table():
    """leap_table()

    The leap-second table in use, as the command line's --version names it: "built-in, 28 entries,
    last step 2017-01-01: TAI-UTC 37 s" by default, the file's path in place of "built-in" after
    use_leap_table(path).
    """
    return os.fsdecode(_timeconv.leap_table())
