#!/usr/bin/python3
"""The Python package timeconv beside astropy and beside the command line's batch runs, in one run.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py [BIN_DIR]

Two jobs over COUNT (default 1,000,000) random instants from 1980 to 2030 (SEED 1980):
  1. GPS week and seconds to every field: timeconv.from_gps(weeks, seconds); astropy: a Time of
     the GPS seconds and every field of ours it has (UTC ISO text, Julian date, MJD, day of year,
     POSIX time, TAI ISO text);
  2. ISO 8601 UTC text to GPS week and seconds: timeconv.parse(texts, "utc", fields=[gps_week,
     gps_seconds]); astropy: Time(texts, format="isot", scale="utc").gps, split into weeks.
Prints ns per instant (the best of RUNS, default 3) and the ratios, and the cost per line of the
command line's batch runs of the same work (weekconv --format csv, dateconv --format csv --fields
gps_week,gps_seconds; BIN_DIR default build/bin), whole runs from start to exit, output to a file.
Before timing it checks that both sides agree on the GPS weeks and milliseconds of job 2 and on the
UTC text of job 1. Needs Debian's python3-astropy.
"""
import os
import subprocess
import sys
import tempfile
import time
import warnings

import numpy as np

import timeconv

COUNT = int(os.environ.get("COUNT", "1000000"))
RUNS = int(os.environ.get("RUNS", "3"))
SEED = int(os.environ.get("SEED", "1980"))
WEEK = 604800


def best(function):
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        result = function()
        times.append(time.perf_counter() - start)
    return min(times) / COUNT * 1e9, result


def batch(command, lines):
    """ns per line of a batch run of the command over lines (best of RUNS), output to a file."""
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "in")
        with open(source, "w") as f:
            f.write("\n".join(lines) + "\n")
        times = []
        for _ in range(RUNS):
            with open(source, "rb") as stdin, open(os.path.join(work, "out"), "wb") as stdout:
                start = time.perf_counter()
                subprocess.run(command, stdin=stdin, stdout=stdout, cwd=work, check=True)
                times.append(time.perf_counter() - start)
        return min(times) / len(lines) * 1e9


def main():
    bin_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin")
    try:
        from astropy.time import Time
        from astropy.utils import iers
    except ImportError:
        sys.exit("python_bench.py: astropy is missing (apt-get install python3-astropy)")
    iers.conf.auto_download = False
    warnings.simplefilter("ignore")  # the shipped leap-second list's expiry, ERFA's "dubious year"

    rng = np.random.default_rng(SEED)
    first, last = timeconv.from_utc([1980, 2030], 1, 6, fields=["gps_time"])["gps_time"]
    gps_ms = rng.integers(int(first * 1000), int(last * 1000), COUNT)
    weeks = gps_ms // (WEEK * 1000)
    seconds = (gps_ms % (WEEK * 1000)) / 1000
    texts = timeconv.from_gps(weeks, seconds, fields=["utc"])["utc"]

    # Job 1.
    def ours_every_field():
        return timeconv.from_gps(weeks, seconds)

    def astropy_every_field():
        t = Time(weeks * WEEK + seconds, format="gps")
        utc = t.utc
        return utc.isot, utc.jd, utc.mjd, utc.yday, t.unix, t.tai.isot

    # Job 2.
    def ours_gps():
        return timeconv.parse(texts, "utc", fields=["gps_week", "gps_seconds"])

    def astropy_gps():
        ms = np.rint(Time(texts, format="isot", scale="utc").gps * 1000).astype(np.int64)
        return ms // (WEEK * 1000), ms % (WEEK * 1000)

    ours1, r1 = best(ours_every_field)
    theirs1, a1 = best(astropy_every_field)
    ours2, r2 = best(ours_gps)
    theirs2, (aw, ams) = best(astropy_gps)
    # Both sides agree (astropy's ISO text has no Z).
    assert (np.char.add(a1[0].astype("U23"), "Z") == r1["utc"]).all(), "job 1: the UTC texts differ"
    assert (r2["gps_week"] == aw).all() and (np.rint(r2["gps_seconds"] * 1000) == ams).all(), "job 2 differs"

    lines1 = [f"{w}/{s!r}" for w, s in zip(weeks.tolist(), seconds.tolist())]
    cli1 = batch([os.path.join(bin_dir, "weekconv"), "--format", "csv", "-"], lines1)
    cli2 = batch([os.path.join(bin_dir, "dateconv"), "--format", "csv", "--fields", "gps_week,gps_seconds", "-"],
                 texts.tolist())

    print(f"{COUNT} instants, best of {RUNS} runs, ns per instant")
    print(f"{'job':<44} {'timeconv':>9} {'astropy':>9} {'ratio':>7} {'batch':>7} {'ratio':>6}")
    for job, ours, theirs, cli in (("1. GPS week/seconds to every field", ours1, theirs1, cli1),
                                   ("2. ISO 8601 text to GPS week and seconds", ours2, theirs2, cli2)):
        print(f"{job:<44} {ours:9.0f} {theirs:9.0f} {theirs / ours:6.1f}x {cli:7.0f} {ours / cli:5.2f}x")
    print("ratio: astropy's time over the module's; batch: the command line's whole batch run per line,"
          " and the module's time over it")


if __name__ == "__main__":
    main()
