#!/usr/bin/python3
"""--epoch, elapsed, met:, tt and tt_jd against the exact reference of precision_test.py (Python
fractions, the published TAI-UTC history), cross-checked with ERFA's utctai and taitt: across every
inserted second (23:59:59 to 00:00:00 is 2 s), the drift era, epochs after the instant, met: round
trips with the epoch in every notation, at the default precision and at P = 9 and 6.
Usage: elapsed_test.py BINDIR"""
import csv
import io
import os
import sys
from fractions import Fraction as F

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import precision_test as ref  # noqa: E402  (the reference; its own checks run only as a program)
import erfa  # noqa: E402

DAY = ref.DAY
check = ref.check


def rows(options, inputs):
    r = ref.run("timeconv", options, inputs)
    check(r.stderr == "", f"timeconv {options}: {r.stderr[:300]!r}")
    return list(csv.DictReader(io.StringIO(r.stdout)))


def tai_of(text, p):
    """TAI (seconds from 0h of day 0) of a UTC ISO text or gps: text, as the programs round it."""
    if text.startswith("gps:"):
        return ref.instant("gps", text[4:], p)[2]
    got = ref.utc_inserted(text, "utc", p)
    return (got if got is not None else ref.instant("utc", text, p))[2]


def tt_fields(tai, p):
    tt = tai + F(32184, 1000)
    tt = ref.round_even(tt, F(1, 10**p))
    day, s = divmod(tt, DAY)
    y, m, d = ref.civil_from_days(int(day) - ref.UNIX_EPOCH_DAY)
    return (f"{ref.year_text(y)}-{m:02d}-{d:02d}T" + ref.clock(s, p), ref.fixed(tt / DAY - F(1, 2), p + 5))


def erfa_tt(row, p):
    """tt_jd against ERFA: UTC (whole second) to TAI to TT, two-part Julian dates, to the microsecond
    beside the rounding of its last place."""
    date, time = row["utc"].rstrip("Z").split("T")
    y, mo, d = map(int, date.split("-"))
    h, mi, s = time.split(":")
    if not 1972 <= y <= 2100:
        return
    u1, u2 = erfa.dtf2d("UTC", y, mo, d, int(h), int(mi), float(int(F(s))))
    t1, t2 = erfa.taitt(*erfa.utctai(u1, u2))
    # The two parts as the exact values of their doubles, and the fraction of the second exactly.
    want = F(t1) - F(4800001, 2) + F(t2) + (F(s) - int(F(s))) / DAY
    slack = F(1, 10**6) + F(DAY, 2 * 10**(p + 5))
    check(abs(F(row["tt_jd"]) - F(4800001, 2) - want) * DAY < slack, f"ERFA taitt: {row['utc']} tt_jd {row['tt_jd']}")


def leap_steps():
    """Across each inserted second from 1972: epoch 23:59:59, instants to 00:00:00 of the next day."""
    for p, option in ((3, []), (9, ["--precision", "9"]), (6, ["--precision", "6"])):
        for mjd in ref.LEAPS[1:]:
            y, m, d = ref.civil_from_days(mjd + ref.MJD0 - 1 - ref.UNIX_EPOCH_DAY)
            epoch = f"{y:04d}-{m:02d}-{d:02d}T23:59:59Z"
            ny, nm, nd = ref.civil_from_days(mjd + ref.MJD0 - ref.UNIX_EPOCH_DAY)
            inputs = [f"{ny:04d}-{nm:02d}-{nd:02d}T00:00:00Z", f"{y:04d}-{m:02d}-{d:02d}T23:59:60.5Z",
                      f"{y:04d}-{m:02d}-{d:02d}T23:59:58.25Z"]
            got = rows(["--epoch", epoch, "--fields", "input,elapsed,utc,tt,tt_jd", *option], inputs)
            base = tai_of(epoch, p)
            for text, row in zip(inputs, got):
                tai = tai_of(text, p)
                check(row["elapsed"] == ref.fixed(tai - base, p), f"{epoch} to {text} P={p}: {row['elapsed']}")
                tt, jd = tt_fields(tai, p)
                check((row["tt"], row["tt_jd"]) == (tt, jd), f"{text} P={p}: tt {row['tt']} {row['tt_jd']} != {tt} {jd}")
                erfa_tt(row, p)
            check(got[0]["elapsed"] == ref.fixed(F(2), p), f"{epoch}: 23:59:59 to 00:00:00 is {got[0]['elapsed']}")


def drift_and_order():
    """The drift era (TAI seconds), and instants before the epoch (negative)."""
    for p, option in ((9, ["--precision", "9"]), (3, [])):
        epoch = "1969-07-20T20:17:40Z"
        inputs = ["1961-01-01T00:00:00Z", "1965-06-15T12:00:00.123Z", "1971-12-31T23:59:60.1Z", "1972-01-01T00:00:00Z",
                  "1969-07-20T20:17:39.999Z", "2026-12-23T07:30:00Z"]
        got = rows(["--epoch", epoch, "--fields", "input,elapsed", *option], inputs)
        base = tai_of(epoch, p)
        for text, row in zip(inputs, got):
            want = ref.fixed(tai_of(text, p) - base, p)
            check(row["elapsed"] == want, f"drift era: {epoch} to {text} P={p}: {row['elapsed']} != {want}")


def met_round_trips():
    """An instant's elapsed read back as met: gives the same instant, with the epoch written in every
    notation; and the epoch's own notations all give the same elapsed."""
    ts = [t for t in ref.instants() if t > ref.GPS_EPOCH]
    inputs = [f"gps:{ref.fixed(t - ref.GPS_EPOCH, 9)}" for t in ts]
    epoch_rows = rows(["--precision", "9", "--fields", "gps_week,gps_seconds,utc,tai,gal_week,gal_seconds,bds_week,"
                       "bds_seconds,unix,gps_time,gmt,tt"], ["2016-12-31T23:59:60.25Z"])
    e = epoch_rows[0]
    epochs = [f"{e['gps_week']}/{e['gps_seconds']}", e["utc"], f"tai:{e['tai']}", f"gal:{e['gal_week']}/{e['gal_seconds']}",
              f"bds:{e['bds_week']}/{e['bds_seconds']}", f"gps:{e['gps_time']}", f"tt:{e['tt']}",
              e["gmt"].replace("/", ":", 1)]
    first = None
    for epoch in epochs:
        got = rows(["--precision", "9", "--epoch", epoch, "--fields", "input,elapsed,gps_time"], inputs)
        elapsed = [row["elapsed"] for row in got]
        first = first or elapsed
        check(elapsed == first, f"the epoch {epoch} gives other elapsed times than {epochs[0]}")
        back = rows(["--precision", "9", "--epoch", epoch, "--fields", "input,gps_time"], [f"met:{x}" for x in elapsed])
        for row, want in zip(back, got):
            check(row["gps_time"] == want["gps_time"], f"met round trip from {epoch}: {row['input']} {row['gps_time']}")


def main():
    leap_steps()
    drift_and_order()
    met_round_trips()


if __name__ == "__main__":
    ref.BIN = sys.argv[1]
    main()
    ref.report()
