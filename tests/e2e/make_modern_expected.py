#!/usr/bin/python3
"""Expected csv rows of the programs' command-line interface, worked out without the project's code.

Only the Python standard library and ERFA (Debian's python3-erfa) are used: ERFA's eraDat gives
TAI-UTC, its cal2jd/jd2cal the proleptic Gregorian calendar; every instant is then an exact count
of milliseconds (Python integers, Decimal and Fraction), so no field depends on floating point.
Each row is also cross-checked against ERFA's own UTC <-> TAI conversions (dtf2d, utctai, taiutc,
d2dtf), which handle 23:59:60 themselves, and the calendar against Python's datetime.

  make_modern_expected.py                     writes tests/e2e/modern_expected.inc beside this file
  make_modern_expected.py --print             prints the table as csv, one block per program
  make_modern_expected.py --check FILE PROG   checks csv output of PROG (weekconv, dateconv,
                                              doyconv or timeconv): the header, then every row
                                              against the row worked out here from the row's input;
                                              exit 1 on any difference

A table row's program may carry options after its name ("timeconv --from gps", "weekconv --near
2019-04-07"), with which the test runs it.

The rules the rows follow:
- The input is rounded to the millisecond once, on its own scale (GPS for weekconv, the UTC label
  for dateconv and doyconv), ties to even, from the exact binary value of the parsed double.
- timeconv: a prefix names the notation (gps:, unix:, @, jd:, mjd:, tai:, gal:, bds:), else --from,
  else the form; the numbers after a prefix (and bare ones with --from) are read exactly from their
  digits (Fraction of the Decimal), rounded once to the millisecond on the input's scale, ties to
  even; the range is tested on the rounded count.
- --near DATE: the week read modulo 1024 (Galileo 4096, BeiDou 8192) becomes the congruent week
  nearest to the week holding DATE, found by searching the candidates; of two as near, the later.
- TAI-UTC is ERFA's for 1972 on (whole seconds) and 0 before 1960 (so GPS - UTC = -19 s there);
  the drift era 1960-1971 is left out.
- A UTC day whose next midnight has TAI-UTC one more ends with 23:59:60.000 to 23:59:60.999; in
  it gps_minus_utc is the value before the step, unix and jd read as the second after it (as POSIX
  time does), shuttle_seconds counts it as 86400.xxx s after the 0h of its day.
- jd = 2440587.5 + unix / 86400 and mjd = jd - 2400000.5, rounded to 1e-8 day, ties to even, from
  the exact rational value.
- Fields out of range in a label (read with --carry; without it they are refused) carry like a day
  count (1999/02/30 25:70:75 is 1999-03-03 02:11:15). A carry that would cross or reach the end of a day with an inserted second has more than
  one reading and is left out (--check counts such rows as not checked).
"""

import csv
import datetime
import functools
import io
import os
import re
import sys
import warnings
from decimal import ROUND_HALF_EVEN, Decimal
from fractions import Fraction

import erfa

# ERFA warns of a "dubious year" before 1960 and some years past its release; the values it gives
# there (0 s, and the last TAI-UTC) are the ones wanted.
warnings.filterwarnings("ignore", module="erfa")
warnings.filterwarnings("ignore", category=erfa.ErfaWarning)

FIELDS = ("input gps_week gps_seconds utc jd mjd gmt shuttle_year shuttle_seconds unix tai gps_minus_utc "
          "day_of_week week_10bit rollovers gal_week gal_seconds bds_week bds_seconds gps_time").split()
HEADER = ",".join(FIELDS)
PROGRAMS = ("weekconv", "dateconv", "doyconv", "timeconv")

MS_DAY = 86_400_000
MS_WEEK = 7 * MS_DAY
JD_MIN, JD_MAX = 4, 536_800_000  # the supported range of Julian dates of GPS time: the instant, whatever the notation


class NotCovered(Exception):
    """An instant this oracle has no single answer for (drift era, or an ambiguous carry)."""


class Refused(Exception):
    """An input the programs should refuse."""


# --- calendar, through ERFA -----------------------------------------------------------------------

@functools.lru_cache(maxsize=None)
def _first_of_month(year, month):
    djm0, djm = erfa.cal2jd(year, month, 1)
    return int(djm0 + djm - 2440587.5)


def day_number(year, month, day):
    """Days since 1970-01-01 of a Gregorian date; the day may lie outside its month and carries."""
    return _first_of_month(year, month) + day - 1


@functools.lru_cache(maxsize=1 << 16)
def date_of(dn):
    y, m, d, _ = erfa.jd2cal(2440587.5, float(dn))
    return int(y), int(m), int(d)


def day_of_year(dn):
    y, _, _ = date_of(dn)
    return dn - day_number(y, 1, 1) + 1


# --- TAI-UTC, through ERFA ------------------------------------------------------------------------

_dat_cache = {}


def tai_minus_utc(dn):
    """TAI-UTC in whole seconds at 0h UTC of day dn."""
    y, m, d = date_of(dn)
    if y < 1960:
        return 0
    if y < 1972:
        raise NotCovered("drift era (TAI-UTC not a whole number of seconds)")
    key = (y, m, d)
    if key not in _dat_cache:
        v = erfa.dat(y, m, d, 0.0)
        if v != int(v):
            raise NotCovered("TAI-UTC %r" % v)
        _dat_cache[key] = int(v)
    return _dat_cache[key]


def day_length(dn):
    """Milliseconds in UTC day dn: 86400000, plus 1000 for a day ending with an inserted second."""
    return MS_DAY + 1000 * (tai_minus_utc(dn + 1) - tai_minus_utc(dn))


def tai_at_start(dn):
    """TAI milliseconds (days since 1970-01-01 TAI, uniform) at 0h UTC of day dn."""
    return dn * MS_DAY + 1000 * tai_minus_utc(dn)


# --- one instant ----------------------------------------------------------------------------------

GPS_EPOCH_TAI = day_number(1980, 1, 6) * MS_DAY + 19_000  # TAI ms at GPS week 0, 0 s
BDS_EPOCH_GPS = 1356 * MS_WEEK + 14_000                   # GPS ms at BeiDou week 0, 0 s


def ms_half_even(value):
    """Exact binary value of a double, in milliseconds, rounded half to even."""
    return int((Decimal(value) * 1000).quantize(Decimal(1), rounding=ROUND_HALF_EVEN))


def from_day(dn, ms):
    """(utc day, ms of day, tai ms) of ms milliseconds after 0h UTC of day dn, within that day."""
    assert 0 <= ms < day_length(dn)
    return dn, ms, tai_at_start(dn) + ms


def from_label(dn, h, mi, sec_ms):
    """(utc day, ms of day, tai ms) of the UTC label h:mi:sec_ms (milliseconds) on day dn, the
    fields taken as they come (any value)."""
    ms = (h * 3600 + mi * 60) * 1000 + sec_ms
    if 0 <= h < 24 and 0 <= mi < 60 and 0 <= sec_ms < 60_000:
        return from_day(dn, ms)
    length = day_length(dn)
    if h == 23 and mi == 59 and sec_ms >= 60_000 and length != MS_DAY:
        # The last minute of a day ending with an inserted second: 23:59:60.xxx is that second, and
        # 23:59:61 is 0h of the next day.
        if ms < length:
            return from_day(dn, ms)
        if ms - length < MS_DAY:
            return from_day(dn + 1, ms - length)
        raise NotCovered("a carry beyond the day after an inserted second")
    # Fields out of range: carry over days of 86400 s, where no day on the way ends with an inserted
    # second (elsewhere such a carry has more than one reading).
    days, rest = divmod(ms, MS_DAY)
    to = dn + days
    for d in range(min(dn, to), max(dn, to)):
        if day_length(d) != MS_DAY:
            raise NotCovered("a carry across the inserted second at the end of %04d-%02d-%02d" % date_of(d))
    return from_day(to, rest)


def from_tai(tai):
    """(utc day, ms of day, tai ms) of a TAI instant."""
    dn = tai // MS_DAY  # TAI-UTC >= 0: the UTC day is this one or one before
    while tai_at_start(dn) > tai:
        dn -= 1
    ms = tai - tai_at_start(dn)
    assert 0 <= ms < day_length(dn)
    return dn, ms, tai


def ms3(ms):
    sign = "-" if ms < 0 else ""
    s, f = divmod(abs(ms), 1000)
    return "%s%d.%03d" % (sign, s, f)


def e8(value):
    sign = "-" if value < 0 else ""
    i, f = divmod(abs(value), 10**8)
    return "%s%d.%08d" % (sign, i, f)


def iso_year(y):
    """ISO 8601 year: four digits from 0 to 9999, otherwise a sign and at least four digits."""
    return "%04d" % y if 0 <= y <= 9999 else "%+05d" % y


def clock(ms):
    """HH:MM:SS.sss of ms after 0h; 23:59:60.xxx from 86400000 on (inside an inserted second)."""
    if ms >= MS_DAY:
        h, mi, sec = 23, 59, ms - (23 * 3600 + 59 * 60) * 1000
    else:
        h, rest = divmod(ms, 3_600_000)
        mi, sec = divmod(rest, 60_000)
    return "%02d:%02d:%02d.%03d" % (h, mi, sec // 1000, sec % 1000)


def csv_field(text):
    if any(c in text for c in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def row(text, instant):
    """The csv row of input text denoting instant = (utc day, ms of day, tai ms)."""
    dn, ms, tai = instant
    gps = tai - GPS_EPOCH_TAI
    week, sow = divmod(gps, MS_WEEK)
    y, m, d = date_of(dn)
    doy = day_of_year(dn)
    unix = dn * MS_DAY + ms
    jd = 244058750000000 + round(Fraction(unix * 10**8, MS_DAY))  # round(): half to even
    td = tai // MS_DAY
    ty, tm, tday = date_of(td)
    bds_week, bds_ms = divmod(gps - BDS_EPOCH_GPS, MS_WEEK)
    fields = [
        csv_field(text),
        str(week),
        ms3(sow),
        "%s-%02d-%02dT%sZ" % (iso_year(y), m, d, clock(ms)),
        e8(jd),
        e8(jd - 240000050000000),
        "%s/%03d:%s" % (iso_year(y), doy, clock(ms)),
        str(y),
        ms3(doy * MS_DAY + ms),
        ms3(unix),
        "%s-%02d-%02dT%s" % (iso_year(ty), tm, tday, clock(tai - td * MS_DAY)),
        str(tai_minus_utc(dn) - 19),
        str(sow // MS_DAY),
        str(week % 1024),
        str(week // 1024),
        str(week - 1024),
        ms3(sow),
        str(bds_week),
        ms3(bds_ms),
        ms3(gps),
    ]
    cross_check(instant)
    return ",".join(fields)


def cross_check(instant):
    """The same instant through ERFA's own UTC <-> TAI conversions, and the date through datetime."""
    dn, ms, tai = instant
    y, m, d = date_of(dn)
    if 1 <= y <= 9999:
        assert datetime.date(1970, 1, 1) + datetime.timedelta(days=dn) == datetime.date(y, m, d)
    h, mi = (23, 59) if ms >= MS_DAY else (ms // 3_600_000, ms // 60_000 % 60)
    sec = ms - (h * 3600 + mi * 60) * 1000
    # label -> TAI
    u1, u2 = erfa.dtf2d("UTC", y, m, d, h, mi, sec / 1000)
    a1, a2 = erfa.utctai(u1, u2)
    t_day, t_ms = divmod(tai, MS_DAY)
    diff = ((a1 - 2440587.5 - t_day) + a2 - t_ms / MS_DAY) * 86400
    assert abs(diff) < 2e-6, ("utctai", instant, diff)
    # TAI -> label
    b1, b2 = erfa.taiutc(2440587.5 + t_day, t_ms / MS_DAY)
    iy, im, iday, ihmsf = erfa.d2dtf("UTC", 3, b1, b2)
    got = (int(iy), int(im), int(iday), *(int(x) for x in ihmsf.tolist()))
    assert got == (y, m, d, h, mi, sec // 1000, sec % 1000), ("d2dtf", instant, got)


# --- inputs ---------------------------------------------------------------------------------------

NUM = r"[+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?"
INT = r"[+-]?\d+"
UNUM = r"(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?"


def integer(text):
    v = int(text)
    if not -2**31 <= v < 2**31:
        raise Refused("beyond 32 bits")
    return v


def seconds(text):
    v = float(text)
    if v in (float("inf"), float("-inf")):
        raise Refused("seconds beyond a double")
    return v


def check_range(jd):
    if not JD_MIN <= jd <= JD_MAX:
        raise Refused("outside the supported range")


def parse_weekconv(text):
    m = re.fullmatch(r"(%s)(?:/|[ \t]+)(%s)" % (INT, NUM), text)
    if not m:
        raise Refused("not week/seconds")
    gps = integer(m[1]) * MS_WEEK + ms_half_even(seconds(m[2]))
    check_range(Fraction(GPS_EPOCH_TAI - 19_000 + gps, MS_DAY) + Fraction(4881175, 2))
    return from_tai(GPS_EPOCH_TAI + gps)


def label_instant(dn, h, mi, s):
    exact = (Fraction(dn) + Fraction(h * 3600 + mi * 60, 86400) + Fraction(Decimal(s)) / 86400)
    check_range(exact + Fraction(4881175, 2))
    return from_label(dn, h, mi, ms_half_even(s))


def parse_dateconv(text):
    m = (re.fullmatch(r"(%s)/(%s)/(%s)[ T](%s):(%s):(%s)" % (INT, INT, INT, INT, INT, NUM), text)
         or re.fullmatch(r"(\d+)-(\d+)-(\d+)(?:[Tt]|[ \t]+)(\d+):(\d+)(?::(%s))?(?:[Zz]|([+-])(\d\d)(?::?(\d\d))?)?"
                         % UNUM, text))
    if not m:
        raise Refused("not a calendar date and time")
    y, mo, d, h, mi = (integer(m[i]) for i in range(1, 6))
    if not 1 <= mo <= 12:
        raise NotCovered("a month out of range")
    dn = day_number(y, mo, d)
    if len(m.groups()) > 6 and m[7]:
        # A local time with its offset from UTC: the UTC label is the offset's minutes earlier.
        offset = (int(m[8]) * 60 + int(m[9] or 0)) * (-1 if m[7] == "-" else 1)
        if int(m[8]) > 23 or int(m[9] or 0) > 59:
            raise Refused("an offset beyond 23:59")
        if not (0 <= h < 24 and 0 <= mi < 60):
            raise NotCovered("a time of day out of range with an offset")
        days, minute_of_day = divmod(h * 60 + mi - offset, 1440)
        dn, (h, mi) = dn + days, divmod(minute_of_day, 60)
    return label_instant(dn, h, mi, seconds(m[6] or "0"))


def parse_doyconv(text):
    m = re.fullmatch(r"(%s):(%s):(%s):(%s):(%s)" % (INT, INT, INT, INT, NUM), text)
    if not m:
        raise Refused("not year:day:hour:minute:seconds")
    y, doy, h, mi = (integer(m[i]) for i in range(1, 5))
    return label_instant(day_number(y, 1, 1) + doy - 1, h, mi, seconds(m[5]))


def exact_ms(text, unit_ms=1000):
    """A decimal in units of unit_ms milliseconds, exactly from its digits, in milliseconds rounded half
    to even (no double on the way)."""
    if len(text) > 500:
        raise Refused("a number longer than 500 characters")
    value = Fraction(Decimal(text)) * unit_ms
    if abs(value) >= 10**18:
        raise Refused("beyond 10^18 ms")
    return round(value)  # Fraction rounds half to even


def check_count(count_1970):
    """The supported range for a count of milliseconds since 1970-01-01 0h on the input's own scale."""
    check_range(Fraction(count_1970, MS_DAY) + Fraction(4881175, 2))


def from_gps_ms(gps):
    check_count(GPS_EPOCH_TAI - 19_000 + gps)
    return from_tai(GPS_EPOCH_TAI + gps)


def from_unix_ms(unix):
    check_count(unix)
    return from_day(unix // MS_DAY, unix % MS_DAY)


SYSTEM_WEEK0_GPS = {"gps": 0, "gal": 1024 * MS_WEEK, "bds": BDS_EPOCH_GPS}
WIDTH = {"gps": 1024, "gal": 4096, "bds": 8192}


def full_week(system, week, near):
    """The week congruent to week modulo the system's width nearest to the week holding the date near
    (y, m, d), the later of two as near: searched among the candidates, not worked out."""
    if near is None:
        return week
    width = WIDTH[system]
    week0_day = day_number(1980, 1, 6) + SYSTEM_WEEK0_GPS[system] // MS_DAY
    date_week = (day_number(*near) - week0_day) // 7
    base = week % width
    candidates = [base + k * width for k in range((date_week - base) // width - 2, (date_week - base) // width + 3)]
    return min(candidates, key=lambda c: (abs(c - date_week), -c))


def parse_week_of(system, text, near, exact):
    m = re.fullmatch(r"(%s)(?:/|[ \t]+)(%s)" % (INT, NUM), text)
    if not m:
        raise Refused("not week and seconds")
    week = full_week(system, integer(m[1]), near)
    sow = exact_ms(m[2]) if exact else ms_half_even(seconds(m[2]))
    gps = SYSTEM_WEEK0_GPS[system] + week * MS_WEEK + sow
    return from_gps_ms(gps)


def parse_tai(text):
    m = re.fullmatch(r"(\d+)-(\d+)-(\d+)[T ](\d+):(\d+):(%s)" % NUM, text)
    if not m:
        raise Refused("not a TAI date and time")
    y, mo, d, h, mi = (integer(m[i]) for i in range(1, 6))
    if not 1 <= mo <= 12:
        raise NotCovered("a month out of range")
    tai = day_number(y, mo, d) * MS_DAY + (h * 60 + mi) * 60_000 + exact_ms(m[6])
    return from_tai(tai)  # the range is that of the instant, tested in expected_row


UNIX_EPOCH_JD_MS = 2440587 * MS_DAY + MS_DAY // 2
UNIX_EPOCH_MJD_MS = 40587 * MS_DAY
PREFIXES = (("gps:", "gps"), ("unix:", "unix"), ("@", "unix"), ("jd:", "jd"), ("mjd:", "mjd"), ("tai:", "tai"),
            ("gal:", "gal"), ("bds:", "bds"))


def parse_notation(notation, text, near):
    if notation == "gps-week":
        return parse_week_of("gps", text, near, exact=False)
    if notation in ("gal", "bds"):
        return parse_week_of(notation, text, near, exact=True)
    if notation == "utc":
        return parse_dateconv(text)
    if notation == "doy":
        return parse_doyconv(text)
    if notation == "tai":
        return parse_tai(text)
    if not re.fullmatch(NUM, text):
        raise Refused("not a number")
    if notation == "gps":
        return from_gps_ms(exact_ms(text))
    if notation == "unix":
        return from_unix_ms(exact_ms(text))
    if notation == "jd":
        return from_unix_ms(exact_ms(text, MS_DAY) - UNIX_EPOCH_JD_MS)
    if notation == "mjd":
        return from_unix_ms(exact_ms(text, MS_DAY) - UNIX_EPOCH_MJD_MS)
    raise AssertionError(notation)


def parse_timeconv(text, options=()):
    """Every notation: a prefix names it; without one, --from does, or the form (a bare number, or a
    week and seconds with blanks, fits several and is refused)."""
    options = list(options)
    frm = near = None
    while options:
        name, value = options.pop(0), options.pop(0)
        if name == "--from":
            frm = value
        elif name == "--near":
            near = tuple(int(x) for x in value.split("-"))
    for prefix, notation in PREFIXES:
        if text.startswith(prefix):
            return parse_notation(notation, text[len(prefix):], near)
    if frm is not None:
        return parse_notation(frm, text, near)
    if re.fullmatch(NUM, text):
        raise Refused("a bare number")
    if re.fullmatch(r"%s/%s" % (INT, NUM), text):
        return parse_notation("gps-week", text, near)
    if re.fullmatch(r"%s:.*" % INT, text):
        return parse_doyconv(text)
    return parse_dateconv(text)


def parse_weekconv_near(text, options):
    near = tuple(int(x) for x in options[1].split("-")) if options else None
    return parse_week_of("gps", text, near, exact=False)


PARSERS = {"weekconv": parse_weekconv, "dateconv": parse_dateconv, "doyconv": parse_doyconv}


def in_range(instant):
    """The instant itself in the supported range, as GPS time: the same ends whatever the notation."""
    check_count(instant[2] - 19_000)
    return instant


def expected_row(program, text):
    """program: the program's name, and any options after it ("timeconv --from gps")."""
    name, *options = program.split()
    if name == "timeconv":
        return row(text, in_range(parse_timeconv(text, options)))
    if options and options != ["--carry"]:
        return row(text, in_range(parse_weekconv_near(text, options)))
    return row(text, in_range(PARSERS[name](text)))


# --- the table ------------------------------------------------------------------------------------

def inserted_seconds():
    """The UTC days 1972-2017 that end with an inserted second."""
    days = []
    for year in range(1972, 2018):
        for month in (6, 12):
            dn = day_number(year, month + 1, 0) if month == 6 else day_number(year, 12, 31)
            if day_length(dn) != MS_DAY:
                days.append(dn)
    assert len(days) == 27
    return days


def gps_of_label(dn, ms):
    week, sow = divmod(from_day(dn, ms)[2] - GPS_EPOCH_TAI, MS_WEEK)
    return "%d/%s" % (week, ms3(sow).rstrip("0").rstrip("."))


def cases():
    """(program, input, note) in table order."""
    out = []

    def add(program, note, *inputs):
        for i, text in enumerate(inputs):
            out.append((program, text, note if i == 0 else None))

    add("weekconv", "a time of 2026; day 3 of the week", "2450/286218")
    add("weekconv", "the GPS epoch, and the last half second before it", "0/0", "-1/604799.5", "0/-0.5")
    add("weekconv", "day_of_week is the GPS day: 5 s into the week is still Saturday in UTC", "2450/5")
    add("weekconv", "10-bit rollovers and the Galileo week 0 (1999-08-22, 2019-04-07 GPS)",
        "1023/604799.5", "1024/0", "1024/13", "2047/604799.999", "2048/0", "2048/18")
    add("weekconv", "BeiDou week 0 (2006-01-01 0h BDT) and a BeiDou week boundary",
        "1356/14", "1356/13.999", "2450/13.5", "2450/14")
    add("weekconv", "carries at the printed precision", "2450/604799.9996", "2450/59.9996")
    add("weekconv", "ties to even on the exact double: 7.0625 and 1.1875 are ties; 0.0005 lies above its "
        "tie, 0.0045 and 604799.0005 below", "2450/7.0625", "2450/1.1875", "2450/0.0005", "2450/0.0045",
        "2450/604799.0005")
    add("weekconv", "seconds outside the week carry into the week", "2450/-0.5", "2450/700000",
        "2450/-1000000", "2450/1209600.25")
    add("weekconv", "the inserted second of 2016-12-31 at its edges; 17.9996 s rounds past it",
        "1930/17", "1930/17.999", "1930/17.9996")
    for dn in inserted_seconds():
        y, m, d = date_of(dn)
        add("weekconv", "inserted second at the end of %04d-%02d-%02d: the half seconds before, in, after" % (y, m, d),
            gps_of_label(dn, MS_DAY - 500), gps_of_label(dn, MS_DAY + 500), gps_of_label(dn + 1, 500))
    add("weekconv", "past 2030, the year 3000, and before 1960 (TAI-UTC 0, GPS - UTC = -19 s)",
        "2700/0", gps_of_label(day_number(3000, 1, 1), 500), "-51000/0")

    add("dateconv", "the same time in each notation", "2026/12/23 07:30:00", "2026/12/23T07:30:00",
        "2026-12-23T07:30:00Z", "2026-12-23T07:30:00.5")
    add("dateconv", "ISO 8601 as people write it: lowercase t and z, a blank for T, no seconds",
        "2026-12-23t07:30:00z", "2026-12-23 07:30:00Z", "2026-12-23T07:30Z", "2026-12-23T07:30", "2026-12-23t07:30z")
    add("dateconv", "a UTC offset: +HH:MM, +HHMM, +HH and west of UTC, the instant it names",
        "2026-12-23T08:30:00+01:00", "2026-12-23T13:00:00.25+0530", "2026-12-23T09:30:00+02",
        "2026-12-23T02:30:00-05:00", "2026-12-23T07:30:00-00:00", "2026-12-23T08:30+01:00", "2026-12-23 08:30:00+01:00")
    add("dateconv", "an offset that moves the date: the day, the year and the end of February before",
        "2026-12-23T00:30:00+01:00", "2026-12-31T23:30:00-01:00", "2027-01-01T05:00:00+14:00", "2024-03-01T00:15:00+00:30")
    add("dateconv", "the inserted second of 2016-12-31 in local time on both sides of UTC",
        "2017-01-01T00:59:60.5+01:00", "2016-12-31T18:59:60.999-05:00", "2017-01-01T00:59:59.5+01:00",
        "2017-01-01T01:00:00+01:00")
    add("dateconv", "the GPS epoch; 10-bit rollovers; BeiDou week 0", "1980/01/06 00:00:00",
        "1999/08/21 23:59:47", "1999/08/22 00:00:00", "2019/04/06 23:59:42", "2006/01/01 00:00:00")
    add("dateconv", "carries at the printed precision", "2026/12/31 23:59:59.9996", "2026/06/30 23:59:59.9996")
    add("dateconv --carry", "with --carry, second 60 on a day without a leap second carries", "2026/12/31 23:59:60.5")
    add("dateconv", "the inserted second of 2016-12-31 at its edges: 59.9996 rounds into it, 60.9996 past it",
        "2016/12/31 23:59:59.9996", "2016/12/31 23:59:60", "2016/12/31 23:59:60.999", "2016/12/31 23:59:60.9996")
    add("dateconv", "ties to even on the exact double (59.9995 lies below its tie)",
        "2026/12/23 07:30:00.0625", "2026/12/23 07:30:00.1875", "2026/12/23 07:30:00.0005",
        "2026/12/23 07:30:00.0045", "2026/12/23 07:30:59.9995")
    # unix ms = 54 mod 108 puts jd exactly halfway between two values of 1e-8 day; the halves round
    # down and up in turn.
    base = day_number(2026, 12, 23) * MS_DAY + 27_000_000
    first = base + (54 - base) % 108
    add("dateconv", "jd exactly halfway between two printed values: to even, down then up",
        *("2026/12/23 07:30:%s" % ms3(u - day_number(2026, 12, 23) * MS_DAY - 27_000_000).zfill(6)
          for u in (first, first + 108)))
    add("dateconv --carry", "with --carry, fields out of range carry like a day count", "1999/02/30 25:70:75",
        "2026/12/32 00:00:00", "2026/12/23 -1:00:00")
    add("dateconv", "the first whole-second TAI-UTC (1972-01-01, GPS - UTC = -9 s)", "1972/01/01 00:00:00.5")
    for dn in inserted_seconds():
        y, m, d = date_of(dn)
        ny, nm, nd = date_of(dn + 1)
        add("dateconv", "inserted second at the end of %04d-%02d-%02d" % (y, m, d),
            "%04d/%02d/%02d 23:59:59.5" % (y, m, d), "%04d/%02d/%02d 23:59:60.5" % (y, m, d),
            "%04d/%02d/%02d 00:00:00.5" % (ny, nm, nd))
    add("dateconv", "past 2030, the year 3000, the year 1000", "2031/05/17 12:34:56.789", "3000/01/01 00:00:00",
        "1000/06/15 12:00:00")

    add("doyconv", "a time of 2026", "2026:357:07:30:00")
    add("doyconv --carry", "with --carry, day 0 is 31 December before; day 366 of a common year is 1 January "
        "after", "2027:000:12:00:00", "2026:366:06:00:00")
    add("doyconv", "carries at the printed precision", "2026:365:23:59:59.9996")
    add("doyconv", "days 365 and 366 of a leap year", "2024:365:12:00:00", "2024:366:12:00:00")
    add("doyconv", "inserted seconds: day 366 of 2016, day 365 of 1998", "2016:366:23:59:59.5",
        "2016:366:23:59:60.5", "2017:001:00:00:00.5", "1998:365:23:59:60.5", "1998:365:23:59:60.9996")
    add("doyconv", "the GPS epoch; BeiDou week 0", "1980:006:00:00:00", "2006:001:00:00:00")
    add("doyconv", "a tie to even", "2026:357:07:30:00.0625")
    add("doyconv", "the year 3000, the year 1000", "3000:001:00:00:00", "1000:166:12:00:00")

    # timeconv: every notation, told by its prefix or form.
    add("timeconv", "the three programs' notations, and a week and seconds with blanks in weekconv",
        "2450/286218", "2026-12-23T07:30:00Z", "2026/12/23 07:30:00.25", "2026:357:07:30:00")
    add("timeconv", "ISO 8601 with a UTC offset, without seconds, with lowercase t and z",
        "2026-12-23T08:30:00+01:00", "2026-12-22T23:30:00.5-08:00", "2026-12-23t07:30z", "2026-12-23 07:30Z")
    add("weekconv", None, "2450 286218", "2450  286218.5", "-1 604799.5")
    add("timeconv", "the same instant in each notation of the field",
        "gps:1482046218", "unix:1798011000", "@1798011000", "jd:2461397.8125", "mjd:61397.3125",
        "tai:2026-12-23T07:30:37", "tai:2026-12-23 07:30:37.000", "gal:1426/286218", "gal:1426 286218",
        "bds:1094/286204", "bds:1094 286204")
    add("timeconv", "exact decimals: ties to even at the millisecond, and digits a double would drop",
        "gps:1482132618.0625", "gps:1482132618.0005", "gps:1482132618.0015", "gps:1482132618.00050000000001",
        "unix:1798011000.0005", "@1798011000.0015", "tai:2026-12-23T07:30:37.0005", "gal:1426/286218.0625",
        "bds:1094/286204.0005", "gps:1.4821326180625e9", "gps:14821326180625e-4")
    # jd: a tie at the millisecond needs the day fraction times 86400000 to end in .5: 0.5 ms is
    # 1/172800000 day, 5.787037037...e-9, not a finite decimal; 2.5 ms after noon is not either. A
    # tie in days: 0.00000000625 day is 0.54 ms, above the tie; 1/160 ms steps are exact decimals of a day.
    add("timeconv", "Julian dates: noon, midnight, the 1e-8 day and sub-millisecond digits",
        "jd:2461397", "jd:2461397.5", "jd:2461397.00000001", "jd:2461397.000000005787037037",
        "jd:2461397.0000000057870370370370370370371", "mjd:0", "mjd:61397.000000005787037", "jd:2444244.5",
        "mjd:44244", "unix:315964800", "@-400000000.0005", "@-400000000.0015")
    add("timeconv", "the GPS, Galileo and BeiDou epochs, and the last millisecond before each",
        "gps:0", "gps:-0.001", "gal:0/0", "gal:-1/604799.999", "gal:-1024/0", "bds:0/0", "bds:-1/604799.999",
        "bds:-1356/-14", "gps:619315200", "gps:820108814")
    add("timeconv", "10-bit rollovers of 1999-08-22 and 2019-04-07 as GPS seconds",
        "gps:619315199.999", "gps:619315200", "gps:1238630399.999", "gps:1238630400")
    for dn in inserted_seconds():
        y, m, d = date_of(dn)
        gps_in = from_day(dn, MS_DAY + 500)[2] - GPS_EPOCH_TAI
        gps_before = from_day(dn, MS_DAY - 500)[2] - GPS_EPOCH_TAI
        unix_after = (dn + 1) * MS_DAY
        add("timeconv", "inserted second at the end of %04d-%02d-%02d: GPS seconds before and in it, POSIX "
            "seconds on both sides, and TAI across it" % (y, m, d),
            "gps:" + ms3(gps_before), "gps:" + ms3(gps_in), "unix:" + ms3(unix_after - 500),
            "unix:" + ms3(unix_after), "@" + ms3(unix_after + 500),
            "tai:%04d-%02d-%02dT%s" % (*date_of((gps_in + GPS_EPOCH_TAI) // MS_DAY),
                                         clock((gps_in + GPS_EPOCH_TAI) % MS_DAY)))
    add("timeconv", "the ends of the supported range, Julian dates 4 and 536800000 of GPS time, in every notation "
        "(UTC 19 s after the first and 18 s before the last, TAI 19 s after both)",
        "jd:4.00022", "jd:536799999.99979", "mjd:-2399996.49978", "gps:-210993004800", "tai:1464996-05-18T12:00:00",
        "unix:46168236172800", "unix:-210866414381", "unix:46168653239982", "tai:1464996-05-18T12:00:19",
        "1464996-05-18T11:59:42Z")
    add("timeconv", "far past and future", "gps:-1e10", "gps:1e12", "unix:-4e10", "bds:-100000/0", "gal:2000000/0")
    # --from: bare inputs of one notation, and prefixes still honoured.
    add("timeconv --from gps", "--from gps: bare GPS seconds", "1482132618", "1482132618.5", "0", "-0.0625",
        "unix:1798011000")
    add("timeconv --from unix", "--from unix", "1798011000", "1483228800", "1483228799.5")
    add("timeconv --from jd", "--from jd and mjd", "2461397.8125")
    add("timeconv --from mjd", None, "61397.3125")
    add("timeconv --from tai", "--from tai", "2026-12-23T07:30:37")
    add("timeconv --from gps-week", "--from gps-week: a week and seconds with blanks", "2450 286218.000",
        "2450/286218")
    add("timeconv --from gal", "--from gal and bds", "1426 286218", "1426/286218")
    add("timeconv --from bds", None, "1094 286204.5")
    add("timeconv --from utc", "--from utc and doy", "2026-12-23T07:30:00", "2026-12-23T08:30:00+01:00")
    add("timeconv --from doy", None, "2026:357:07:30:00")
    # --near: each rollover from both sides, the 512-week ties, and the widths of Galileo and BeiDou.
    for date in ("1999-08-21", "1999-08-22", "2019-04-06", "2019-04-07", "2009-02-14", "2026-12-23"):
        add("weekconv --near " + date, "--near %s" % date, "1023/604799.5", "0/0", "1/0", "512/0", "513/0",
            "2450/0", "-1/0")
    for date in ("1999-08-22", "2019-04-07", "2100-01-01", "2200-01-01"):
        add("timeconv --near " + date, "--near %s: GPS, Galileo and BeiDou weeks" % date, "0/3600", "1023/0",
            "gal:0/0", "gal:4095/0", "gal:2048/0", "bds:0/0", "bds:8191/0", "bds:4096/0",
            "gps:1482046218")
    add("timeconv --from gps-week --near 2019-04-07", "--near with --from", "0 0", "1023 604799.999")
    add("timeconv --from bds --near 2026-12-23", None, "1094 0", "0 0")
    return out


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write_inc(path):
    lines = [
        "// Generated by tests/e2e/make_modern_expected.py (Python and ERFA only, not the project's code).",
        "// Regenerate with:  /usr/bin/python3 tests/e2e/make_modern_expected.py",
        "// Expected csv output of each program for one input: {program, input, row}.",
        "",
        "inline constexpr const char kModernCsvHeader[] = %s;" % c_string(HEADER),
        "",
        "inline constexpr ModernCase kModernCases[] = {",
    ]
    for program, text, note in cases():
        if note:
            lines.append("    // %s: %s" % (program, note))
        lines.append("    {%s, %s,\n     %s}," % (c_string(program), c_string(text), c_string(expected_row(program, text))))
    lines.append("};")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def print_table():
    for program in PROGRAMS:
        print("# " + program)
        print(HEADER)
        for p, text, _ in cases():
            if p == program:
                print(expected_row(p, text))


# --- checking output ------------------------------------------------------------------------------

def check(path, program):
    if program not in PROGRAMS:
        sys.exit("make_modern_expected.py: %s: not one of %s" % (program, ", ".join(PROGRAMS)))
    with open(path, newline="") as f:
        text = f.read()
    rows = list(csv.reader(io.StringIO(text)))
    header_ok = text.split("\n", 1)[0] == HEADER
    if not header_ok:
        print("%s: line 1: not the header %s" % (path, HEADER))
    if rows and rows[0] and rows[0][0] == "input":
        rows = rows[1:]
    differ = unchecked = 0
    expected_text = HEADER + "\n"
    for n, fields in enumerate(rows, start=2):
        if not fields:
            print("%s: row %d: empty" % (path, n))
            differ += 1
            continue
        given = fields[0]
        try:
            if given == "now":  # the instant comes from the row itself: its POSIX time
                try:
                    unix = ms_half_even(float(fields[FIELDS.index("unix")]))
                except (IndexError, ValueError):
                    raise Refused("no POSIX time in the row to check it by")
                want = row(given, from_day(unix // MS_DAY, unix % MS_DAY))
            else:
                want = expected_row(program, given)
        except NotCovered as why:
            unchecked += 1
            expected_text += ",".join(csv_field(x) for x in fields) + "\n"
            print("%s: row %d: %r not checked: %s" % (path, n, given, why))
            continue
        except Refused as why:
            differ += 1
            print("%s: row %d: %r: %s" % (path, n, given, why))
            continue
        expected_text += want + "\n"
        want_fields = next(csv.reader([want]))
        bad = ["%s %r, expected %r" % (FIELDS[i] if i < len(FIELDS) else "field %d" % (i + 1),
                                       fields[i] if i < len(fields) else None,
                                       want_fields[i] if i < len(want_fields) else None)
               for i in range(max(len(fields), len(want_fields)))
               if (fields[i] if i < len(fields) else None) != (want_fields[i] if i < len(want_fields) else None)]
        if bad:
            differ += 1
            print("%s: row %d: %r: %s" % (path, n, given, "; ".join(bad)))
    if header_ok and differ == 0 and text != expected_text:
        differ += 1
        print("%s: the fields agree but the bytes do not (quoting, line ends or a last line feed)" % path)
    print("%d rows: %d agree, %d differ, %d not checked" % (len(rows), len(rows) - differ - unchecked, differ, unchecked))
    return 1 if differ or not header_ok else 0


def main(argv):
    if len(argv) == 1:
        write_inc(os.path.join(os.path.dirname(os.path.abspath(__file__)), "modern_expected.inc"))
        return 0
    if argv[1:] == ["--print"]:
        print_table()
        return 0
    if len(argv) == 4 and argv[1] == "--check":
        return check(argv[2], argv[3])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
