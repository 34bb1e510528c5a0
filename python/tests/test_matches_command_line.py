"""The module's fields equal the command line's CSV for the same inputs: across every step of
TAI-UTC both ways, the 10-bit rollovers, the first years of the range, the BeiDou and Galileo
epochs and instants spread over the whole range."""
import numpy as np

import timeconv
from conftest import assert_same_as_csv, run_csv

GPS_EPOCH_JD = 2444244.5
WEEK_SECONDS = 604800


def gps_near_steps():
    """Week and seconds from 3 s before to 3 s after every published step (1981 on), in 250 ms
    steps, and on the milliseconds of the inserted second's edges."""
    steps = [jd for jd, _ in _published_steps() if jd > GPS_EPOCH_JD]
    weeks, seconds = [], []
    for k, jd in enumerate(steps):
        # GPS time of the step's UTC midnight: UTC seconds since the epoch plus GPS-UTC after the step.
        gps = (jd - GPS_EPOCH_JD) * 86400 + (k + 1)
        for offset in list(np.arange(-3.0, 3.0, 0.25)) + [-1.0005, -1.0004, -0.0005, -0.0004, 0.0004, 0.9995]:
            t = gps + offset
            week = int(t // WEEK_SECONDS)
            weeks.append(week)
            seconds.append(t - week * WEEK_SECONDS)
    return np.array(weeks), np.array(seconds)


def _published_steps():
    # 1981-07-01 (GPS-UTC 1 s) to 2017-01-01 (18 s), as Julian dates of UTC midnight.
    dates = ["1981-07-01", "1982-07-01", "1983-07-01", "1985-07-01", "1988-01-01", "1990-01-01", "1991-01-01",
             "1992-07-01", "1993-07-01", "1994-07-01", "1996-01-01", "1997-07-01", "1999-01-01", "2006-01-01",
             "2009-01-01", "2012-07-01", "2015-07-01", "2017-01-01"]
    return [(np.datetime64(d).astype("datetime64[D]").astype(np.int64) + 2440587.5, None) for d in dates]


def test_gps_week_seconds_match_weekconv(scratch):
    weeks, seconds = gps_near_steps()
    special = [
        (1023, 604799.999), (1024, 0.0), (2047, 604799.9995), (2048, 0.0), (3071, 604800.0),  # rollovers
        (1356, 14.0), (1356, 13.9995), (1024, 0.0), (1023, 604799.0),  # BeiDou and Galileo epochs
        (0, 0.0), (-1, 604799.999), (-1, 0.0), (0, -0.0004), (1930, 17.5), (2450, 286218.0),
        (-349178, 0.0), (-349178, 302400.0), (-349177, 0.0), (-349100, 3.5),  # Julian date 4 and after
        (76336535, 604799.999), (76336536, 0.0), (76336537, 0.0),  # Julian date 536800000
        (2147483647, 0.0), (-2147483648, 0.0),
    ]
    rng = np.random.default_rng(17)
    spread_weeks = np.concatenate([rng.integers(-349177, 76336536, 200), rng.integers(-349177, 880000, 800)])
    spread_seconds = np.round(rng.uniform(-10, WEEK_SECONDS + 10, 1000), 3)
    weeks = np.concatenate([weeks, [w for w, _ in special], spread_weeks])
    seconds = np.concatenate([seconds, [s for _, s in special], spread_seconds])
    # The command line reads the shortest decimal that gives back each double.
    lines = [f"{w}/{s!r}" for w, s in zip(weeks.tolist(), seconds.tolist())]
    rows, refused = run_csv("weekconv", lines, scratch)
    records = timeconv.from_gps(weeks, seconds, errors="coerce")
    valid = records["valid"]
    assert len(refused) == np.count_nonzero(~valid)
    assert_same_as_csv(records[valid], rows)
    # Text in, the same records out, the input field included.
    parsed = timeconv.parse(np.array(lines)[valid], "gps-week")
    assert parsed["input"].tolist() == [row["input"] for row in rows]
    assert_same_as_csv(parsed, rows)


def test_utc_and_day_of_year_match_dateconv_and_doyconv(scratch):
    cases = []
    for year in (1961, 1963, 1968, 1972, 1980, 1998, 2005, 2016, 2026, 2100, -4712, -4700, 0, 9999, 10000):
        for month, day in ((1, 1), (2, 29), (6, 30), (7, 1), (12, 31), (13, 1), (0, 0)):
            for hour, minute, second in ((0, 0, 0.0), (23, 59, 59.9995), (23, 59, 60.0), (23, 59, 60.5),
                                         (23, 59, 60.9996), (12, 30, 15.25), (25, 70, 75.0)):
                cases.append((year, month, day, hour, minute, second))
    y, mo, d, h, mi, s = (np.array(c) for c in zip(*cases))
    lines = [f"{a}/{b}/{c} {e}:{f}:{g!r}" for a, b, c, e, f, g in cases]
    for carry in (False, True):  # fields out of their range refused, or carried as by --carry
        rows, refused = run_csv("dateconv", lines, scratch, options=["--carry"] if carry else [])
        records = timeconv.from_utc(y, mo, d, h, mi, s, carry=carry, errors="coerce")
        assert len(refused) == np.count_nonzero(~records["valid"])
        assert_same_as_csv(records[records["valid"]], rows)
        assert_same_as_csv(timeconv.parse(np.array(lines)[records["valid"]], "utc", carry=carry), rows)
    assert len(rows) > len(timeconv.from_utc(y, mo, d, h, mi, s, errors="coerce")["valid"].nonzero()[0])

    doy = np.array([1, 60, 181, 182, 365, 366, 0, 400])
    years = np.array([1972, 1990, 2016, 2026, -4712])[:, None]
    lines = [f"{a}:{b}:23:59:60.25" for a in years.ravel().tolist() for b in doy.tolist()]
    rows, refused = run_csv("doyconv", lines, scratch)
    records = timeconv.from_doy(years, doy, 23, 59, 60.25, errors="coerce").ravel()
    assert len(refused) == np.count_nonzero(~records["valid"])
    assert_same_as_csv(records[records["valid"]], rows)


def test_refusals_give_the_command_lines_reasons(scratch):
    bad = {
        "weekconv": ("gps-week", ["2450/0,5", "2450", "2450/", "x/1", "2450/nan", "2450/0x10", "99999999999/0",
                                  "2450/1e400", "2450 /1", "99999999/0", "-9999999/0", "2450/" + "1" * 300]),
        "dateconv": ("utc", ["2026-13-01", "2026/12/23", "2026-12-23T07:30:", "2026-12-23T07:30:00.000ZZ", "2026-12-23T07:30+1",
                             "2026-12-23X07:30:00", "2026-12-23T-7:30:00", "2026/12/23 07:30:inf", "é"]),
        "doyconv": ("doy", ["2026:357", "2026:357:07:30:00:00", "2026/357:07:30:00", "99999999:1:0:0:0"]),
    }
    for program, (notation, lines) in bad.items():
        _, refused = run_csv(program, lines, scratch)
        assert len(refused) == len(lines), refused
        for i, (line, message) in enumerate(zip(lines, refused)):
            # "weekconv: line 1: "2450/0,5" has text after the seconds"
            cli_reason = message.split('" ', 1)[1] if '" ' in message else message
            try:
                timeconv.parse(line, notation)
            except ValueError as e:
                assert str(e).endswith(": " + cli_reason), (str(e), message)
            else:
                raise AssertionError(f"{line!r} was not refused")
            coerced = timeconv.parse([line], notation, errors="coerce")
            assert not coerced["valid"][0] and coerced["utc"][0] == "" and np.isnan(coerced["jd"][0])


def test_the_other_notations_match_timeconv(scratch):
    """from_unix, from_gps_time, from_jd, from_mjd, from_tai, from_gal, from_bds and the 10-bit weeks
    against the program that reads every notation, given the shortest decimal of each double."""
    rng = np.random.default_rng(3)
    unix = np.concatenate([[0.0005, 0.0015, 0.0025, -0.0005, 1e-05, 1483228799.9995, 1483228800.0, 1e17],
                           np.round(rng.uniform(-3e8, 2e9, 300), 4)])
    gps = np.concatenate([[0.0, 1167264017.5, 1167264018.0, -1e-4], np.round(rng.uniform(-1e8, 1.6e9, 200), 3)])
    jd = np.concatenate([[2457754.5, 2457754.4999999, 2440587.5, 4.0, 3.9, 536800000.0, 2461397.81250001],
                         np.round(rng.uniform(2.3e6, 2.5e6, 200), 9)])
    mjd = jd - 2400000.5
    weeks = np.concatenate([[0, 1, 1023, 1024, 2047, -1], rng.integers(0, 3000, 100)])
    seconds = np.concatenate([[0.0, 14.0, 604799.9995, 604800.0, -0.5, 13.9995], np.round(rng.uniform(0, 604800, 100), 3)])
    tai = [(2017, 1, 1, 0, 0, 36.5), (2016, 12, 31, 23, 59, 60.0), (1972, 1, 1, 0, 0, 9.9995), (2026, 12, 23, 7, 30, 37.0)]
    t = [np.array(c) for c in zip(*tai)]
    cases = [
        (timeconv.from_unix(unix, errors="coerce"), [f"unix:{v!r}" for v in unix.tolist()]),
        (timeconv.from_gps_time(gps, errors="coerce"), [f"gps:{v!r}" for v in gps.tolist()]),
        (timeconv.from_jd(jd, errors="coerce"), [f"jd:{v!r}" for v in jd.tolist()]),
        (timeconv.from_mjd(mjd, errors="coerce"), [f"mjd:{v!r}" for v in mjd.tolist()]),
        (timeconv.from_tai(*t, errors="coerce"), [f"tai:{a}/{b}/{c} {d}:{e}:{f!r}" for a, b, c, d, e, f in tai]),
        (timeconv.from_gal(weeks, seconds, errors="coerce"), [f"gal:{w}/{s!r}" for w, s in zip(weeks.tolist(), seconds.tolist())]),
        (timeconv.from_bds(weeks, seconds, errors="coerce"), [f"bds:{w}/{s!r}" for w, s in zip(weeks.tolist(), seconds.tolist())]),
    ]
    for records, lines in cases:
        rows, refused = run_csv("timeconv", lines, scratch)
        valid = records["valid"]
        assert len(refused) == np.count_nonzero(~valid), (lines[0], refused[:3])
        assert_same_as_csv(records[valid], rows)
        assert_same_as_csv(timeconv.parse(np.array(lines)[valid]), rows)

    # Weeks modulo 1024 near a date, as --near reads them.
    for near in ("1999-08-21", "2026-12-24"):
        lines = [f"{w}/{s!r}" for w, s in zip(weeks.tolist(), seconds.tolist())]
        rows, refused = run_csv("weekconv", lines, scratch, options=["--near", near])
        records = timeconv.from_gps(weeks, seconds, near=near, errors="coerce")
        assert len(refused) == np.count_nonzero(~records["valid"])
        assert_same_as_csv(records[records["valid"]], rows)
        assert_same_as_csv(timeconv.parse(np.array(lines)[records["valid"]], "gps-week", near=np.datetime64(near)),
                           rows)


def test_iso_8601_as_pasted_reads_as_on_the_command_line(scratch):
    """UTC offsets, no seconds, lowercase t and z and a blank for the T, read as dateconv reads them;
    the offsets' instants are in the end-to-end table, against the independent reference."""
    lines = ["2026-12-23T08:30:00+01:00", "2026-12-23T02:30:00.25-0500", "2026-12-23T09:30+02",
             "2017-01-01T00:59:60.5+01:00", "2026-12-23t07:30z", "2026-12-23 07:30:00Z", "2026-12-23T07:30"]
    rows, refused = run_csv("dateconv", lines, scratch)
    assert refused == []
    assert_same_as_csv(timeconv.parse(lines, "utc"), rows)
    assert_same_as_csv(timeconv.parse(lines), rows)
    assert timeconv.parse(["2026-12-23T08:30:00+01:00"])["utc"][0] == "2026-12-23T07:30:00.000Z"
