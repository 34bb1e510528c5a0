"""Conversions in several threads at once give the results of one thread, also while another
thread changes the leap-second table: each call sees one table throughout."""
import os
import sys
import threading

import numpy as np
import pytest

import timeconv

SHIPPED = os.path.join(os.path.dirname(__file__), "..", "..", "data", "leapsec.dat")


def test_threads_give_the_results_of_one_thread():
    rng = np.random.default_rng(5)
    weeks = rng.integers(0, 4000, 50000)
    seconds = np.round(rng.uniform(0, 604800, 50000), 3)
    expected = timeconv.from_gps(weeks, seconds)
    texts = expected["utc"]
    results = [None] * 8

    def work(k):
        if k % 2:
            results[k] = timeconv.from_gps(weeks, seconds)
        else:
            results[k] = timeconv.parse(texts, "utc", fields=list(expected.dtype.names))

    threads = [threading.Thread(target=work, args=(k,)) for k in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for k, r in enumerate(results):
        got = r if k % 2 else r[list(expected.dtype.names)]
        assert (got == expected).all(), k


@pytest.mark.filterwarnings("ignore:.*one step before the published table")
def test_a_table_changed_meanwhile_applies_to_whole_calls(tmp_path):
    path = tmp_path / "leapsec.dat"
    # The published steps without the last: after 2017 GPS-UTC is 17 s, not 18.
    path.write_text("".join(open(SHIPPED).readlines()[:-1]))
    weeks = np.full(20000, 2450)
    seconds = np.linspace(0, 604799, 20000).round(3)
    published = timeconv.from_gps(weeks, seconds, fields=["utc", "gps_minus_utc"])
    timeconv.use_leap_table(path)
    shorter = timeconv.from_gps(weeks, seconds, fields=["utc", "gps_minus_utc"])
    timeconv.use_leap_table(None)
    assert (published["gps_minus_utc"] == 18).all() and (shorter["gps_minus_utc"] == 17).all()
    stop = threading.Event()
    seen = []

    def convert():
        while not stop.is_set():
            r = timeconv.from_gps(weeks, seconds, fields=["utc", "gps_minus_utc"])
            seen.append((r == published).all() or (r == shorter).all())

    workers = [threading.Thread(target=convert) for _ in range(4)]
    for w in workers:
        w.start()
    for _ in range(20):
        timeconv.use_leap_table(path)
        timeconv.use_leap_table(None)
    stop.set()
    for w in workers:
        w.join()
    assert seen and all(seen)


def test_a_conversion_lets_other_threads_run():
    """With Python's thread switching all but turned off, the main thread gets to run while another
    converts only if the conversion gives up the GIL (the arguments are flat already, so nothing else
    in the call does)."""
    weeks = np.zeros(1_000_000, dtype=np.int64)
    seconds = np.zeros(1_000_000)
    done = []
    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    try:
        worker = threading.Thread(target=lambda: done.append(timeconv.from_gps(weeks, seconds, fields=["gps_week"])))
        worker.start()
        ran_meanwhile = not done
        worker.join()
    finally:
        sys.setswitchinterval(interval)
    assert ran_meanwhile and len(done) == 1


def test_threads_within_a_call_give_the_results_of_one_thread():
    rng = np.random.default_rng(7)
    n = 200_003
    weeks = rng.integers(0, 4000, n)
    seconds = np.round(rng.uniform(0, 604800, n), 3)
    one = timeconv.from_gps(weeks, seconds)
    texts = one["utc"].astype(object)
    texts[150_001] = "2450/0,5"
    texts[170_000] = "2450/0,6"
    for threads in (2, 5, 0):
        assert (timeconv.from_gps(weeks, seconds, threads=threads) == one).all(), threads
        coerced = timeconv.parse(texts, errors="coerce", fields=["input", "utc"], threads=threads)
        assert (coerced["valid"] == (np.arange(n) != 150_001) & (np.arange(n) != 170_000)).all()
        # The first refused element is the one named, whichever thread meets it.
        with pytest.raises(ValueError, match='element 150001 "2450/0,5": has text after the seconds'):
            timeconv.parse(texts, threads=threads)
    # A text longer than its first guess widens the field in every thread's share.
    long_year = timeconv.parse(np.array(["2450/0"] * (n - 1) + ["99999/0"]), threads=3, fields=["utc"])
    assert long_year["utc"][-1] == timeconv.parse("99999/0", fields=["utc"])["utc"]
    with pytest.raises(ValueError, match="threads must be a whole number"):
        timeconv.from_unix(0.0, threads=-1)
