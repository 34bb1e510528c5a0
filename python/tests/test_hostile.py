"""Input as an attacker would give it to the module: the texts every face must judge alike (compared
with the command line's lines), a table that is not UTF-8 or not a file, masked arrays, arguments of
the wrong kind, and every conversion under a locale whose decimal point is a comma."""
import json
import os
import re
import subprocess
import sys
import threading
import warnings

import numpy as np
import pytest

import timeconv
from conftest import assert_same_as_csv, program, run_csv

HERE = os.path.dirname(os.path.abspath(__file__))
TEXTS = os.path.join(HERE, "..", "..", "tests", "support", "hostile_texts.json")
SHIPPED = os.path.join(HERE, "..", "..", "data", "leapsec.dat")
REFUSAL = re.compile(r'^timeconv: line ([0-9]+): "(?:[^"\\]|\\.)*(?:\.\.\.)?" (.*)$')
PYTHON_REFUSAL = re.compile(r'^parse: the element "(?:[^"\\]|\\.)*(?:\.\.\.)?": (.*)$')


def hostile_texts():
    with open(TEXTS, encoding="utf-8") as f:
        return [t["text"] * t.get("repeat", 1) for t in json.load(f)["texts"]]


def test_the_texts_every_face_judges_alike_as_the_command_line(scratch):
    texts = hostile_texts()
    rows, errors = run_csv("timeconv", texts, scratch)
    refused = {}
    for line in errors:
        m = REFUSAL.match(line)
        assert m, line
        refused[int(m.group(1)) - 1] = m.group(2)
    converted = iter(rows)
    for i, text in enumerate(texts):
        if i in refused:
            with pytest.raises(ValueError) as e:
                timeconv.parse(text)
            m = PYTHON_REFUSAL.match(str(e.value))
            assert m and m.group(1) == refused[i], (text[:80], str(e.value), refused[i])
        else:
            assert_same_as_csv(timeconv.parse([text]), [next(converted)])


def test_a_table_not_in_utf8_is_used_whole_or_not_at_all(scratch):
    path = os.path.join(scratch, "latin1.dat")
    with open(SHIPPED, "rb") as f:
        table = f.read()
    with open(path, "wb") as f:
        f.write(table + b" 2027 JAN  1 =JD 2461406.5  TAI-UTC= \xe938.0  S\n")
    with pytest.warns(timeconv.LeapTableWarning, match=r"TAI-UTC \(seventh field\) \"\\xe938.0\" is not a number; the table ends here"):
        timeconv.use_leap_table(path)
    assert timeconv.leap_table() == f"{path}, 28 entries, last step 2017-01-01: TAI-UTC 37 s"
    assert timeconv.from_gps(2450, 286218.0)["utc"] == "2026-12-23T07:30:00.000Z"


def test_a_fifo_table_is_refused_at_once_and_changes_nothing(scratch):
    fifo = os.path.join(scratch, "leapsec.dat")
    os.mkfifo(fifo)
    before = timeconv.leap_table()
    outcome = []

    def load():
        try:
            timeconv.use_leap_table(fifo)
        except OSError as e:
            outcome.append(e)

    worker = threading.Thread(target=load, daemon=True)
    worker.start()
    worker.join(10)
    if worker.is_alive():
        with open(fifo, "wb"):  # let it go before failing
            pass
        pytest.fail("use_leap_table of a FIFO waits for a writer")
    assert outcome and "a FIFO, not a regular file" in str(outcome[0])
    assert timeconv.leap_table() == before


def test_a_path_that_is_not_text_is_a_path():
    with pytest.raises(FileNotFoundError):
        timeconv.use_leap_table(b"/nonexistent/\xff.dat")


@pytest.mark.parametrize("call, exception, message", [
    (lambda: timeconv.from_gps([1, None], 0.0), TypeError, "week must be integers, not NoneType"),
    (lambda: timeconv.from_gps([2450, "x"], 0.0), TypeError, "week must be integers, not <U21"),
    (lambda: timeconv.parse(["2450/0", b"2450/0"]), TypeError, "strings must be all str or all bytes, not both"),
    (lambda: timeconv.from_gps(np.ma.masked_array([2450, 2450], mask=[False, True]), 0.0), ValueError,
     "from_gps: element 1: is masked"),
    (lambda: timeconv.from_gps(np.ma.masked_array([2450, 2**40], mask=[True, False]), 0.0), ValueError,
     "from_gps: element 0: is masked"),
    (lambda: timeconv.from_gps([2**40, 2450], np.ma.masked_array([0.0, 0.0], mask=[False, True])), ValueError,
     "element 0 (week 1099511627776, seconds 0.0): has a week beyond the 32-bit range"),
    (lambda: timeconv.parse(np.ma.masked_array(["2450/0", "2450/0"], mask=[False, True])), ValueError,
     "parse: element 1: is masked"),
])
def test_wrong_arguments_name_what_is_wrong(call, exception, message):
    with pytest.raises(exception) as e:
        call()
    assert message in str(e.value)


def test_masked_elements_are_flagged_when_coerced():
    r = timeconv.from_gps(np.ma.masked_array([2450, 2450, 2450], mask=[False, True, False]),
                          [286218.0, 286218.0, -1e300], errors="coerce", fields=["utc", "gps_week", "jd"])
    assert r["valid"].tolist() == [True, False, False]
    assert r["utc"].tolist() == ["2026-12-23T07:30:00.000Z", "", ""]
    assert r["gps_week"][1] == -(2**63) and np.isnan(r["jd"][1])


def test_the_week_and_seconds_weekconv_reads(scratch):
    rows, errors = run_csv("weekconv", ["2147483647/-1298796627659382"], scratch)
    assert errors == []
    assert_same_as_csv(timeconv.from_gps([2147483647], [-1298796627659382.0]), rows)


# The conversions of the suite in a fresh interpreter, the locale set or not: their bytes.
CONVERSIONS = r"""
import locale, sys
import numpy as np
if sys.argv[1] != "C":
    locale.setlocale(locale.LC_ALL, sys.argv[1])
import timeconv
out = []
print(timeconv.use_leap_table(sys.argv[2]))
print(timeconv.leap_table())
weeks = np.arange(-1000, 100000, 997)
for r in (timeconv.from_gps(weeks, np.linspace(-1e6, 1e6, weeks.size)),
          timeconv.from_gps_time(np.linspace(-3e15, 3e13, 4001) + 0.3, errors="coerce"),
          timeconv.from_jd(np.linspace(4, 5e8, 3001) + 0.123456789, errors="coerce"),
          timeconv.from_mjd([0.5, 61397.3125, 1e7 + 0.1]), timeconv.from_unix([1798011000.25, 1e13 + 0.25]),
          timeconv.from_utc(1961, 7, 31, 23, 59, [59.94, 59.96], errors="coerce"),
          timeconv.parse(["2450/2.86218e5", "jd:2461397.81250289", "gps:46168337275199.9995", "@-1e-3",
                          "mjd:-2399996.5", "2026/02/30 12:00:00", "1971/12/31 23:59:60.5"], errors="coerce")):
    print(r.dtype.descr)
    sys.stdout.write(r.tobytes().hex() + "\n")
try:
    timeconv.parse("2450/0,5")
except ValueError as e:
    print(e)
"""


def test_every_conversion_gives_the_same_bytes_under_a_comma_decimal_locale():
    german = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    name = next((n for n in german if n.lower().replace("-", "") == "de_de.utf8"), None)
    if name is None:
        pytest.skip("the locale de_DE.UTF-8 is not there (Debian's locales, then locale-gen, as root: ci/deps.sh)")
    runs = [subprocess.run([sys.executable, "-c", CONVERSIONS, locale_name, SHIPPED], capture_output=True, text=True,
                           env=os.environ, timeout=300) for locale_name in ("C", name)]
    for r in runs:
        assert r.returncode == 0, r.stderr
    assert runs[1].stdout == runs[0].stdout
    assert "has text after the seconds" in runs[0].stdout
