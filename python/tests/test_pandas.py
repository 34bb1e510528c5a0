"""pandas in and out: Series and Index taken as arrays, as_frame=True giving a DataFrame of the same
columns with the Series' index, datetime64 read exactly (from_datetime64) and given (the datetime64
field), and text read in place from object arrays and fixed-width arrays alike."""
import datetime
from fractions import Fraction

import numpy as np
import pandas as pd
import pytest

import timeconv

TEXTS = ["2026-12-23T07:30:00Z", "2016-12-31T23:59:60.5Z", "1930/17.5", "gal:1426/286218", "@1798011000.25"]


def test_a_frame_has_the_columns_of_the_records_and_the_series_index():
    series = pd.Series(TEXTS, index=[50, 40, 30, 20, 10], name="when")
    records = timeconv.parse(np.array(TEXTS))
    frame = timeconv.parse(series, as_frame=True)
    assert list(frame.columns) == list(records.dtype.names)
    assert frame.index.tolist() == [50, 40, 30, 20, 10]
    for name in records.dtype.names:
        kind = records[name].dtype.kind
        assert frame[name].dtype == (object if kind == "U" else records[name].dtype), name
        assert frame[name].tolist() == records[name].tolist(), name
    assert all(type(v) is str for v in frame["utc"])
    # Numbers from Series, each conversion: the first Series gives the index.
    weeks = pd.Series([2450, 1930], index=["a", "b"])
    frame = timeconv.from_gps(weeks, pd.Series([286218.0, 17.5]), fields=["utc"], as_frame=True)
    assert frame.index.tolist() == ["a", "b"] and frame["utc"].tolist() == [TEXTS[0][:-1] + ".000Z",
                                                                          "2016-12-31T23:59:60.500Z"]
    assert timeconv.from_unix(pd.Index([0.0]), fields="unix", as_frame=True).index.tolist() == [0]
    with pytest.raises(ValueError, match="as_frame=True takes one-dimensional arguments"):
        timeconv.from_unix(np.zeros((2, 2)), as_frame=True)


def test_coerced_frames_flag_the_refused_rows():
    series = pd.Series(["2450/286218", "2450/0,5", "2026-13-01"], index=[7, 8, 9])
    frame = timeconv.parse(series, errors="coerce", fields=["gps_week", "gps_seconds", "utc"], as_frame=True)
    assert frame["valid"].tolist() == [True, False, False] and frame["valid"].dtype == bool
    assert frame["gps_week"].tolist()[1:] == [np.iinfo(np.int64).min] * 2
    assert frame["gps_seconds"].isna().tolist() == [False, True, True] and frame["utc"].tolist()[1:] == ["", ""]


def test_object_arrays_and_fixed_width_text_read_alike():
    # Latin-1, two-byte and four-byte str storage, bytes objects, blanks around: one result.
    texts = ["  2026-12-23T07:30:00Z\t", "2026-12-23T07:30:00Z", b"2026-12-23T07:30:00Z", "2026-12-23T07:30:00\u00e9",
             "2026-12-23T07:30:00\u20ac", "2026-12-23T07:30:00\U0001f600", "x" * 300]
    got = timeconv.parse(np.array(texts, dtype=object), "utc", errors="coerce", fields=["input", "gps_week"])
    fixed = timeconv.parse(np.array([t.decode() if isinstance(t, bytes) else t for t in texts]), "utc",
                           errors="coerce", fields=["input", "gps_week"])
    assert got.tolist() == fixed.tolist()
    assert got["valid"].tolist() == [True, True, True, False, False, False, False]
    assert got["input"].tolist()[3:6] == [texts[3], texts[4], texts[5]]
    with pytest.raises(ValueError, match='element 1 "2026-12-23T07:30:00\u20ac": has text after the second'):
        timeconv.parse(np.array(texts[1:2] + texts[4:5], dtype=object), "utc")
    with pytest.raises(TypeError, match="strings must be str \\(or bytes\\), not NoneType"):
        timeconv.parse(pd.Series(["2450/0", None]))


def _posix_ms(ns):
    """POSIX milliseconds of a count of nanoseconds, rounded once, ties to even (Python integers)."""
    return round(Fraction(ns, 1_000_000))


def test_from_datetime64_is_exact_in_every_unit():
    rng = np.random.default_rng(64)
    ns = rng.integers(-(2**62), 2**62, 2000)
    ns[:6] = [0, 500_000, 1_500_000, -500_000, -1_500_000, 1_798_011_000_000_500_000]  # ties both ways
    ns[6:10] = [2**62 - 1, -(2**62), 1_483_228_799_999_500_000, 1_483_228_800_000_000_000]
    got = timeconv.from_datetime64(ns.view("M8[ns]"), fields=["unix", "utc"])
    expected_ms = [_posix_ms(int(v)) for v in ns]
    assert got["unix"].tolist() == [ms / 1000 for ms in expected_ms]
    epoch = datetime.datetime(1970, 1, 1)
    for k in (0, 1, 2, 5, 6, 7, 8, 9):
        label = (epoch + datetime.timedelta(milliseconds=expected_ms[k])).isoformat(timespec="milliseconds")
        assert got["utc"][k] == label + "Z"
    # Other units: the same instants as their own exact counts, seconds to attoseconds and back.
    for unit, per_second in (("s", 1), ("ms", 10**3), ("us", 10**6), ("ps", 10**12), ("as", 10**18)):
        counts = np.array([1_798_011_000, -86_400, 17]) * per_second + (per_second // 2000) * np.array([1, 3, -1])
        seconds = [Fraction(int(c), per_second) for c in counts]
        r = timeconv.from_datetime64(counts.view(f"M8[{unit}]"), fields=["unix"])
        assert r["unix"].tolist() == [round(s * 1000) / 1000 for s in seconds], unit
    for value, unit in ((3, "D"), (2, "W"), (5, "h"), (7, "m"), (13, "M"), (57, "Y"), (25, "10ms")):
        r = timeconv.from_datetime64(np.array([value], dtype=f"M8[{unit}]"), fields=["unix"])
        assert r["unix"][0] == np.array([value], dtype=f"M8[{unit}]").astype("M8[ms]").view(np.int64)[0] / 1000, unit


def test_from_datetime64_refuses_what_names_no_instant():
    cases = [
        (np.array(["NaT"], dtype="M8[ns]"), ValueError, "element 0 (numpy.datetime64('NaT')): is NaT"),
        (np.array([2**62], dtype="M8[W]"), ValueError, "is outside the supported range"),
        (np.array([1.5]), TypeError, "values must be numpy datetime64, not float64"),
        (np.array(["NaT"], dtype="M8"), TypeError, "must have a unit of time"),
    ]
    for values, error, text in cases:
        with pytest.raises(error, match=text.replace("(", r"\(").replace(")", r"\)")):
            timeconv.from_datetime64(values)
    # A Series with a time zone: its UTC instants.
    zoned = pd.Series(pd.to_datetime(["2026-12-23 08:30:00.250+01:00"]), index=["x"])
    frame = timeconv.from_datetime64(zoned, fields=["utc"], as_frame=True)
    assert frame.index.tolist() == ["x"] and frame["utc"].tolist() == ["2026-12-23T07:30:00.250Z"]


def test_datetime64_field_is_the_utc_instant_and_has_no_inserted_second():
    texts = ["2026-12-23T07:30:00.25Z", "1970-01-01T00:00:00Z", "1677-09-21T00:12:44Z", "2262-04-11T23:47:16Z",
             "2016-12-31T23:59:60.5Z", "1677-09-21T00:12:43Z", "2262-04-11T23:47:17Z"]
    r = timeconv.parse(texts, "utc", fields=["utc", "datetime64"], errors="coerce")
    assert r.dtype["datetime64"] == np.dtype("M8[ns]")
    expected = np.array([t[:-1] for t in texts[:4]], dtype="M8[ns]")
    assert (r["datetime64"][:4] == expected).all()
    assert np.isnat(r["datetime64"][4:]).all() and r["valid"].all()
    with pytest.raises(ValueError, match=r'element 4 "2016-12-31T23:59:60.5Z": is inside an inserted second'):
        timeconv.parse(texts, "utc", fields="gps_week,datetime64")
    with pytest.raises(ValueError, match=r"element 0 .*: lies beyond datetime64\[ns\]"):
        timeconv.parse(texts[5:], "utc", fields=["datetime64"])
    # Round trip from datetime64 at the millisecond.
    ns = (np.arange(-5, 5) * 86_399_999_000_001 // 1_000_000 * 1_000_000).view("M8[ns]")
    assert (timeconv.from_datetime64(ns, fields=["datetime64"])["datetime64"] == ns).all()
    with pytest.raises(ValueError, match="field 'datetime64' comes twice"):
        timeconv.from_gps(0, 0, fields=["datetime64", "datetime64"])
    assert timeconv.from_gps(0, 0, fields=["gps_week", "datetime64", "utc"]).dtype.names == (
        "gps_week", "datetime64", "utc")
