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

``fields=[..., "datetime64"]`` adds the UTC instant as numpy datetime64[ns] (not among the
command line's fields, so never there by default); an inserted second has none, and raises (or is
NaT when coerced). ``from_datetime64`` reads datetime64 of any unit exactly.

pandas: every conversion takes pandas Series and Index as well as arrays, and ``as_frame=True``
returns a pandas DataFrame of the same columns, with the index of the (first) Series given.
``threads=N`` shares a large array among N threads (0: every core the process may use).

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
    "DATETIME64",
    "FIELDS",
    "NANOSECOND_FIELDS",
    "NOTATIONS",
    "LeapTableWarning",
    "from_bds",
    "from_datetime64",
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
#: The module's own field: the UTC instant as numpy datetime64[ns], only when asked for by name.
DATETIME64 = "datetime64"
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
    only those fields, in the order given, are computed and returned. "datetime64" among them
    adds the UTC instant as numpy datetime64[ns]; an inserted second and an instant beyond
    1677-09-21 to 2262-04-11 have none: they raise ValueError, or are NaT when coerced.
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
as_frame: False (the default) returns the structured array; True a pandas DataFrame with one column
    a field (int64, float64, str objects, bool, datetime64[ns]) and the index of the first pandas
    Series among the arguments (else 0, 1, ...); one-dimensional arguments only.
threads: how many threads share the elements of a large array (default 1; 0: every core the process
    may use); the results are those of one thread.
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
        names = fields.split(",")
    else:
        try:
            names = list(fields)
        except TypeError:
            raise TypeError(f"{function}: fields must be a list of field names, not {type(fields).__name__}") from None
        if not all(isinstance(name, str) for name in names):
            raise TypeError(f"{function}: fields must be a list of field names (str)")
    # The module's own field where it stands; the others read as the command line reads --fields.
    own = [k for k, name in enumerate(names) if name.strip(" ") == DATETIME64]
    if len(own) > 1:
        raise ValueError(f"{function}: field {DATETIME64!r} comes twice")
    if own and len(names) == 1:
        return [DATETIME64]
    text = ",".join(name for k, name in enumerate(names) if k not in own)
    chosen = _command_line_fields(text, function, with_input)
    if own:
        chosen.insert(own[0], DATETIME64)
    return chosen


def _command_line_fields(text, function, with_input):
    # Read as the command line reads --fields, the nanosecond fields apart.
    given = text.split(",")
    extra = [name for name in given if name in NANOSECOND_FIELDS]
    repeated = next((name for name in extra if extra.count(name) > 1), None)
    if repeated is not None:
        raise ValueError(f"{function}: field {repeated!r} comes twice")
    rest = [name for name in given if name not in NANOSECOND_FIELDS]
    fault, bad, ids = _timeconv.field_list(",".join(rest)) if rest else ("", "", [])
    if fault == "unknown":
        raise ValueError(f"{function}: {bad!r} is not a field; the fields are "
                         f"{', '.join(FIELDS + CHOSEN_FIELDS)}, {DATETIME64}")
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


def _texts(value):
    """Text as the compiled module reads it in place, flat, with its shape and the most characters
    an element has: fixed-width 'U' (in the machine's byte order) or 'S', or an object array or a
    list of str and bytes, whose texts it copies out a share at a time, with the GIL, while it
    converts them (then the most characters is a function, called only for the input field, which
    costs a pass)."""
    if isinstance(value, np.ndarray) and value.dtype.kind in "US":
        a = value.astype(value.dtype.newbyteorder("="), copy=False)  # UCS-4 in the machine's order
    elif isinstance(value, (str, bytes)):
        a = np.asarray(_own_nuls(value))
    elif type(value) is list and (not value or isinstance(value[0], (str, bytes))):
        # A list of texts is read as it is: an array made of it would cost a pass over it.
        return value, (len(value),), lambda: _timeconv.text_objects(value)[0]
    else:
        a = value if isinstance(value, np.ndarray) and value.dtype.kind == "O" else np.array(value, dtype=object)
        flat = np.ascontiguousarray(a).reshape(-1)
        return flat, a.shape, lambda: _timeconv.text_objects(flat)[0]
    return np.ascontiguousarray(a).reshape(-1), a.shape, a.dtype.itemsize // (4 if a.dtype.kind == "U" else 1)


def _not_text(flat):
    """The first element of an object array or list of texts that is neither str nor bytes, or -1."""
    if isinstance(flat, list) or flat.dtype.kind == "O":
        return _timeconv.text_objects(flat)[1]
    return -1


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
        if name == DATETIME64:
            columns.append((name, "M8[ns]"))
            continue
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


def _threads(threads, function):
    if isinstance(threads, (bool, np.bool_)) or not isinstance(threads, (int, np.integer)) or threads < 0:
        raise ValueError(f"{function}: threads must be a whole number, 0 for every core, not {threads!r}")
    if threads == 0:
        try:
            return len(os.sched_getaffinity(0))
        except AttributeError:
            return os.cpu_count() or 1
    return int(threads)


def _layout(names, dtype, widths):
    layout = []
    for name in names:
        index = _timeconv.datetime64_field if name == DATETIME64 else _INDEX[name]
        layout.append((index, dtype.fields[name][1], widths.get(name, 0)))
    return layout


def _convert(function, source, notation, arrays, shape, fields, errors, input_width=0, describe=None, near=None,
             carry=False, threads=1, frame=None, masked=None, precision=None, epoch=None):
    precision = _precision(precision, function)
    coerce = _coerce_flag(errors, function)
    if epoch is not None and not isinstance(epoch, str):
        raise TypeError(f"{function}: epoch must be text in a notation, or None, not {type(epoch).__name__}")
    selected = _selection(fields, function, source == "text", epoch)
    near = _near(near, function)
    threads = _threads(threads, function)
    if frame is not None:
        frame.check(shape, function)
    # As the readers take it: --near, --carry, --precision, --epoch; then the threads.
    job = (function, source, notation, input_width, describe, near, carry, precision, epoch, threads)
    if masked is not None:
        out = _convert_masked(job, arrays, shape, selected, coerce, masked)
    else:
        out = _run(job, arrays, shape, selected, coerce)
    return out if frame is None else frame.of(out)


def _convert_masked(job, arrays, shape, selected, coerce, masked):
    """A masked element is refused ("is masked"), in its place among the others."""
    function = job[0]
    if not coerce:
        first = int(np.argmax(masked))
        # An element before it that is refused is the first error; then the masked one.
        _run(job, [a[:first] for a in arrays], (first,), selected, False)
        raise ValueError(f"{function}: {_element(first, shape)}: is masked")
    out = _run(job, arrays, shape, selected, True)
    flat = out.reshape(-1)
    for name in out.dtype.names:
        kind = out.dtype.fields[name][0].kind
        if name == "valid":
            flat[name][masked] = False
        elif name == _INPUT:
            continue
        elif kind == "U":
            flat[name][masked] = ""
        elif kind == "i":
            flat[name][masked] = _INT64_MIN
        elif kind == "M":
            flat[name][masked] = np.datetime64("NaT")
        else:
            flat[name][masked] = np.nan
    return out


def _run(job, arrays, shape, selected, coerce):
    """The records of one conversion, made wider and converted again where a text needs more room."""
    function, source, notation, input_width, describe, near, carry, precision, epoch, threads = job
    count = math.prod(shape)
    widths = {name: width for name, _, _, width in _TABLE + _EXTRA}
    # An input longer than the command line takes is refused, and kept only that long.
    if callable(input_width):  # known after a pass over the texts, made only for the input field
        input_width = input_width() if _INPUT in selected else 0
    widths[_INPUT] = max(min(input_width, _timeconv.max_input_length), 1)
    while True:
        dtype = _dtype(selected, widths, coerce)
        # Bytes, viewed as the records: numpy zeroes a new array of text fields, which the module
        # then writes over, every byte of every record.
        out = np.empty(count * dtype.itemsize, dtype=np.uint8).view(dtype)
        valid = dtype.fields["valid"][1] if coerce else -1
        try:
            bad, reason, needed = _timeconv.convert(source, notation, arrays, _as_buffer(out),
                                                     _layout(selected, dtype, widths),
                                                     valid, coerce, near, bool(carry), threads, precision,
                                                     epoch)
        except ValueError as e:
            raise ValueError(f"{function}: {e}") from None
        if bad >= 0:
            what = describe(bad) if describe is not None else ""
            raise ValueError(f"{function}: {_element(bad, shape)}{what}: {reason}")
        wider = {name: n for name, n in zip(selected, needed) if name in widths and n > widths[name]
                 and _KIND[name] == "text"}
        if not wider:
            return out.reshape(shape)
        widths.update(wider)


def _as_buffer(out):
    """The records as the compiled module can take them: numpy exports no buffer of datetime64, so
    that field is seen as the int64 count it holds."""
    if DATETIME64 not in out.dtype.names:
        return out
    fields = out.dtype.fields
    formats = [np.int64 if name == DATETIME64 else fields[name][0] for name in out.dtype.names]
    plain = np.dtype({"names": list(out.dtype.names), "formats": formats,
                      "offsets": [fields[name][1] for name in out.dtype.names], "itemsize": out.dtype.itemsize})
    return out.view(plain)


class _Frame:
    """as_frame=True: the records as a pandas DataFrame, with the index of the first Series given."""

    def __init__(self, values):
        self.index = None
        for value in values:
            index = getattr(value, "index", None)
            if index is not None and hasattr(value, "to_numpy") and getattr(value, "ndim", 0) == 1:
                self.index = index
                break

    def check(self, shape, function):
        if len(shape) > 1:
            raise ValueError(f"{function}: as_frame=True takes one-dimensional arguments, not shape {shape}")

    def of(self, records):
        pandas = _pandas()
        records = records.reshape(-1)
        columns = {}
        for name in records.dtype.names:
            column = records[name]
            columns[name] = column.astype(object) if column.dtype.kind == "U" else column
        index = self.index
        if index is not None and len(index) != len(records):
            index = None  # a Series broadcast against longer arrays
        return pandas.DataFrame(columns, index=index, copy=False)


def _pandas():
    try:
        import pandas
    except ImportError:
        raise ImportError("timeconv: as_frame=True needs pandas (Debian's python3-pandas)") from None
    return pandas


def _frame_of(as_frame, values):
    return _Frame(values) if as_frame else None


def _plain(value):
    """A pandas Series or Index as its numpy values (tz-aware times in UTC); other values as they are."""
    if hasattr(value, "to_numpy") and hasattr(value, "dtype") and not isinstance(value, np.ndarray):
        dtype = value.dtype
        if getattr(dtype, "tz", None) is not None:
            value = value.dt.tz_convert(None) if hasattr(value, "dt") else value.tz_convert(None)
        return value.to_numpy()
    return value


def _numeric(function, notation, pattern, values, names, fields, errors, near=None, carry=False, threads=1,
             as_frame=False, precision=None, epoch=None):
    """Numbers written as the command line reads the notation (pattern: "i" an integer argument, "f"
    a real one, other characters as they are), and read by its reader."""
    kinds = [k for k in pattern if k in "if"]
    frame = _frame_of(as_frame, values)
    arrays = [(_integers if kind == "i" else _reals)(_plain(v), n, function)
              for v, n, kind in zip(values, names, kinds)]
    shape, flat = _broadcast(arrays, names, function)
    masked = _masks(values, shape)

    def describe(i):
        return " (" + ", ".join(f"{n} {a[i]!r}" for n, a in zip(names, flat)) + ")"

    if notation == "gps-week" and near is None and precision is None:
        source, notation = "gps", ""  # WEEK/SECONDS: the reader's own two numbers, taken as they are
    else:
        source, notation = "numbers", f"{notation} {pattern}"
    return _convert(function, source, notation, flat, shape, fields, errors, describe=describe, near=near,
                    carry=carry, threads=threads, frame=frame, masked=masked, precision=precision, epoch=epoch)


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


@_doc("""from_gps(week, seconds, *, near=None, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False)

GPS week and seconds of week (the seconds may lie outside the week), as the command line's
"gps-week" notation WEEK/SECONDS: week integers within 32 bits, seconds real numbers.
""" + _NEAR_DOC)
def from_gps(week, seconds, *, near=None, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False):
    return _numeric("from_gps", "gps-week", "i/f", (week, seconds), ("week", "seconds"), fields, errors, near,
                    threads=threads, as_frame=as_frame, precision=precision, epoch=epoch)


@_doc("""from_gal(week, seconds, *, near=None, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False)

Galileo week and seconds of week, as the command line's "gal" notation (gal:WEEK/SECONDS).
""" + _NEAR_DOC)
def from_gal(week, seconds, *, near=None, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False):
    return _numeric("from_gal", "gal", "i/f", (week, seconds), ("week", "seconds"), fields, errors, near,
                    threads=threads, as_frame=as_frame, precision=precision, epoch=epoch)


@_doc("""from_bds(week, seconds, *, near=None, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False)

BeiDou week and seconds of week (BDT, GPS - 14 s), as the command line's "bds" notation.
""" + _NEAR_DOC)
def from_bds(week, seconds, *, near=None, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False):
    return _numeric("from_bds", "bds", "i/f", (week, seconds), ("week", "seconds"), fields, errors, near,
                    threads=threads, as_frame=as_frame, precision=precision, epoch=epoch)


@_doc("""from_utc(year, month, day, hour=0, minute=0, second=0.0, *, carry=False, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False)

A UTC calendar date and time of day, read as the command line reads YEAR/MONTH/DAY HOUR:MINUTE:SECOND
(the "utc" notation), with its checks: integers within 32 bits, real seconds, second 60 the
inserted second where a leap second was inserted.
""" + _CARRY_DOC)
def from_utc(year, month, day, hour=0, minute=0, second=0.0, *, carry=False, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False):
    return _numeric("from_utc", "utc", "i/i/i i:i:f", (year, month, day, hour, minute, second),
                    ("year", "month", "day", "hour", "minute", "second"), fields, errors, carry=carry,
                    threads=threads, as_frame=as_frame, precision=precision, epoch=epoch)


@_doc("""from_tai(year, month, day, hour=0, minute=0, second=0.0, *, carry=False, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False)

A TAI calendar date and time of day, as the command line's "tai" notation.
""" + _CARRY_DOC)
def from_tai(year, month, day, hour=0, minute=0, second=0.0, *, carry=False, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False):
    return _numeric("from_tai", "tai", "i/i/i i:i:f", (year, month, day, hour, minute, second),
                    ("year", "month", "day", "hour", "minute", "second"), fields, errors, carry=carry,
                    threads=threads, as_frame=as_frame, precision=precision, epoch=epoch)


@_doc("""from_doy(year, day_of_year, hour=0, minute=0, second=0.0, *, carry=False, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False)

A UTC year, day of year (1 January is 1) and time of day, as the command line's "doy" notation
YEAR:DAY:HOUR:MINUTE:SECONDS.
""" + _CARRY_DOC)
def from_doy(year, day_of_year, hour=0, minute=0, second=0.0, *, carry=False, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False):
    return _numeric("from_doy", "doy", "i:i:i:i:f", (year, day_of_year, hour, minute, second),
                    ("year", "day_of_year", "hour", "minute", "second"), fields, errors, carry=carry,
                    threads=threads, as_frame=as_frame, precision=precision, epoch=epoch)


def _decimal_doc(name, what):
    return f"""{name}(value, *, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False)

{what}. Each double is read as the command line reads the shortest decimal that gives it back
(repr(value)): exactly from its digits, rounded once to the millisecond, ties to even.
"""


@_doc(_decimal_doc("from_unix", 'POSIX time in seconds, as the command line\'s "unix" notation (unix:SECONDS)'))
def from_unix(value, *, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False):
    return _numeric("from_unix", "unix", "f", (value,), ("seconds",), fields, errors,
                    threads=threads, as_frame=as_frame, precision=precision, epoch=epoch)


@_doc(_decimal_doc("from_gps_time", 'Continuous GPS seconds since 1980-01-06 0h UTC, as the "gps" notation (gps:SECONDS)'))
def from_gps_time(value, *, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False):
    return _numeric("from_gps_time", "gps", "f", (value,), ("seconds",), fields, errors,
                    threads=threads, as_frame=as_frame, precision=precision, epoch=epoch)


@_doc(_decimal_doc("from_jd", 'The Julian date of the UTC instant, as the "jd" notation (jd:NUMBER)'))
def from_jd(value, *, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False):
    return _numeric("from_jd", "jd", "f", (value,), ("jd",), fields, errors,
                    threads=threads, as_frame=as_frame, precision=precision, epoch=epoch)


@_doc(_decimal_doc("from_mjd", 'The modified Julian date of the UTC instant, as the "mjd" notation (mjd:NUMBER)'))
def from_mjd(value, *, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False):
    return _numeric("from_mjd", "mjd", "f", (value,), ("mjd",), fields, errors,
                    threads=threads, as_frame=as_frame, precision=precision, epoch=epoch)


@_doc("""from_met(epoch, seconds, *, fields=None, errors="raise", precision=None, threads=1, as_frame=False)

Mission elapsed time: the instant seconds (SI seconds, every inserted second counted; negative
before) after epoch, text in any notation the command line reads (or "now"), as its met:SECONDS
with --epoch. Each double is read as the shortest decimal that gives it back (repr(value)); for
the nanosecond give parse(["met:..."], epoch=...) text.
""")
def from_met(epoch, seconds, *, fields=None, errors="raise", precision=None, threads=1, as_frame=False):
    if not isinstance(epoch, str):
        raise TypeError(f"from_met: epoch must be text in a notation, not {type(epoch).__name__}")
    return _numeric("from_met", "met", "f", (seconds,), ("seconds",), fields, errors, threads=threads,
                    as_frame=as_frame, precision=precision, epoch=epoch)


@_doc("""now(*, fields=None, precision=None, epoch=None)

The current time of the system clock, rounded to the millisecond (to 10^-precision s with
precision): a 0-d array.
""")
def now(*, fields=None, precision=None, epoch=None):
    return _convert("now", "now", "", [], (), fields, "raise", precision=precision, epoch=epoch)


@_doc("""parse(strings, notation=None, *, near=None, carry=False, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False)

Text in one of the command line's notations, named as its --from values (NOTATIONS), read with the
same strict rules and refused with the same reasons; None tells each text's notation by its form
and prefix (gps:, unix:, @, jd:, mjd:, tai:, gal:, bds:), as the command line does without --from.
Blanks and tabs around each text are dropped and "now" is the current time, as on the command
line. str or bytes, of any shape.
""" + _NEAR_DOC + _CARRY_DOC)
def parse(strings, notation=None, *, near=None, carry=False, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False):
    if notation is None:
        notation = "any"
    elif not isinstance(notation, str):
        raise TypeError(f"parse: notation must be a str or None, not {type(notation).__name__}")
    elif notation not in NOTATIONS:
        raise ValueError(f"parse: no notation {notation!r}; the notations are {', '.join(NOTATIONS)}")
    frame = _frame_of(as_frame, (strings,))
    value = _plain(strings)
    flat, shape, width = _texts(value)

    def describe(i):
        text = flat[i]
        if isinstance(text, bytes):
            text = text.decode("latin-1")
        return " " + _quoted(text.strip(" \t"))

    try:
        return _convert("parse", "text", notation, [flat], shape, fields, errors, width, describe, near, carry,
                        threads, frame, _masks([strings], shape), precision, epoch)
    except (TypeError, ValueError):
        # An element of the wrong type is the fault, before any other, as when the types are checked
        # first; they are checked here only when something failed, which saves every other call a pass.
        bad = _not_text(flat)
        if bad < 0:
            raise
        if isinstance(flat, list):  # lists in the list and the like: as numpy makes an array of it
            return parse(np.array(value, dtype=object), None if notation == "any" else notation, near=near,
                         carry=carry, fields=fields, errors=errors, precision=precision, epoch=epoch,
                         threads=threads, as_frame=as_frame)
        raise TypeError(f"parse: strings must be str (or bytes), not {type(flat[bad]).__name__}") from None


def _nanoseconds(function, source, value, fields, errors, precision, epoch, threads, as_frame):
    frame = _frame_of(as_frame, (value,))
    a = np.asarray(_plain(value))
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

    return _convert(function, source, "", [flat], shape, fields, errors, describe=describe, threads=threads,
                    frame=frame, masked=_masks([value], shape), precision=9 if precision is None else precision,
                    epoch=epoch)


@_doc("""from_gps_ns(nanoseconds, *, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False)

GPS time since 1980-01-06 0h UTC in int64 nanoseconds (as the gps_time_ns field gives it), read
exactly; its text fields have 9 decimals unless precision says otherwise.
""")
def from_gps_ns(nanoseconds, *, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False):
    return _nanoseconds("from_gps_ns", "gps_ns", nanoseconds, fields, errors, precision, epoch, threads, as_frame)


@_doc("""from_unix_ns(nanoseconds, *, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False)

POSIX time in int64 nanoseconds (as the unix_ns field gives it; a POSIX count never names an
inserted second), read exactly; its text fields have 9 decimals unless precision says otherwise.
""")
def from_unix_ns(nanoseconds, *, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False):
    return _nanoseconds("from_unix_ns", "unix_ns", nanoseconds, fields, errors, precision, epoch, threads, as_frame)



# datetime64 units as (units of 10^-digits s a count stands for, digits); Y and M are read as days.
_DATETIME64_UNITS = {"W": (604800, 0), "D": (86400, 0), "h": (3600, 0), "m": (60, 0), "s": (1, 0), "ms": (1, 3),
                     "us": (1, 6), "ns": (1, 9), "ps": (1, 12), "fs": (1, 15), "as": (1, 18)}


@_doc("""from_datetime64(values, *, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False)

numpy datetime64 values of any unit (or a pandas Series or Index of them; with a time zone, the
UTC instant), read as the POSIX count they are: the exact decimal of the count (integer arithmetic,
never through a float) is read as the command line reads unix:SECONDS, rounded once to the
millisecond (to 10^-precision s with precision), ties to even. As POSIX time, datetime64 never names an inserted second. NaT is
refused.
""")
def from_datetime64(values, *, fields=None, errors="raise", precision=None, epoch=None, threads=1, as_frame=False):
    frame = _frame_of(as_frame, (values,))
    a = np.asarray(_plain(values))
    if a.dtype.kind != "M":
        raise TypeError(f"from_datetime64: values must be numpy datetime64, not {_kind_name(a)}")
    unit, step = np.datetime_data(a.dtype)
    if unit in ("Y", "M"):
        a = a.astype("M8[D]")  # calendar years and months: exact as days
        unit, step = "D", 1
    if unit not in _DATETIME64_UNITS:
        raise TypeError(f"from_datetime64: values must have a unit of time, not {a.dtype}")
    multiplier, digits = _DATETIME64_UNITS[unit]
    shape = a.shape
    flat = np.ascontiguousarray(a).reshape(-1)
    counts = flat.view(np.int64)

    def describe(i):
        return f" ({flat[i]!r})"

    return _convert("from_datetime64", "datetime64", f"{multiplier * step} {digits}", [counts], shape, fields,
                    errors, describe=describe, threads=threads, frame=frame, precision=precision, epoch=epoch)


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
