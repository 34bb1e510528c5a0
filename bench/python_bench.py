#!/usr/bin/python3
"""The Python package timeconv beside astropy and beside the command line's batch runs, in one run.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py [BIN_DIR]

Two jobs over COUNT (default 1,000,000) random instants from 1980 to 2030 (SEED 1980):
  1. GPS week and seconds to every field: timeconv.from_gps(weeks, seconds); astropy: a Time of
     the GPS seconds and every field of ours it has (UTC ISO text, Julian date, MJD, day of year,
     POSIX time, TAI ISO text);
  2. ISO 8601 UTC text to GPS week and seconds: timeconv.parse(texts, "utc", fields=[gps_week,
     gps_seconds]); astropy: Time(texts, format="isot", scale="utc").gps, split into weeks. Both
     input forms users have: without the Z (2009-11-09T20:28:44.953), which astropy's fast C
     parser takes, and with it, which sends astropy to its slow Python parser; the ratio of each
     is to astropy's time on that very form, so its fastest path on the form given.
Job 1's astropy side is its fastest documented route: one Time of the GPS seconds as one double
(exact to the millisecond over these years; two doubles cost the same), its utc and tai scales
and their isot, yday, jd, mjd and unix values, each worked out once.
Prints ns per instant (the best of RUNS, default 3, after one run untimed) and the ratios, the
module with THREADS threads in one call (default 4) beside, how much THREADS Python threads each
converting an array of its own do beside one (job 2 with the texts in every form users pass them:
a 'U' array, an object array of str, a list of str, each with its ns per text in one thread), and
the cost per line of the command line's batch runs of the same work (weekconv --format csv,
dateconv --format csv --fields gps_week,gps_seconds; BIN_DIR default build/bin), whole runs from
start to exit, output to a file.
Before timing it checks that both sides agree on the GPS weeks and milliseconds of job 2 and on the
UTC text of job 1. Needs Debian's python3-astropy.
"""
import os
import subprocess
import sys
import tempfile
import threading
import time
import warnings

import numpy as np

import timeconv

COUNT = int(os.environ.get("COUNT", "1000000"))
RUNS = int(os.environ.get("RUNS", "3"))
THREADS = int(os.environ.get("THREADS", "4"))
SEED = int(os.environ.get("SEED", "1980"))
WEEK = 604800


def best(function):
    """ns per instant of the fastest of RUNS timed runs, after one run untimed: the first runs of a
    process also pay the kernel for gathering the memory of large results (either side's)."""
    function()
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        result = function()
        times.append(time.perf_counter() - start)
    return min(times) / COUNT * 1e9, result


def in_python_threads(make, convert, count):
    """How many times one call's work count Python threads, each calling convert on an input of its
    own from make(), do in the time of one call (best of RUNS each); and the ns per instant of one
    call."""
    inputs = [make() for _ in range(count)]

    def together():
        threads = [threading.Thread(target=convert, args=(inputs[k],)) for k in range(count)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()

    one, _ = best(lambda: convert(inputs[0]))
    many, _ = best(together)
    return count * one / many, one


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
    bare = np.char.rstrip(texts, "Z")  # the same instants without the Z

    # Job 1.
    def ours_every_field():
        return timeconv.from_gps(weeks, seconds)

    def astropy_every_field():
        t = Time(weeks * WEEK + seconds, format="gps")
        utc = t.utc
        return utc.isot, utc.jd, utc.mjd, utc.yday, t.unix, t.tai.isot

    # Job 2.
    def ours_gps(strings, threads=1):
        return lambda: timeconv.parse(strings, "utc", fields=["gps_week", "gps_seconds"], threads=threads)

    def astropy_gps(strings):
        def run():
            ms = np.rint(Time(strings, format="isot", scale="utc").gps * 1000).astype(np.int64)
            return ms // (WEEK * 1000), ms % (WEEK * 1000)

        return run

    ours1, r1 = best(ours_every_field)
    threaded1, _ = best(lambda: timeconv.from_gps(weeks, seconds, threads=THREADS))
    theirs1, a1 = best(astropy_every_field)
    rows = []
    for form, strings in (("without Z", bare), ("with Z", texts)):
        ours2, r2 = best(ours_gps(strings))
        threaded2, _ = best(ours_gps(strings, THREADS))
        theirs2, (aw, ams) = best(astropy_gps(strings))
        assert (r2["gps_week"] == aw).all() and (np.rint(r2["gps_seconds"] * 1000) == ams).all(), f"job 2 {form}"
        rows.append((form, ours2, threaded2, theirs2))
    # Both sides agree (astropy's ISO text has no Z).
    assert (np.char.add(a1[0].astype("U23"), "Z") == r1["utc"]).all(), "job 1: the UTC texts differ"

    lines1 = [f"{w}/{s!r}" for w, s in zip(weeks.tolist(), seconds.tolist())]
    cli1 = batch([os.path.join(bin_dir, "weekconv"), "--format", "csv", "-"], lines1)
    cli2 = batch([os.path.join(bin_dir, "dateconv"), "--format", "csv", "--fields", "gps_week,gps_seconds", "-"],
                 texts.tolist())

    print(f"{COUNT} instants, best of {RUNS} runs, ns per instant")
    print(f"{'job':<52} {'timeconv':>9} {'astropy':>9} {'ratio':>7} {'batch':>7} {'ratio':>6}"
          f" {f'threads={THREADS}':>10} {'ratio':>7}")
    table = [("1. GPS week/seconds to every field", ours1, threaded1, theirs1, cli1)]
    table += [(f"2. ISO 8601 text ({form}) to GPS week and seconds", ours, threaded, theirs, cli2)
              for form, ours, threaded, theirs in rows]
    for job, ours, threaded, theirs, cli in table:
        print(f"{job:<52} {ours:9.0f} {theirs:9.0f} {theirs / ours:6.1f}x {cli:7.0f} {ours / cli:5.2f}x"
              f" {threaded:10.0f} {theirs / threaded:6.1f}x")
    print("ratio: astropy's time (one thread, its fastest path for that input) over the module's; batch: the"
          " command line's whole batch run per line (with Z), and the module's time over it")
    scaling1, _ = in_python_threads(lambda: (weeks.copy(), seconds.copy()), lambda a: timeconv.from_gps(*a), THREADS)
    # Job 2 as users pass texts: a 'U' array, an object array of str, a list of str (each thread's
    # its own objects, as when each reads its own file).
    forms = (("'U' array", texts.copy), ("object array", lambda: texts.astype(object)), ("list", texts.tolist))
    scaling2 = [(form, *in_python_threads(make, lambda a: ours_gps(a)(), THREADS)) for form, make in forms]
    print(f"{THREADS} Python threads, each converting its own array: {scaling1:.2f}x one thread's work (job 1);"
          " job 2 " + ", ".join(f"{form} {one:.0f} ns {scaling:.2f}x" for form, scaling, one in scaling2))


if __name__ == "__main__":
    main()
