#!/usr/bin/python3
"""The programs with --precision P against a reference worked out here in exact arithmetic.

Python integers and Fractions only (no project code): the published TAI-UTC history with its drift
coefficients (checked against ERFA's eraDat), the proleptic Gregorian calendar in integers, and the
rules of docs/command-line.md: the input read exactly from its digits and rounded once to 10^-P s
on its own scale, ties to even; from 1972 the other scale follows exactly, in the drift era it is
rounded once from the unrounded input plus TAI-UTC (the rational of the coefficients, inverted
exactly); jd and mjd rounded to 10^-(P+5) day from the exact value. Each expected row is cross-checked
with ERFA's two-part Julian dates (dtf2d, utctai) to the microsecond.

Cases: every step of TAI-UTC from 1961 on (inside the inserted second to the last nanosecond),
the drift era, the GPS, Galileo and BeiDou epochs and rollovers, the ends of the supported range,
ties to even with more digits typed; every notation in, every field out, at P = 9 and P = 6; round
trips (an instant printed at P = 9 in each notation reads back to the same nanosecond; in the drift
era a UTC reading within the one rounding). Usage: precision_test.py BINDIR"""
import csv
import io
import os
import subprocess
import sys
import tempfile
import warnings
from fractions import Fraction as F

import erfa

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from program_command import command  # noqa: E402  (a built program, or its .exe through wine)

warnings.filterwarnings("ignore", category=erfa.ErfaWarning)

BIN = sys.argv[1] if len(sys.argv) > 1 else ""
DAY = 86400
FIELDS = ("input gps_week gps_seconds utc jd mjd gmt shuttle_year shuttle_seconds unix tai gps_minus_utc "
          "day_of_week week_10bit rollovers gal_week gal_seconds bds_week bds_seconds gps_time").split()

# The published TAI-UTC history: (first MJD, offset, base MJD, rate in s a day); from 1972 whole seconds.
DRIFT = [(37300, "1.4228180", 37300, "0.001296"), (37512, "1.3728180", 37300, "0.001296"),
         (37665, "1.8458580", 37665, "0.0011232"), (38334, "1.9458580", 37665, "0.0011232"),
         (38395, "3.2401300", 38761, "0.001296"), (38486, "3.3401300", 38761, "0.001296"),
         (38639, "3.4401300", 38761, "0.001296"), (38761, "3.5401300", 38761, "0.001296"),
         (38820, "3.6401300", 38761, "0.001296"), (38942, "3.7401300", 38761, "0.001296"),
         (39004, "3.8401300", 38761, "0.001296"), (39126, "4.3131700", 39126, "0.002592"),
         (39887, "4.2131700", 39126, "0.002592")]
LEAPS = [41317, 41499, 41683, 42048, 42413, 42778, 43144, 43509, 43874, 44239, 44786, 45151, 45516, 46247,
         47161, 47892, 48257, 48804, 49169, 49534, 50083, 50630, 51179, 53736, 54832, 56109, 57204, 57754]
ROWS = [(m, F(a), b, F(r)) for m, a, b, r in DRIFT] + [(m, F(10 + i), m, F(0)) for i, m in enumerate(LEAPS)]
MJD0 = 2400001  # day number of MJD 0


def row_of(day):
    """TAI-UTC coefficients in force on UTC day number day."""
    found = None
    for row in ROWS:
        if day - MJD0 >= row[0]:
            found = row
    return found


def offset(day, seconds):
    """TAI-UTC at a label (day number, seconds into it; inserted labels read at the midnight)."""
    row = row_of(day)
    if row is None:
        return F(0)
    _, a, base, rate = row
    return a + (day - MJD0 + F(min(seconds, DAY), DAY) - base) * rate


def check_history_with_erfa():
    for m, a, base, rate in ROWS:
        for mjd in (m, m + F(1, 2)):
            y, mo, d, f = erfa.jd2cal(2400000.5, float(mjd))
            got = erfa.dat(y, mo, d, f)
            want = a + (mjd - base) * rate
            assert abs(got - float(want)) < 1e-9, (m, got, float(want))


# The proleptic Gregorian calendar in integers (days since 1970-01-01).
def days_from_civil(y, m, d):
    y -= m <= 2
    era = y // 400
    yoe = y - era * 400
    doy = (153 * (m + (-3 if m > 2 else 9)) + 2) // 5 + d - 1
    doe = yoe * 365 + yoe // 4 - yoe // 100 + doy
    return era * 146097 + doe - 719468


def civil_from_days(z):
    z += 719468
    era = z // 146097
    doe = z - era * 146097
    yoe = (doe - doe // 1460 + doe // 36524 - doe // 146096) // 365
    doy = doe - (365 * yoe + yoe // 4 - yoe // 100)
    mp = (5 * doy + 2) // 153
    d = doy - (153 * mp + 2) // 5 + 1
    m = mp + (3 if mp < 10 else -9)
    return yoe + era * 400 + (m <= 2), m, d


def day_number(y, m, d):
    return days_from_civil(y, m, d) + 2440588


def round_even(x, unit):
    """x rounded to a multiple of unit, ties to even."""
    q, r = divmod(F(x) / unit, 1)
    q = int(q)
    if r > F(1, 2) or (r == F(1, 2) and q % 2 == 1):
        q += 1
    return q * unit


def midnight_steps(day):
    """TAI at the midnight that starts day number day, under the rows before and after it."""
    before = (day - 1) * DAY + DAY + offset(day - 1, DAY)
    after = day * DAY + offset(day, 0)
    return before, after


def label_of_tai(t):
    """The UTC label of TAI t (seconds from 0h of day 0): (day, seconds into the day)."""
    guess = int((t - 40) // DAY)
    for day in range(guess - 1, guess + 3):
        # Where TAI-UTC steps up at the end of this day, its last minute holds the inserted interval.
        before, after = midnight_steps(day + 1)
        if before <= t < after:
            return day, DAY + (t - before)
    # A label under its day's row, the later one where two fit (a step down).
    for day in range(guess + 3, guess - 2, -1):
        row = row_of(day)
        if row is None:
            s = t - day * DAY
        else:
            _, a, base, rate = row
            # t = day*DAY + s + a + (day - MJD0 + s / DAY - base) * rate, solved for s.
            s = (t - day * DAY - a - (day - MJD0 - base) * rate) / (1 + rate / DAY)
        if 0 <= s < DAY:
            return day, s
    raise AssertionError(t)


def parse_decimal(text):
    return F(text)


# Each notation: (the scale, the exact value) of an input text. Scales: ("tai", seconds from 0h of
# day 0 on TAI) or ("utc", day, seconds into day, within the last minute?).
GPS_EPOCH = day_number(1980, 1, 6) * DAY + 19  # GPS 0 on the TAI count
UNIX_EPOCH_DAY = 2440588


def read(notation, text):
    if notation in ("gps-week", "gal", "bds"):
        week, seconds = text.replace("/", " ").split()
        g = int(week) * 7 * DAY + F(seconds)
        g += {"gps-week": 0, "gal": 1024 * 7 * DAY, "bds": 1356 * 7 * DAY + 14}[notation]
        return ("tai", GPS_EPOCH + g)
    if notation == "gps":
        return ("tai", GPS_EPOCH + F(text))
    if notation == "tai":
        date, time = text.split("T")
        y, mo, d = map(int, date.split("-"))
        h, mi, s = time.split(":")
        return ("tai", day_number(y, mo, d) * DAY + int(h) * 3600 + int(mi) * 60 + F(s))
    if notation in ("unix", "jd", "mjd"):
        v = F(text)
        count = {"unix": UNIX_EPOCH_DAY * DAY + v, "jd": (v + F(1, 2)) * DAY, "mjd": (v + MJD0) * DAY}[notation]
        return ("utc", count)
    if notation == "utc":
        date, time = text.rstrip("Z").split("T")
        y, mo, d = map(int, date.split("-"))
    else:  # doy
        y, doy, time = text.split(":", 2)
        y, mo, d = int(y), 1, int(doy)
    h, mi, s = time.split(":")
    day = day_number(y, mo, 1) + d - 1
    return ("utc", day * DAY + int(h) * 3600 + int(mi) * 60 + F(s))


def from_tai(t, p):
    """(UTC label day, seconds into it, TAI) of TAI t read exactly: TAI rounded on its scale, the
    label from it where that is exact, else from t, rounded once."""
    unit = F(1, 10**p)
    tr = round_even(t, unit)
    day, s = label_of_tai(tr)
    if s % unit == 0:
        return day, s, tr
    day, s = label_of_tai(t)
    before, after = midnight_steps(day + 1)
    if s >= DAY:
        into = round_even(s - DAY, unit)
        if into >= after - before:
            return day + 1, round_even(s - DAY - (after - before), unit), tr
        return day, DAY + into, tr
    s = round_even(s, unit)
    if s < DAY:
        return day, s, tr
    # Rounded up to the midnight: the first label of its inserted interval, if it has one.
    return (day, s, tr) if after > before else (day + 1, s - DAY, tr)


def from_label(count, p):
    """The same of a UTC label count (seconds from 0h of day 0) outside an inserted interval."""
    unit = F(1, 10**p)
    rounded = round_even(count, unit)
    rday, rs = divmod(rounded, DAY)
    rday = int(rday)
    row = row_of(rday)
    if row is None or row[3] == 0:
        off = row[1] if row else F(0)
        if off % unit == 0:
            return rday, rs, rounded + off
        return rday, rs, round_even(count + off, unit)
    _, a, base, rate = row
    return rday, rs, round_even(count + a + (count / DAY - MJD0 - base) * rate, unit)


def instant(notation, text, p):
    """(UTC label day, seconds into it, TAI count), rounded as the rules say."""
    scale = read(notation, text)
    if scale[0] == "tai":  # GPS is TAI - 19 s, a whole number of units: rounded alike
        return from_tai(scale[1], p)
    return from_label(scale[1], p)


def utc_inserted(text, notation, p):
    """A label 23:59:60 and on of a day that ends with an inserted interval, else None."""
    unit = F(1, 10**p)
    if notation == "utc":
        date, time = text.rstrip("Z").split("T")
        y, mo, d = map(int, date.split("-"))
        day = day_number(y, mo, d)
    else:
        y, doy, time = text.split(":", 2)
        day = day_number(int(y), 1, 1) + int(doy) - 1
    h, mi, s = time.split(":")
    s = F(s)
    before, after = midnight_steps(day + 1)
    if round_even(s, unit) < 60 or after <= before or (h, mi) != ("23", "59"):
        return None
    into = s - 60
    if round_even(into, unit) >= after - before:
        return from_tai(before + into, p)
    return day, DAY + round_even(into, unit), round_even(before + into, unit)


def fixed(x, places):
    x = round_even(x, F(1, 10**places))
    sign = "-" if x < 0 else ""
    n = abs(x) * 10**places
    assert n.denominator == 1
    n = n.numerator
    whole, frac = divmod(n, 10**places)
    return f"{sign}{whole}" + (f".{frac:0{places}d}" if places else "")


def year_text(y):
    return f"{y:04d}" if 0 <= y <= 9999 else f"{'-' if y < 0 else '+'}{abs(y):04d}"


def clock(s, p):
    """HH:MM:SS.fff of seconds into a day (86400 and on: 23:59:60 and on)."""
    if s >= DAY:
        h, mi, sec = 23, 59, s - DAY + 60
    else:
        whole = int(s // 1)
        h, mi, sec = whole // 3600, whole // 60 % 60, s - whole // 60 * 60
    return f"{h:02d}:{mi:02d}:" + fixed(sec, p).rjust(2 + (p + 1 if p else 0), "0")


def fields(day, s, tai, p):
    y, m, d = civil_from_days(day - UNIX_EPOCH_DAY)
    doy = day - day_number(y, 1, 1) + 1
    gps = tai - GPS_EPOCH
    week = int(gps // (7 * DAY))
    sow = gps - week * 7 * DAY
    bds = gps - 14 - 1356 * 7 * DAY
    bweek = int(bds // (7 * DAY))
    unix = (day - UNIX_EPOCH_DAY) * DAY + s
    tday, ts = divmod(tai, DAY)
    ty, tm, td = civil_from_days(int(tday) - UNIX_EPOCH_DAY)
    date = f"{year_text(y)}-{m:02d}-{d:02d}T"
    jd = F(2440587) + F(1, 2) + unix / DAY
    return {
        "gps_week": str(week), "gps_seconds": fixed(sow, p), "utc": date + clock(s, p) + "Z",
        "jd": fixed(jd, p + 5), "mjd": fixed(jd - F(4800001, 2), p + 5),
        "gmt": f"{year_text(y)}/{doy:03d}:" + clock(s, p), "shuttle_year": str(y),
        "shuttle_seconds": fixed(doy * DAY + s, p), "unix": fixed(unix, p),
        "tai": f"{year_text(ty)}-{tm:02d}-{td:02d}T" + clock(ts, p),
        "gps_minus_utc": offset(day, s) - 19, "day_of_week": str(int(sow // DAY)), "week_10bit": str(week % 1024),
        "rollovers": str(week // 1024), "gal_week": str(week - 1024), "gal_seconds": fixed(sow, p),
        "bds_week": str(bweek), "bds_seconds": fixed(bds - bweek * 7 * DAY, p), "gps_time": fixed(gps, p),
    }


def expected(notation, text, p):
    got = utc_inserted(text, notation, p) if notation in ("utc", "doy") else None
    day, s, tai = got if got is not None else instant(notation, text, p)
    return fields(day, s, tai, p)


failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def erfa_cross_check(row):
    """The utc and tai fields agree with ERFA's UTC -> TAI to the microsecond."""
    def parts(text):
        date, time = text.rstrip("Z").split("T")
        y, mo, d = map(int, date[:10].split("-")) if not date.startswith(("-", "+")) else (None, None, None)
        h, mi, s = time.split(":")
        return y, mo, d, int(h), int(mi), F(s)
    y, mo, d, h, mi, s = parts(row["utc"])
    if y is None or y < 1961 or y > 2100:
        return
    whole = int(s)
    u1, u2 = erfa.dtf2d("UTC", y, mo, d, h, mi, float(whole))
    a1, a2 = erfa.utctai(u1, u2)
    ty, tmo, td, th, tmi, ts = parts(row["tai"])
    t1, t2 = erfa.dtf2d("TAI", ty, tmo, td, th, tmi, 0.0)
    # TAI - (TAI of the whole second) in seconds, from the two-part dates.
    diff = ((t1 - a1) + (t2 - a2)) * DAY + float(ts) - float(s - whole)
    check(abs(diff) < 1e-6, f"ERFA: {row['utc']} -> {row['tai']} differs by {diff}")


def run(program, options, inputs):
    with tempfile.TemporaryDirectory() as cwd:
        r = subprocess.run([*command(os.path.join(BIN, program)), *options, "--format", "csv", "-"],
                           input="".join(i + "\n" for i in inputs), capture_output=True, text=True, cwd=cwd,
                           timeout=120)
    return r


def compare(program, options, notation, inputs, p, refs=None):
    """Runs program on inputs; refs: the same inputs as the reference reads them (default: inputs)."""
    r = run(program, ["--precision", str(p), *options], inputs)
    check(r.returncode == 0 and r.stderr == "", f"{program} {options}: {r.returncode} {r.stderr[:300]!r}")
    rows = list(csv.DictReader(io.StringIO(r.stdout)))
    check(len(rows) == len(inputs), f"{program} {options}: {len(rows)} rows for {len(inputs)} inputs")
    out = []
    for text, ref, row in zip(inputs, refs or inputs, rows):
        bare = ref.split(":", 1)[1] if notation in ("gps", "unix", "jd", "mjd", "tai", "gal", "bds") and \
            ":" in ref and not ref[0].isdigit() and not ref.startswith("-") else ref
        bare = bare[1:] if ref.startswith("@") else bare
        want = expected(notation, bare.replace(" ", "T") if notation == "utc" else bare, p)
        for name in FIELDS[1:]:
            if name == "gps_minus_utc":
                value = want[name]
                ok = row[name] == str(int(value)) if value.denominator == 1 else abs(float(row[name]) - float(value)) < 1e-6
                check(ok, f"{program} {text} P={p}: gps_minus_utc {row[name]} != {float(value)}")
            else:
                check(row[name] == want[name], f"{program} {options} {text} P={p}: {name} {row[name]} != {want[name]}")
        erfa_cross_check(row)
        out.append(row)
    return out


def ns(x):
    return f"{x:.9f}"


def digits(x, p):
    """An exact Fraction written with p decimals, rounded to nearest."""
    return fixed(x, p)


def instants():
    """Exact TAI counts (seconds from 0h of day 0) around the cases that matter, to the nanosecond."""
    out = []
    n = F(1, 10**9)
    for m, *_ in ROWS[1:]:
        day = m + MJD0
        before, after = midnight_steps(day)
        for t in (before - 1 - n, before - n, before, before + F(123456789, 10**9), after - n, after, after + n):
            out.append(t)
    for y in range(1961, 1972):
        out.append(day_number(y, 5, 17) * DAY + 3 * 3600 + F(987654321, 10**9) + y)
    for d in (day_number(1980, 1, 6), day_number(1999, 8, 22), day_number(2006, 1, 1), day_number(2019, 4, 7)):
        for t in (d * DAY - n, d * DAY, d * DAY + F(19) - n, d * DAY + 19, d * DAY + 33, d * DAY + 33 + n):
            out.append(t)
    out.append(day_number(2017, 8, 17) * DAY + 12 * 3600 + 41 * 60 + 4 + F(443, 1000) + 37)
    return out


def label_exists(day, s):
    """Whether a label was ever shown: not from 60 + step on in the last minute of a day whose midnight
    steps TAI-UTC (after a step down, the seconds skipped; after a step up of less than a second, past
    the interval inserted)."""
    before, after = midnight_steps(day + 1)
    step = after - before
    return step == 0 or s < DAY - 60 + 59 or s < DAY + step or (step >= 1 and s < DAY + 1)


def utc_label_text(day, s, p, iso=True):
    y, m, d = civil_from_days(day - UNIX_EPOCH_DAY)
    return f"{year_text(y)}-{m:02d}-{d:02d}T" + clock(s, p) + "Z"


def main():
    check_history_with_erfa()
    for p in (9, 6):
        ts = instants()
        gps = [f"gps:{fixed(t - GPS_EPOCH, 9)}" for t in ts]
        weeks = []
        gal, bds, tai, unix, at, jd, mjd, utc, doy, dates, weekblank = [], [], [], [], [], [], [], [], [], [], []
        for t in ts:
            g = t - GPS_EPOCH
            w = int(g // (7 * DAY))
            weeks.append(f"{w}/{fixed(g - w * 7 * DAY, 9)}")
            weekblank.append(f"{w} {fixed(g - w * 7 * DAY, 9)}")
            gw = w - 1024
            gal.append(f"gal:{gw}/{fixed(g - w * 7 * DAY, 9)}")
            b = g - 14 - 1356 * 7 * DAY
            bw = int(b // (7 * DAY))
            bds.append(f"bds:{bw}/{fixed(b - bw * 7 * DAY, 9)}")
            tday, tsec = divmod(t, DAY)
            ty, tm, td = civil_from_days(int(tday) - UNIX_EPOCH_DAY)
            tai.append(f"tai:{ty:04d}-{tm:02d}-{td:02d}T" + clock(tsec, 9))
            day, s = label_of_tai(t)
            u = (day - UNIX_EPOCH_DAY) * DAY + min(s, F(DAY))
            unix.append(f"unix:{fixed(u, 9)}")
            at.append(f"@{fixed(u, 12)}")
            jd.append(f"jd:{fixed(F(4881175, 2) + u / DAY, 20)}")
            mjd.append(f"mjd:{fixed(F(40587) + u / DAY, 20)}")
            if not label_exists(day, round_even(s, F(1, 10**9))):
                continue  # the calendar readers refuse a label that never was
            text = utc_label_text(day, s, 9)
            utc.append(text)
            y, mo, d = civil_from_days(day - UNIX_EPOCH_DAY)
            doy.append(f"{y}:{day - day_number(y, 1, 1) + 1:03d}:" + clock(s, 9))
            dates.append(f"{y}/{mo:02d}/{d:02d} " + clock(s, 9))
        compare("timeconv", [], "gps", gps, p)
        compare("weekconv", [], "gps-week", weeks, p)
        compare("timeconv", ["--from", "gps-week"], "gps-week", weekblank, p)
        compare("timeconv", [], "gal", gal, p)
        compare("timeconv", [], "bds", bds, p)
        compare("timeconv", [], "tai", tai, p)
        compare("timeconv", [], "unix", unix + at, p)
        compare("timeconv", [], "jd", jd, p)
        compare("timeconv", [], "mjd", mjd, p)
        compare("timeconv", [], "utc", utc, p)
        compare("dateconv", [], "utc", dates, p, [d.replace("/", "-", 2).replace(" ", "T") + "Z" for d in dates])
        compare("doyconv", [], "doy", doy, p)
        # Ties to even at 10^-P with more digits typed, on each scale.
        half = F(5, 10**(p + 1))
        base = F(1187008882) + F(443, 1000)
        ties = [base + half, base + 3 * half, base + half + F(1, 10**20), base - half, base - half - F(1, 10**20)]
        compare("timeconv", [], "gps", [f"gps:{fixed(x, 20).rstrip('0')}" for x in ties], p)
        compare("timeconv", [], "unix", [f"unix:{fixed(x + 315964782, 20).rstrip('0')}" for x in ties], p)
        compare("timeconv", [], "utc", [f"2017-08-17T12:41:{fixed(x - 1187008882 + 4, 20).rstrip('0')}Z"
                                        for x in ties], p)
    round_trips()
    ends()
    ordinary_days()


def ordinary_days():
    """Instants inside ordinary days from 1972 on, where most inputs lie, at every precision 0 to 9:
    ties to even at 10^-P (and a digit past the tie), a label rounded up into 23:59:00, TAI at the
    start of a day and up to the last thousand seconds before a midnight (where a step of TAI-UTC
    could begin), in every notation read from TAI and from a label."""
    days = [day_number(1972, 7, 15), day_number(1999, 3, 2), day_number(2017, 8, 17), day_number(2099, 12, 30)]
    for p in range(10):
        half = F(5, 10**(p + 1))
        times = [F(45296) + half, F(45297) + half, F(45296) + half + F(1, 10**17), F(86339) + 1 - half,
                 F(85400) - half, F(85400) + half, F(85399) + 3 * half, F(0) + half, F(3600) - half]
        labels = [(d, s) for d in days for s in times]
        taimes = [d * DAY + s + offset(d, s) for d, s in labels]
        gps = [f"gps:{fixed(t - GPS_EPOCH, 20).rstrip('0').rstrip('.')}" for t in taimes]
        weeks = []
        for t in taimes:
            w = int((t - GPS_EPOCH) // (7 * DAY))
            weeks.append(f"{w}/{fixed(t - GPS_EPOCH - w * 7 * DAY, 20).rstrip('0').rstrip('.')}")
        utc, dates, doy, unix = [], [], [], []
        for d, s in labels:
            y, mo, dd = civil_from_days(d - UNIX_EPOCH_DAY)
            text = clock(s, 20).rstrip("0").rstrip(".")
            utc.append(f"{y:04d}-{mo:02d}-{dd:02d}T{text}Z")
            dates.append(f"{y:04d}/{mo:02d}/{dd:02d} {text}")
            doy.append(f"{y:04d}:{d - day_number(y, 1, 1) + 1:03d}:{text}")
            unix.append(f"unix:{fixed((d - UNIX_EPOCH_DAY) * DAY + s, 20).rstrip('0').rstrip('.')}")
        compare("timeconv", [], "gps", gps, p)
        compare("weekconv", [], "gps-week", weeks, p)
        compare("timeconv", [], "utc", utc, p)
        compare("dateconv", [], "utc", dates, p, utc)
        compare("doyconv", [], "doy", doy, p)
        compare("timeconv", [], "unix", unix, p)


def round_trips():
    """Every notation printed at P = 9 reads back to the same nanosecond."""
    ts = instants()
    inputs = [f"gps:{fixed(t - GPS_EPOCH, 9)}" for t in ts]
    rows = list(csv.DictReader(io.StringIO(run("timeconv", ["--precision", "9"], inputs).stdout)))
    for row in rows:
        era = row["utc"] < "1972"
        back = [f"{row['gps_week']}/{row['gps_seconds']}", row["utc"], f"gps:{row['gps_time']}",
                f"tai:{row['tai']}", f"gal:{row['gal_week']}/{row['gal_seconds']}",
                f"bds:{row['bds_week']}/{row['bds_seconds']}",
                f"{row['shuttle_year']}:{row['gmt'].split('/')[1]}"]
        if "T23:59:60" not in row["utc"]:
            back.append(f"unix:{row['unix']}")
        got = list(csv.DictReader(io.StringIO(run("timeconv", ["--precision", "9", "--fields", "input,gps_time"],
                                                   back).stdout)))
        for g in got:
            if era and not g["input"].startswith(("gps:", "tai:", "gal:", "bds:")) and "/" not in g["input"][:8]:
                d = abs(F(g["gps_time"]) - F(row["gps_time"]))
                check(d <= F(1, 10**9), f"round trip {g['input']}: {g['gps_time']} vs {row['gps_time']}")
            else:
                check(g["gps_time"] == row["gps_time"], f"round trip {g['input']}: {g['gps_time']} != {row['gps_time']}")


def ends():
    """The supported range, Julian dates 4 to 536800000 of UTC (the jd field's), to the nanosecond, in
    GPS seconds (19 s before UTC at the first, GPS-UTC -19 s before 1961; 18 s after it at the last)
    and as Julian dates."""
    lo = (4 - F(4888489, 2)) * DAY - 19  # JD 4 of UTC as GPS seconds (GPS epoch JD 2444244.5)
    hi = (536800000 - F(4888489, 2)) * DAY + 18
    ok = [f"gps:{fixed(lo, 9)}", f"gps:{fixed(hi, 9)}", f"gps:{fixed(hi, 9)}0000000004"]
    bad = [f"gps:{fixed(lo - F(1, 10**9), 9)}", f"gps:{fixed(hi + F(1, 10**9), 9)}", "jd:3.99999999999999",
           "jd:536800000.0000000001"]
    compare("timeconv", [], "gps", ok, 9)
    r = run("timeconv", ["--precision", "9", "--fields", "jd"], ["jd:4", "jd:536800000"])
    check(r.stdout.splitlines()[1:] == ["4.00000000000000", "536800000.00000000000000"], f"range ends: {r.stdout!r}")
    r = run("timeconv", ["--precision", "9"], bad)
    check(r.returncode == 2 and r.stdout.count("\n") == 1 and r.stderr.count("outside the supported range") == 4,
          f"range ends: {r.returncode} {r.stderr!r}")


def report():
    for f in failures[:40]:
        print(f)
    print(f"{len(failures)} failures")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
    report()
