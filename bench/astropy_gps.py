#!/usr/bin/env python3
"""GPS week and seconds of week of UTC timestamps with astropy, for bench/batch.sh.

    astropy_gps.py [FILE]      (standard input without FILE, or with -)

Reads one ISO 8601 UTC timestamp a line (YYYY-MM-DDTHH:MM:SS.sss; 23:59:60.sss inside an inserted
second) and writes "week,seconds" a line, the seconds with 3 decimals: the work of
`dateconv --format csv -` restricted to its gps_week and gps_seconds columns, done the way a user
of astropy would do it: one Time array on the UTC scale, its GPS seconds (TAI - 19 s from
1980-01-06 00:00:00 UTC, leap seconds included), split into weeks.
"""
import sys
import warnings

import numpy as np
from astropy.time import Time
from astropy.utils import iers

# The leap seconds are final and astropy ships them; do not reach for the network to refresh them,
# and keep quiet about the shipped list's expiry date and ERFA's "dubious year" past its release:
# neither changes a value.
iers.conf.auto_download = False
warnings.simplefilter("ignore")

WEEK_MS = 604800 * 1000


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else "-"
    if source == "-":
        text = sys.stdin.read()
    else:
        with open(source, encoding="ascii") as stream:
            text = stream.read()
    lines = text.split()
    times = Time(np.array(lines), format="isot", scale="utc")
    # GPS seconds from the epoch are exact multiples of 1 ms here up to the float's few 1e-7 s.
    ms = np.rint(times.gps * 1000.0).astype(np.int64)
    weeks = (ms // WEEK_MS).tolist()
    in_week = (ms % WEEK_MS).tolist()
    sys.stdout.write("".join("%d,%d.%03d\n" % (w, m // 1000, m % 1000) for w, m in zip(weeks, in_week)))


if __name__ == "__main__":
    main()
