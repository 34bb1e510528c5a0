"""Shared helpers: the built command-line programs (TIMECONV_BIN_DIR), run as a user runs them in a
scratch directory, and their CSV read back."""
import csv
import io
import os
import subprocess

import pytest

import timeconv

BIN_DIR = os.path.abspath(os.environ.get("TIMECONV_BIN_DIR", "")) if os.environ.get("TIMECONV_BIN_DIR") else ""


def program(name):
    path = os.path.join(BIN_DIR, name)
    if not BIN_DIR or not os.access(path, os.X_OK):
        pytest.fail(f"TIMECONV_BIN_DIR does not hold {name} (set it to the build's bin folder)")
    return path


def run_csv(name, lines, cwd, options=()):
    """The CSV rows (dicts of text) and the refusals (stderr lines) of `name --format csv -`."""
    args = [program(name), "--format", "csv", *options, "-"]
    result = subprocess.run(args, input="".join(line + "\n" for line in lines), capture_output=True, text=True,
                            cwd=cwd, timeout=300, stdin=None)
    assert result.returncode in (0, 2), result.stderr
    rows = list(csv.DictReader(io.StringIO(result.stdout, newline="")))
    return rows, result.stderr.splitlines()


def assert_same_as_csv(records, rows):
    """Every field of the module's records equals the CSV's text: text fields as they are, integers
    by value, float fields as the double nearest to the printed decimal."""
    assert len(records) == len(rows)
    for name in records.dtype.names:
        if name == "valid":
            continue
        column = records[name]
        expected = [row[name] for row in rows]
        if column.dtype.kind == "U":
            got = column.tolist()
        elif column.dtype.kind == "i":
            got = [str(v) for v in column.tolist()]
        else:
            got = column.tolist()
            expected = [float(text) for text in expected]
        bad = [(i, g, e) for i, (g, e) in enumerate(zip(got, expected)) if g != e]
        assert not bad, f"{name}: {len(bad)} differ, first (index, module, CSV): {bad[:3]}"


@pytest.fixture
def scratch(tmp_path):
    """An empty working directory: no leapsec.dat, the built-in table serves."""
    return str(tmp_path)


@pytest.fixture(autouse=True)
def published_table():
    """Every test starts and ends with the published table."""
    timeconv.use_leap_table(None)
    yield
    timeconv.use_leap_table(None)
