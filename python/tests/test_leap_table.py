"""The leap-second table: the published one by default, a file of one's own with the command line's
checks and its problems as warnings, the table named as --version names it."""
import os
import shutil
import subprocess
import warnings

import numpy as np
import pytest

import timeconv
from conftest import assert_same_as_csv, program, run_csv

SHIPPED = os.path.join(os.path.dirname(__file__), "..", "..", "data", "leapsec.dat")
STEP_2027 = " 2027 JAN  1 =JD 2461406.5  TAI-UTC=  38.0       S + (MJD - 41317.) X 0.0      S\n"


def cli_table(cwd):
    out = subprocess.run([program("weekconv"), "--version"], capture_output=True, text=True, cwd=cwd,
                         stdin=subprocess.DEVNULL, timeout=60).stdout
    return next(line for line in out.splitlines() if line.startswith("leap second table: ")).removeprefix(
        "leap second table: ")


def test_default_is_the_published_table_as_the_command_line_names_it(scratch):
    assert timeconv.leap_table() == cli_table(scratch) == "built-in, 28 entries, last step 2017-01-01: TAI-UTC 37 s"


def test_a_file_of_ones_own_gives_the_command_lines_results(scratch):
    with open(SHIPPED) as f:
        published = f.read()
    path = os.path.join(scratch, "leapsec.dat")
    with open(path, "w") as f:
        f.write(published + STEP_2027)
    with pytest.warns(timeconv.LeapTableWarning) as caught:
        named = timeconv.use_leap_table(path)
    assert named == timeconv.leap_table() == path + ", 29 entries, last step 2027-01-01: TAI-UTC 38 s"
    assert cli_table(scratch) == "leapsec.dat, 29 entries, last step 2027-01-01: TAI-UTC 38 s"
    weeks = np.full(13, 2451)
    seconds = 432018 + np.arange(-3.0, 3.5, 0.5)  # around the new step: 2026-12-31 23:59:60 is 432018 s
    rows, messages = run_csv("weekconv", [f"2451/{s!r}" for s in seconds.tolist()], scratch)
    assert len(rows) == len(seconds)
    records = timeconv.from_gps(weeks, seconds)
    assert_same_as_csv(records, rows)
    assert "2026-12-31T23:59:60.500Z" in records["utc"].tolist()
    # The command line warns of the entry that no published table has, the module the same way.
    _, cli_messages = run_csv("weekconv", ["2451/0"], scratch)
    assert [str(w.message) for w in caught] == [m.replace("weekconv: leapsec.dat", path, 1) for m in cli_messages]
    assert timeconv.use_leap_table(None) == "built-in, 28 entries, last step 2017-01-01: TAI-UTC 37 s"
    assert timeconv.from_gps(2451, 432018.5)["utc"] == "2027-01-01T00:00:00.500Z"


def test_problems_are_warnings_with_the_command_lines_text(scratch, capfd):
    path = os.path.join(scratch, "leapsec.dat")
    with open(SHIPPED) as f:
        lines = f.readlines()
    lines[3] = " 1974 JAN  1 =JD 2442048.5  TAI-UTC=  junk\n"
    with open(path, "w") as f:
        f.writelines(lines)
    with pytest.warns(timeconv.LeapTableWarning) as caught:
        timeconv.use_leap_table(path)
    _, cli_messages = run_csv("weekconv", ["2450/0"], scratch)
    assert cli_messages and [str(w.message) for w in caught] == [
        m.replace("weekconv: leapsec.dat", path, 1) for m in cli_messages]
    assert capfd.readouterr() == ("", "")


def test_a_file_that_gives_too_little_leaves_the_published_table(scratch):
    path = os.path.join(scratch, "one.dat")
    with open(path, "w") as f:
        f.write(STEP_2027)
    with pytest.warns(timeconv.LeapTableWarning, match="the built-in table of leap seconds is used"):
        assert timeconv.use_leap_table(path).startswith("built-in, 28 entries")


def test_an_unreadable_file_raises_and_changes_nothing(scratch):
    with open(os.path.join(scratch, "leapsec.dat"), "w") as f:
        f.write(open(SHIPPED).read() + STEP_2027)
    with pytest.warns(timeconv.LeapTableWarning, match="that the published table does not have"):
        timeconv.use_leap_table(os.path.join(scratch, "leapsec.dat"))
    before = timeconv.leap_table()
    with pytest.raises(FileNotFoundError):
        timeconv.use_leap_table(os.path.join(scratch, "missing.dat"))
    with pytest.raises(IsADirectoryError):
        timeconv.use_leap_table(scratch)
    with pytest.raises(TypeError):
        timeconv.use_leap_table(3.5)
    assert timeconv.leap_table() == before
