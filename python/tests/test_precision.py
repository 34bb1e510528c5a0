"""precision= and the nanosecond counts: every field at P equal to the command line's --precision P
CSV, gps_time_ns and unix_ns against integer arithmetic done here, from_gps_ns and from_unix_ns
reading them back to the same nanosecond, and the refusals."""
import numpy as np
import pytest

import timeconv
from conftest import assert_same_as_csv, run_csv

# Inputs in every notation, across the inserted second of 2016, the drift era and the epochs.
INPUTS = ["1930/17.123456789", "2016-12-31T23:59:60.999999999Z", "2016:366:23:59:59.9999999995",
          "gps:1187008882.4430000005", "@1483228800.000000001", "jd:2457754.50000142889802", "mjd:57754.5",
          "tai:2017-01-01T00:00:36.5", "gal:906/17.25", "bds:574/3.000000001", "1971/12/31 23:59:60.1077579",
          "1965:166:12:00:00.123456789", "gps:-0.0000000005"]


@pytest.mark.parametrize("precision", [9, 6, 0])
def test_every_field_as_the_command_line_prints_it(scratch, precision):
    rows, errors = run_csv("timeconv", INPUTS, scratch, ["--precision", str(precision)])
    assert errors == []
    assert_same_as_csv(timeconv.parse(INPUTS, precision=precision), rows)


def test_nanosecond_counts_are_exact():
    # 2016-12-31T23:59:60.123456789Z: GPS 1930 weeks and 17.123456789 s; POSIX reads the inserted
    # second as the one after it.
    gps = 1930 * 604800 * 10**9 + 17_123_456_789
    unix = 17167 * 86400 * 10**9 + 123_456_789  # 2017-01-01 is day 17167 of POSIX time
    r = timeconv.parse(["1930/17.123456789", "gps:-0.000000001"], precision=9, fields="gps_time_ns,unix_ns")
    assert r["gps_time_ns"].tolist() == [gps, -1]
    assert r["unix_ns"].tolist() == [unix, 315964800 * 10**9 - 1]  # the GPS epoch, GPS-UTC 0 s
    # Without precision the counts are those of the millisecond instant.
    assert timeconv.from_gps(1930, 17.5, fields=["gps_time_ns"])["gps_time_ns"] == 1930 * 604800 * 10**9 + 17_500_000_000


def test_counts_read_back_to_the_same_nanosecond():
    rng = np.random.default_rng(1980)
    ns = rng.integers(-(2**62), 2**62, 2000, dtype=np.int64)
    steps = np.array([1167264017, 1167264016, 1167264018, 46828800, 0], dtype=np.int64) * 10**9
    ns = np.concatenate([ns, steps, steps + 999_999_999, steps - 1])
    r = timeconv.from_gps_ns(ns, fields=["utc", "gps_time_ns", "unix_ns"])
    assert (r["gps_time_ns"] == ns).all()
    back = timeconv.from_unix_ns(r["unix_ns"], fields=["gps_time_ns", "utc"])
    # A POSIX count cannot name an inserted second: those read as the second after it.
    inserted = np.char.find(r["utc"], "T23:59:60") >= 0
    assert (back["gps_time_ns"][~inserted] == ns[~inserted]).all()
    assert (back["gps_time_ns"][inserted] == ns[inserted] + 10**9).all()
    again = timeconv.parse(np.char.add("gps:", timeconv.from_gps_ns(ns, fields="gps_time")["gps_time"].astype(str)))
    assert again.shape == ns.shape  # every printed GPS time reads (to the millisecond, as floats)


def test_refusals():
    with pytest.raises(ValueError, match="has no 64-bit count of nanoseconds"):
        timeconv.parse("2300-01-01T00:00:00", fields="unix_ns")
    coerced = timeconv.parse(["2300-01-01T00:00:00", "2000-01-01T00:00:00"], fields="unix_ns", errors="coerce")
    assert coerced["valid"].tolist() == [False, True]
    assert coerced["unix_ns"].tolist() == [np.iinfo(np.int64).min, 946684800 * 10**9]
    with pytest.raises(ValueError, match="precision must be from 0 to 9"):
        timeconv.parse("gps:0", precision=10)
    with pytest.raises(TypeError, match="precision must be an int"):
        timeconv.parse("gps:0", precision=9.0)
    with pytest.raises(TypeError, match="nanoseconds must be int64 integers"):
        timeconv.from_gps_ns(np.array([1.5]))
    with pytest.raises(ValueError, match="field 'unix_ns' comes twice"):
        timeconv.parse("gps:0", fields="unix_ns,utc,unix_ns")
    # The same texts refused for the same reasons as without precision.
    for text in ["2450/28621B", "2026/12/31 23:59:60.5", "gps:1e400"]:
        with pytest.raises(ValueError) as plain:
            timeconv.parse(text)
        with pytest.raises(ValueError) as exact:
            timeconv.parse(text, precision=9)
        assert str(exact.value) == str(plain.value)
