"""Conversions in several threads at once give the results of one thread, also while another
thread changes the leap-second table: each call sees one table throughout."""
import itertools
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


class Text(str):
    """A str of a subclass of its own, which the interpreter stores apart from the object; its
    str() is not its text, which is read from where the str keeps it."""

    def __str__(self):
        return "2450/0"


def mixed_texts(n):
    """n texts as a 'U' array and as a list of objects holding the same texts: UTC texts and, spread
    over the shares a conversion takes them in, blanks around, texts refused with a character of
    each size a str stores (1, 2 and 4 bytes), a NUL, one too long; among the objects ASCII bytes
    and a str subclass stand for some of them."""
    rng = np.random.default_rng(3)
    weeks = rng.integers(0, 4000, n)
    seconds = np.round(rng.uniform(0, 604800, n), 3)
    texts = timeconv.from_gps(weeks, seconds, fields=["utc"])["utc"].tolist()
    for k in range(0, n, 997):
        t = texts[k]
        texts[k] = [f" {t}\t", t + "\u00e9", t[:-1] + "\u2014", "\U0001f600" + t, t[:8] + "\0" + t[9:],
                    "9" * 300][(k // 997) % 6]
    objects = list(texts)
    for k in range(3, n, 997):
        objects[k] = texts[k].encode("ascii")
    for k in range(5, n, 997):
        objects[k] = Text(texts[k])
    return np.array(texts), objects


def test_object_arrays_and_lists_give_the_rows_of_the_text_array():
    n = 400_003  # shares of 32768 doubling to the largest and on at it, and more than one with four threads
    plain, objects = mixed_texts(n)
    fields = ["input", "utc", "gps_week", "gps_seconds", "jd"]
    expected = timeconv.parse(plain, errors="coerce", fields=fields)
    assert expected["valid"][[0, 5]].all() and not expected["valid"][[997, 2 * 997, 3 * 997, 4 * 997, 5 * 997]].any()
    forms = {"object array": np.array(objects, dtype=object), "list": objects}
    for (form, texts), threads in itertools.product(forms.items(), (1, 4)):
        got = timeconv.parse(texts, errors="coerce", fields=fields, threads=threads)
        assert got.dtype == expected.dtype and got.tobytes() == expected.tobytes(), (form, threads)
    with pytest.raises(ValueError) as refused:
        timeconv.parse(plain, fields=fields)
    assert "element 997 " in str(refused.value)
    for form, texts in forms.items():
        with pytest.raises(ValueError) as same:
            timeconv.parse(texts, fields=fields, threads=4)
        assert str(same.value) == str(refused.value), form
    # Python threads at once, each with objects of its own, and two of them with the same.
    shared = np.array(objects, dtype=object)
    inputs = [np.array(objects, dtype=object), list(mixed_texts(n)[1]), shared, shared]
    results = [None] * len(inputs)

    def work(k):
        results[k] = timeconv.parse(inputs[k], errors="coerce", fields=fields)

    workers = [threading.Thread(target=work, args=(k,)) for k in range(len(inputs))]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    for k, r in enumerate(results):
        assert r.tobytes() == expected.tobytes(), k


@pytest.mark.parametrize("keywords", [{}, {"errors": "coerce"}, {"fields": ["no_such_field"]}, {"threads": 4}])
def test_an_element_of_the_wrong_type_is_the_fault_whatever_else_is(keywords):
    """Wherever it is, also after a refused text, beyond the first shares, in any thread's piece of
    one, or with a keyword at fault."""
    before, after = ["2450/0"] * 300_000 + ["2450/x"] + ["2450/1"] * 50_000, ["2450/2"] * 50_000
    for wrong, name in ((7, "int"), (None, "NoneType"), (["2450/0"], "list"), (2.5, "float")):
        for form in (list, lambda t: np.array(t, dtype=object)):
            with pytest.raises(TypeError, match=f"^parse: strings must be str \\(or bytes\\), not {name}$"):
                timeconv.parse(form(before + [wrong] + after), "gps-week", **keywords)
    # Lists in a list are more dimensions, as numpy makes them.
    nested = timeconv.parse([["2450/0", b"2450/1"], ["2450/2", "2450/3"]], "gps-week", fields=["gps_seconds"])
    assert nested["gps_seconds"].tolist() == [[0.0, 1.0], [2.0, 3.0]]
