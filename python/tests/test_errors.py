"""Every way an argument can be refused: the exception, and what it says."""
import numpy as np
import pytest

import timeconv


@pytest.mark.parametrize("call, exception, message", [
    (lambda: timeconv.from_gps(2450.0, 0), TypeError, "from_gps: week must be integers, not float64"),
    (lambda: timeconv.from_gps("2450", 0), TypeError, "week must be integers, not <U4"),
    (lambda: timeconv.from_gps(True, 0), TypeError, "week must be integers, not bool"),
    (lambda: timeconv.from_gps(2450, "0"), TypeError, "seconds must be real numbers"),
    (lambda: timeconv.from_gps(2450, 1j), TypeError, "seconds must be real numbers, not complex128"),
    (lambda: timeconv.from_gps(2450, [None]), TypeError, "seconds must be real numbers, not NoneType"),
    (lambda: timeconv.from_gps([1, 2], [1, 2, 3]), ValueError, "do not broadcast together: week (2,), seconds (3,)"),
    (lambda: timeconv.from_gps(2450, 0, fields=["utc", "nope"]), ValueError, "'nope' is not a field; the fields are input, gps_week"),
    (lambda: timeconv.from_gps(2450, 0, fields=["utc", "utc"]), ValueError, "'utc' comes twice"),
    (lambda: timeconv.from_gps(2450, 0, fields=["input"]), ValueError, "only parse() gives the field 'input'"),
    (lambda: timeconv.from_gps(2450, 0, fields=[]), ValueError, "fields: a name is missing"),
    (lambda: timeconv.from_gps(2450, 0, fields="utc,,jd"), ValueError, "fields: a name is missing"),
    (lambda: timeconv.from_gps(2450, 0, fields=3), TypeError, "fields must be a list of field names"),
    (lambda: timeconv.from_gps(2450, 0, errors="ignore"), ValueError, "errors must be 'raise' or 'coerce'"),
    (lambda: timeconv.parse("x", "julian"), ValueError, "no notation 'julian'"),
    (lambda: timeconv.parse("x", 1), TypeError, "notation must be a str"),
    (lambda: timeconv.parse(2450), TypeError, "strings must be str (or bytes), not int"),
    (lambda: timeconv.parse(["a", 1]), TypeError, "strings must be str (or bytes), not int"),
    (lambda: timeconv.from_gps([2450, 2450], [0, np.nan]), ValueError,
     "from_gps: element 1 (week 2450, seconds nan): has seconds that are not a decimal number"),
    (lambda: timeconv.from_gps(2450, np.inf), ValueError, "the element (week 2450, seconds inf): has seconds"),
    (lambda: timeconv.from_gps([[0, 0], [2**31, 0]], 0), ValueError,
     "element (1, 0) (week 2147483648, seconds 0.0): has a week beyond the 32-bit range"),
    (lambda: timeconv.from_gps(np.uint64(2**63), 0), ValueError, "has a week beyond the 32-bit range"),
    (lambda: timeconv.from_gps(10**30, 0), ValueError, "has a week beyond the 32-bit range"),
    (lambda: timeconv.from_gps(99999999, 0), ValueError,
     "is outside the supported range, Julian dates 4 to 536800000"),
    (lambda: timeconv.from_utc(1464997, 1, 1, 0, 0, 0), ValueError, "is outside the supported range"),
    (lambda: timeconv.from_utc(2026, 1, 1, 0, 0, 1e300), ValueError, "has second 1e+300; a second is 0 to below 60"),
    (lambda: timeconv.from_doy(2026, 2**40, 0, 0, 0), ValueError, "has a day of year beyond the 32-bit range"),
    (lambda: timeconv.from_unix(1e17), ValueError, "is outside the supported range"),
    (lambda: timeconv.parse(["2026-12-23T07:30:00", "x" * 300]), ValueError,
     'parse: element 1 "' + "x" * 64 + '...": is longer than 256 characters'),
    (lambda: timeconv.parse("2026-12-23T07:30:00\u00e9"), ValueError, "has text after the second"),
])
def test_refused(call, exception, message):
    with pytest.raises(exception) as e:
        call()
    assert message in str(e.value)


def test_coerce_flags_and_fills_invalid_elements():
    r = timeconv.from_gps([2450, 2**31, 2450], [0.0, 0.0, np.nan], errors="coerce")
    assert r.dtype.names[-1] == "valid" and r["valid"].tolist() == [True, False, False]
    assert r["gps_week"].tolist()[1:] == [np.iinfo(np.int64).min] * 2
    assert np.isnan(r["jd"][1:]).all() and r["utc"].tolist()[1:] == ["", ""]
    assert r[0]["utc"] == timeconv.from_gps(2450, 0.0)["utc"]
    p = timeconv.parse(["2450/1", "2450/x"], "gps-week", errors="coerce", fields=["input", "gps_seconds"])
    assert p["input"].tolist() == ["2450/1", "2450/x"] and p["valid"].tolist() == [True, False]


def test_no_text_crashes_and_each_is_read_or_refused():
    rng = np.random.default_rng(11)
    alphabet = np.frombuffer(b"0123456789/:-.+eE TtZz@gpsunixjdmtaibl\x00\t\xff\xc3\xa9,", dtype="S1")
    texts = [b"".join(rng.choice(alphabet, rng.integers(0, 40))) for _ in range(3000)]
    texts += [b"2450/" + b"9" * 600, b"unix:" + b"1" * 400, "\ud800\U0010ffff".encode("utf-8", "surrogatepass")]
    for notation in (None,) + timeconv.NOTATIONS:
        r = timeconv.parse(np.array(texts, dtype=object), notation, errors="coerce", fields=["input", "utc"])
        assert r["valid"].dtype == np.bool_ and (r["utc"][~r["valid"]] == "").all()
        assert (r["utc"][r["valid"]] != "").all()
    long = timeconv.parse(["x" * 100000, "2450/1"], "gps-week", errors="coerce", fields=["input", "gps_week"])
    assert long.dtype["input"].itemsize == 4 * 256 and long["input"][0] == "x" * 256 and long["valid"][1]
    wide = timeconv.parse(np.array(["\ud800" * 3, "2026-12-23T07:30:00Z\U0001f600"]), errors="coerce")
    assert wide["valid"].tolist() == [False, False] and wide["input"][1].endswith("\U0001f600")
