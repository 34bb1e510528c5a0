#!/usr/bin/python3
"""Writes instant_vectors.inc: the notations of one instant, computed with ERFA (Debian's
python3-erfa), as the reference for the millisecond notations of timelib/instant.h.

    /usr/bin/python3 tests/unit/make_instant_vectors.py > tests/unit/instant_vectors.inc

The table is committed, so building and testing need no ERFA. The random instants come from a fixed
seed: running the script again gives the same file.

What comes from ERFA: the UTC <-> TAI conversion (eraDtf2d, eraUtctai, eraTaiutc), TAI-UTC
(eraDat), the calendar (eraCal2jd, eraJd2cal) and the formatting of labels to the millisecond with
23:59:60 (eraD2dtf). Everything else is exact rational arithmetic here:

- GPS = TAI - 19 s; GPS week 0 starts at 1980-01-06 0h UTC = JD 2444244.5 on the GPS scale.
- The Julian date is the plain one, 2440587.5 + POSIX seconds / 86400, where a POSIX count reads an
  inserted second as the first second of the next day. (ERFA's own UTC Julian date on a day with a
  leap second is a quasi-JD, the day stretched to 86401 s; it is used only to talk to ERFA.)
- Week numbers carry with floor division; 10-bit week = week mod 1024, rollovers = floor(week / 1024);
  Galileo week = GPS week minus the GPS week of 1999-08-22 0h UTC, same seconds; BeiDou time counts
  from 2006-01-01 0h UTC, which is 0h BDT, with BDT = GPS - 14 s.

Rounding to the millisecond: an input is rounded once, on its own scale (GPS milliseconds of a GPS
input, the second of a UTC input), ties to even. From 1972 on TAI-UTC is a whole number of seconds,
so every other field is exact from that value. Before 1972 TAI-UTC drifts and is not a whole number
of milliseconds: the other scale is then rounded once from the unrounded input; vectors whose value
falls within a microsecond of a half millisecond are left out, as no reference can settle them.

Before 1972 eraD2dtf treats a step of TAI-UTC of less than half a second as no leap, while
eraDtf2d and eraUtctai stretch that day by the step (the 0.1 s steps of 1963 to 1965 and the
0.107758 s at the end of 1971): its labels disagree with ERFA's own conversion on those days.
There the label is formed here from ERFA's quasi-JD the way eraDtf2d forms it, with the step as
the length of an inserted interval 23:59:60.000 and on; from 1972 on this formatting is checked
against eraD2dtf for every vector.
"""

import math
import random
import sys
import warnings
from fractions import Fraction as F

import erfa

warnings.simplefilter("ignore")  # ERFA warns of "dubious year" outside its table and of 23:59:60

MS_DAY = 86400000
MS_WEEK = 7 * MS_DAY
GPS_EPOCH_JD = F(24442445, 10)
POSIX_EPOCH_JD = F(24405875, 10)
MJD_1972 = 41317  # 1972-01-01: TAI-UTC whole seconds from here on


class Ambiguous(Exception):
    """The value lies too close to a half millisecond to round it with confidence."""


def round_ms(x):
    """x (a Fraction of milliseconds) to the nearest integer, ties to even."""
    return round(x)


def round_checked(x):
    frac = x - math.floor(x)
    if abs(frac - F(1, 2)) < F(1, 1000):  # within a microsecond of a tie
        raise Ambiguous()
    return round(x)


def mjd(y, m, d):
    djm0, djm = erfa.cal2jd(y, m, d)
    return int(djm0 - 2400000.5 + djm)


def dat(y, m, d, fd):
    return float(erfa.dat(y, m, d, min(max(fd, 0.0), 1.0)))


def day_step(y, m, d):
    """The jump of TAI-UTC at the end of the day apart from its drift, in seconds, as ERFA has it."""
    d0 = dat(y, m, d, 0.0)
    d12 = dat(y, m, d, 0.5)
    jd = mjd(y, m, d) + 2400000.5 + 1
    y2, m2, d2, _ = erfa.jd2cal(jd, 0.5)
    d24 = dat(int(y2), int(m2), int(d2), 0.0)
    # To the microsecond: the drift's arithmetic leaves binary noise on the steps of 0.1 s, and
    # what is left below a millisecond is no step.
    step = F(round((F(d24) - (2 * F(d12) - F(d0))) * 10**6), 10**6)
    return step if abs(step) >= F(1, 1000) else F(0)


def civil(day_mjd):
    y, m, d, _ = erfa.jd2cal(2400000.5 + day_mjd, 0.5)
    return int(y), int(m), int(d)


def label_of_quasi(u1, u2, checked):
    """UTC label (y, m, d, ms of day from 0h, up to 86400000 + step inside an inserted interval) of an
    ERFA quasi-JD, rounded to the millisecond."""
    y, m, d, fd = erfa.jd2cal(u1, u2)
    y, m, d = int(y), int(m), int(d)
    step = day_step(y, m, d)
    length = 86400 + step  # seconds in this day
    ms = F(float(fd)) * length * 1000
    n = round_checked(ms) if checked else round_ms(ms)
    length_ms = length * 1000
    if n >= max(MS_DAY, length_ms):  # rounds up to, or lies past, the day's end: the next day's label
        y, m, d = civil(mjd(y, m, d) + 1)
        n = round_checked(ms - length_ms) if checked else round_ms(ms - length_ms)
    return y, m, d, n


def label_of_d2dtf(u1, u2):
    y, m, d, hmsf = erfa.d2dtf("UTC", 3, u1, u2)
    h, mi, s, f = (int(v) for v in hmsf)
    return int(y), int(m), int(d), ((h * 60 + mi) * 60 + s) * 1000 + f


def label_of(u1, u2, drift, checked):
    mine = label_of_quasi(u1, u2, checked)
    if not drift:
        erfa_label = label_of_d2dtf(u1, u2)
        assert mine == erfa_label, (mine, erfa_label)
    return mine


def tai_split(tai_ms_since_gps_epoch):
    """TAI as ERFA's two-part Julian date, from milliseconds since 1980-01-06 0h on the GPS scale
    shifted by 19 s (a Fraction)."""
    days = math.floor(tai_ms_since_gps_epoch / MS_DAY)
    rest = tai_ms_since_gps_epoch - days * MS_DAY
    return float(GPS_EPOCH_JD + days), float(rest / MS_DAY)


def tai_ms_of(t1, t2):
    return (F(t1) - GPS_EPOCH_JD + F(t2)) * MS_DAY


def fields_of(kind, inputs, label, gps_ms, tai12, gps_minus_utc, tolerance, what):
    y, m, d, sod = label
    week = gps_ms // MS_WEEK
    wms = gps_ms - week * MS_WEEK
    day = mjd(y, m, d)
    posix = (day - 40587) * MS_DAY + sod
    jd_e8 = round(F(posix, MS_DAY) * 10**8 + POSIX_EPOCH_JD * 10**8)
    doy = day - mjd(y, 1, 1) + 1
    shuttle = (day - mjd(y - 1, 12, 31)) * MS_DAY + sod
    ty, tm, td, thmsf = erfa.d2dtf("TAI", 3, *tai12)
    th, tmi, ts, tf = (int(v) for v in thmsf)
    bds = gps_ms - BDS_EPOCH_GPS_MS
    bweek = bds // MS_WEEK
    return {
        "kind": kind, "in": inputs, "what": what,
        "gps": (week, wms),
        "utc": (y, m, d) + ((sod // 3600000, sod // 60000 % 60, sod % 60000) if sod < MS_DAY
                            else (23, 59, sod - MS_DAY + 60000)),
        "doy": doy, "jdE8": jd_e8, "shuttle": (y, shuttle), "unix": posix,
        "tai": (int(ty), int(tm), int(td), th, tmi, ts * 1000 + tf),
        "gmu": gps_minus_utc, "tol": tolerance,
        "dow": wms // MS_DAY, "w10": week % 1024, "ro": week // 1024,
        "gal": (week - GAL_WEEK_SHIFT, wms), "bds": (bweek, bds - bweek * MS_WEEK),
    }


def from_utc_fields(kind, inputs, y, m, d, h, mi, s, what):
    """Expected notations of a UTC label with valid date fields (the second may be 60 and over)."""
    drift = mjd(y, m, d) < MJD_1972
    s_ms = F(s) * 1000
    rounded = round_ms(s_ms)
    label = label_of(*erfa.dtf2d("UTC", y, m, d, h, mi, rounded / 1000), drift, False)
    if drift:
        t1, t2 = erfa.utctai(*erfa.dtf2d("UTC", y, m, d, h, mi, float(s)))
        gps = round_checked(tai_ms_of(t1, t2) - 19000)
        gmu, tol = dat(label[0], label[1], label[2], min(label[3] / MS_DAY, 1.0)) - 19, 1e-9
    else:
        t1, t2 = erfa.utctai(*erfa.dtf2d("UTC", y, m, d, h, mi, rounded / 1000))
        gps = round_ms(tai_ms_of(t1, t2) - 19000)
        gmu, tol = dat(label[0], label[1], label[2], 0.0) - 19, 0.0
    return fields_of(kind, inputs, label, gps, tai_split(F(gps) + 19000), gmu, tol, what)


def from_gps(week, s, what):
    exact = F(week) * MS_WEEK + F(s) * 1000
    gps = week * MS_WEEK + round_ms(F(s) * 1000)
    drift = gps < GPS_1972_MS
    if drift:
        label = label_of(*erfa.taiutc(*tai_split(exact + 19000)), True, True)
        gmu, tol = dat(label[0], label[1], label[2], min(label[3] / MS_DAY, 1.0)) - 19, 1e-9
    else:
        label = label_of(*erfa.taiutc(*tai_split(F(gps) + 19000)), False, False)
        gmu, tol = dat(label[0], label[1], label[2], 0.0) - 19, 0.0
    return fields_of("G", (week, 0, 0, 0, 0), label, gps, tai_split(F(gps) + 19000), gmu, tol, what) | {"s": s}


def from_utc(y, m, d, h, mi, s, what):
    return from_utc_fields("U", (y, m, d, h, mi), y, m, d, h, mi, s, what) | {"s": s}


def from_doy(y, doy, h, mi, s, what):
    cy, cm, cd = civil(mjd(y - 1, 12, 31) + doy)
    return from_utc_fields("D", (y, doy, h, mi, 0), cy, cm, cd, h, mi, s, what) | {"s": s}


def from_posix(sec, ns, what):
    total = F(sec) * 1000 + F(ns, 10**6)
    ms = round_ms(total)
    day = ms // MS_DAY
    sod = ms - day * MS_DAY
    y, m, d = civil(40587 + day)
    # The rounded count is the label; the remainder below the millisecond does not matter after 1972.
    v = from_utc_fields("P", (0, 0, 0, 0, 0), y, m, d, sod // 3600000, sod // 60000 % 60,
                        F(sod % 60000, 1000), what)
    return v | {"s": 0.0, "posix": (sec, ns)}


def gps_of_utc(y, m, d, h, mi, s):
    t1, t2 = erfa.utctai(*erfa.dtf2d("UTC", y, m, d, h, mi, s))
    return round_ms(tai_ms_of(t1, t2) - 19000)


GPS_1972_MS = gps_of_utc(1972, 1, 1, 0, 0, 0.0)
BDS_EPOCH_GPS_MS = gps_of_utc(2006, 1, 1, 0, 0, 0.0)
GAL_WEEK_SHIFT = gps_of_utc(1999, 8, 22, 0, 0, 0.0) // MS_WEEK


def leap_steps():
    """UTC midnights from 1972 to 2017 where TAI-UTC steps, with the step in seconds."""
    steps = []
    for year in range(1971, 2017):
        for month, last in ((6, 30), (12, 31)):
            step = day_step(year, month, last)
            if step != 0 and (year, month) >= (1971, 12):
                steps.append(((year, month, last), step))
    return steps


def gps_split(gps_ms):
    week = gps_ms // MS_WEEK
    return week, float(F(gps_ms - week * MS_WEEK, 1000))


def vectors():
    out = []

    def add(make, *args):
        """Adds the vector that make(*args) gives, unless no reference can round it."""
        try:
            out.append(make(*args))
        except Ambiguous:
            return False
        return True

    # Every step: UTC labels around the inserted second, and the GPS instants of those labels.
    for (y, m, d), step in leap_steps():
        step_ms = step * 1000
        whole = step.denominator == 1
        seconds = [58.0, 59.0, 59.5, 59.999, 60.0] + ([60.5, 60.999] if whole else [60.05, 60.107])
        for s in seconds:
            add(from_utc, y, m, d, 23, 59, s, f"{y}-{m:02}-{d:02} 23:59:{s}")
        ny, nm, nd = civil(mjd(y, m, d) + 1)
        for s in (0.0, 0.001, 1.0):
            add(from_utc, ny, nm, nd, 0, 0, s, f"{ny}-{nm:02}-{nd:02} 00:00:{s}")
        # GPS side: from 2 s before the inserted second to 1 s after it
        start = gps_of_utc(y, m, d, 23, 59, 58.0)
        end_ms = 2000 + int(math.ceil(step_ms)) + 1000
        offsets = [0, 1000, 1999, 2000, 2500 if whole else 2050, end_ms - 1001, end_ms - 1000, end_ms]
        for k in offsets:
            week, sow = gps_split(start + k)
            add(from_gps, week, sow, f"step at the end of {y}-{m:02}-{d:02}: GPS {k} ms after 23:59:58")

    # The GPS epoch, the week rollovers, the Galileo and BeiDou epochs.
    add(from_gps, 0, 0.0, "GPS epoch")
    add(from_utc, 1980, 1, 6, 0, 0, 0.0, "GPS epoch in UTC")
    add(from_utc, 1980, 1, 5, 23, 59, 59.999, "before the GPS epoch")
    for week in (1023, 1024, 2047, 2048, 3071, 3072):
        add(from_gps, week - 1, 604799.999, f"last ms of week {week - 1}")
        add(from_gps, week, 0.0, f"first ms of week {week}")
    add(from_utc, 1999, 8, 22, 0, 0, 0.0, "Galileo epoch, first rollover day")
    add(from_utc, 1999, 8, 21, 23, 59, 46.999, "last ms of week 1023 in UTC")
    add(from_utc, 2019, 4, 7, 0, 0, 0.0, "second rollover day")
    add(from_utc, 2019, 4, 6, 23, 59, 42.0, "week 2048 starts")
    add(from_utc, 2006, 1, 1, 0, 0, 0.0, "BeiDou epoch")
    add(from_gps, 1356, 14.0, "BeiDou epoch in GPS")
    add(from_gps, 1356, 13.999, "before the BeiDou epoch")

    # End-of-week carries and rounding of the seconds of week (ties to even).
    for week, s in ((2450, 604799.9996), (2450, 604799.9994), (2450, 604808.0), (1930, -0.0004),
                    (1930, -0.0006), (2450, 0.0625), (2450, 0.1875), (2450, 1209600.5), (2450, -1.5),
                    (2450, 286218.0), (1930, 17.5), (-1, 604799.0)):
        add(from_gps, week, s, f"GPS {week}/{s}")
    # Carries at the printed precision, and ties of the second.
    for (y, m, d, h, mi, s) in ((2026, 12, 31, 23, 59, 59.9996), (2026, 12, 23, 12, 34, 59.9996),
                                (2026, 12, 23, 12, 34, 59.9994), (2016, 12, 31, 23, 59, 59.9996),
                                (2016, 12, 31, 23, 59, 60.9996), (2016, 12, 31, 23, 59, 60.9994),
                                (2015, 12, 31, 23, 59, 60.5), (2026, 12, 23, 7, 30, 0.0),
                                (2026, 12, 23, 7, 30, 17.0625), (2026, 12, 23, 7, 30, 17.1875),
                                (2000, 1, 1, 12, 0, 0.054), (2000, 1, 1, 12, 0, 0.162),
                                (2024, 2, 29, 0, 0, 0.0), (2100, 3, 1, 0, 0, 0.0), (2000, 2, 29, 23, 59, 59.0)):
        add(from_utc, y, m, d, h, mi, s, f"UTC {y}-{m}-{d} {h}:{mi}:{s}")
    # Day of year, carried over the year's ends.
    for (y, doy, h, mi, s) in ((2026, 357, 7, 30, 0.0), (2016, 366, 23, 59, 60.5), (2016, 366, 23, 59, 59.9996),
                               (1999, 0, 0, 0, 0.0), (1999, -1, 0, 0, 0.0), (1999, 400, 0, 0, 0.0),
                               (2025, 366, 12, 0, 0.0), (2024, 60, 0, 0, 0.0), (1999, 185, 12, 30, 15.25)):
        add(from_doy, y, doy, h, mi, s, f"day of year {y}:{doy}:{h}:{mi}:{s}")
    # POSIX seconds and nanoseconds.
    for sec, ns in ((1767225600, 999999999), (1767225600, 500000), (1767225600, 1500000), (0, 0),
                    (1483228799, 999600000), (1483228800, 0), (-1, 999999999)):
        add(from_posix, sec, ns, f"POSIX {sec}.{ns:09}")

    # Before 1961 TAI-UTC is 0; long ago and far ahead.
    for (y, m, d, h, mi, s) in ((1958, 1, 1, 0, 0, 0.0), (1900, 2, 28, 23, 59, 59.999), (1582, 10, 15, 0, 0, 0.0),
                                (1, 1, 1, 0, 0, 0.0), (2400, 2, 29, 12, 0, 0.0), (9999, 12, 31, 23, 59, 59.999),
                                (100000, 1, 1, 0, 0, 0.0)):
        add(from_utc, y, m, d, h, mi, s, f"UTC {y}-{m}-{d} {h}:{mi}:{s}")
    for week, s in ((-349177, 300000.0), (-100000, 0.0), (-1200, 0.123), (60000, 0.0), (2000000, 1.5)):
        add(from_gps, week, s, f"GPS {week}/{s}")

    rng = random.Random(9)
    # Drift era 1961-1971: random instants both ways, and the days where TAI-UTC steps.
    n = 0
    while n < 60:
        y = rng.randint(1961, 1971)
        m, d = rng.randint(1, 12), rng.randint(1, 28)
        h, mi = rng.randint(0, 23), rng.randint(0, 59)
        s = rng.randint(0, 59999) / 1000 + rng.choice((0.0, 0.0003, 0.0007))
        n += add(from_utc, y, m, d, h, mi, s, f"drift era UTC {y}-{m}-{d} {h}:{mi}:{s}")
    lo, hi = gps_of_utc(1961, 1, 1, 0, 0, 0.0), GPS_1972_MS
    n = 0
    while n < 60:
        week, sow = gps_split(rng.randint(lo, hi - 1))
        sow = sow + rng.choice((0.0, 0.0003, 0.0007))
        n += add(from_gps, week, sow, f"drift era GPS {week}/{sow}")
    for year in range(1961, 1972):
        for month in range(1, 13):
            last = (mjd(year + (month == 12), month % 12 + 1, 1) - mjd(year, month, 1))
            step = day_step(year, month, last)
            if step == 0 or (year, month) == (1971, 12):
                continue
            # labels before, inside (if any) and after the step, and GPS times across it
            add(from_utc, year, month, last, 23, 59, 59.85, f"drift step {year}-{month}: before")
            if step > 0:
                add(from_utc, year, month, last, 23, 59, 60.05, f"drift step {year}-{month}: inserted")
            ny, nm, nd = civil(mjd(year, month, last) + 1)
            add(from_utc, ny, nm, nd, 0, 0, 0.02, f"drift step {year}-{month}: after")
            start = gps_of_utc(year, month, last, 23, 59, 59.9)
            for k in (0, 50, 99, 100, 149, 150, 151, 200, 250):
                week, sow = gps_split(start + k)
                add(from_gps, week, sow + 0.0003, f"drift step {year}-{month}: GPS {k} ms after 23:59:59.9")

    # Random instants 1980-2030 with milliseconds.
    lo, hi = gps_of_utc(1980, 1, 6, 0, 0, 0.0), gps_of_utc(2030, 1, 1, 0, 0, 0.0)
    for _ in range(120):
        week, sow = gps_split(rng.randint(lo, hi))
        add(from_gps, week, sow, f"random GPS {week}/{sow}")
    for _ in range(120):
        y = rng.randint(1980, 2029)
        m = rng.randint(1, 12)
        d = rng.randint(1, 31 if m in (1, 3, 5, 7, 8, 10, 12) else 30 if m != 2 else 28)
        h, mi, s = rng.randint(0, 23), rng.randint(0, 59), rng.randint(0, 59999) / 1000
        add(from_utc, y, m, d, h, mi, s, f"random UTC {y}-{m}-{d} {h}:{mi}:{s}")
    for _ in range(40):
        y = rng.randint(1980, 2029)
        doy = rng.randint(1, 365)
        h, mi, s = rng.randint(0, 23), rng.randint(0, 59), rng.randint(0, 59999) / 1000
        add(from_doy, y, doy, h, mi, s, f"random day of year {y}:{doy}:{h}:{mi}:{s}")
    return out


def cpp(v):
    def ints(t):
        return "{" + ", ".join(str(int(x)) for x in t) + "}"
    sec, ns = v.get("posix", (0, 0))
    return ("    {'%s', %s, %s, %d, %d, %s, %s, %d, %d, %s, %d, %s, %s, %s, %d, %d, %d, %s, %s, \"%s\"},"
            % (v["kind"], ints(v["in"]), repr(float(v["s"])), sec, ns, ints(v["gps"]), ints(v["utc"]), v["doy"],
               v["jdE8"], ints(v["shuttle"]), v["unix"], ints(v["tai"]), repr(float(v["gmu"])), repr(v["tol"]),
               v["dow"], v["w10"], v["ro"], ints(v["gal"]), ints(v["bds"]), v["what"]))


def main():
    lines = [cpp(v) for v in vectors()]
    sys.stdout.write("// Generated by make_instant_vectors.py with ERFA %s; do not edit.\n" % erfa.__version__)
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
