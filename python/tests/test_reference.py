"""A sample against an independent reference, ERFA (python3-erfa): TAI from UTC, the GPS week and
seconds (GPS = TAI - 19 s) and the Julian date, for UTC instants from 1972 to 2030 including the
inserted seconds."""
import warnings

import erfa
import numpy as np

import timeconv


def test_utc_to_tai_gps_and_jd_agree_with_erfa():
    rng = np.random.default_rng(1)
    n = 2000
    year = rng.integers(1972, 2031, n)
    month = rng.integers(1, 13, n)
    day = rng.integers(1, 29, n)
    hour = rng.integers(0, 24, n)
    minute = rng.integers(0, 60, n)
    ms = rng.integers(0, 60000, n)
    # The last second of days that end with an inserted one: 23:59:60.xxx.
    leap_days = [(1972, 6, 30), (1979, 12, 31), (1998, 12, 31), (2005, 12, 31), (2016, 12, 31)]
    for k, (y, m, d) in enumerate(leap_days):
        year[k], month[k], day[k], hour[k], minute[k], ms[k] = y, m, d, 23, 59, 60000 + 200 * k + 1
    second = ms / 1000
    r = timeconv.from_utc(year, month, day, hour, minute, second)

    # ERFA calls years after its own table's last entry dubious: its table, like ours, is final.
    warnings.filterwarnings("ignore", category=erfa.ErfaWarning)
    u1, u2 = erfa.dtf2d("UTC", year, month, day, hour, minute, second)
    t1, t2 = erfa.utctai(u1, u2)
    # TAI as whole days and milliseconds from the GPS epoch (1980-01-06 TAI 00:00:19).
    tai_ms = np.round(((t1 - 2444244.5) + t2) * 86400000).astype(np.int64)
    gps_ms = tai_ms - 19000
    assert (r["gps_week"] == gps_ms // 604800000).all()
    assert (np.round(r["gps_seconds"] * 1000).astype(np.int64) == gps_ms % 604800000).all()
    # The TAI calendar text, from ERFA's TAI date.
    y, mo, d, f = erfa.d2dtf("TAI", 3, t1, t2)
    tai = [f"{a:04d}-{b:02d}-{c:02d}T{h:02d}:{m:02d}:{s:02d}.{x:03d}" for a, b, c, (h, m, s, x) in zip(y, mo, d, f)]
    assert r["tai"].tolist() == tai
    # The Julian date of UTC outside the inserted seconds (ERFA's quasi-JD differs within them).
    plain = np.arange(n) >= len(leap_days)
    assert np.allclose(r["jd"][plain], (u1 + u2)[plain], rtol=0, atol=0.6e-8)
    # The gps_minus_utc ERFA gives: TAI-UTC less 19 s.
    assert (r["gps_minus_utc"] == erfa.dat(year, month, day, 0.5) - 19).all()
    # The same instants as ISO text in numpy's str, with and without Z, 0 to 3 decimals: the same records.
    for zone in ("", "Z"):
        for places in range(4):
            keep = ms % 10 ** (3 - places) == 0
            texts = np.array([f"{a:04d}-{b:02d}-{c:02d}T{h:02d}:{m:02d}:{s // 1000:02d}" +
                              (f".{s % 1000:03d}"[: places + 1] if places else "") + zone
                              for a, b, c, h, m, s in zip(year[keep], month[keep], day[keep], hour[keep],
                                                          minute[keep], ms[keep])])
            assert (timeconv.parse(texts, "utc", fields=list(r.dtype.names)) == r[keep]).all(), (zone, places)
