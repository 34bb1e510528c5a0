"""What a user of the package sees besides the values: the help, the stubs, the names."""
import os
import subprocess
import sys

import timeconv


def test_help_explains_every_field():
    doc = timeconv.from_gps.__doc__
    assert doc.startswith("from_gps(week, seconds, *, near=None, fields=None, errors=\"raise\", precision=None, epoch=None, threads=1, as_frame=False)")
    for name in timeconv.FIELDS:
        assert f"\n    {name} " in doc, name
    assert "continuous GPS seconds" in doc and '"coerce": invalid elements' in doc
    assert all(getattr(timeconv, name).__doc__ for name in timeconv.__all__ if callable(getattr(timeconv, name)))


def test_stubs_name_every_function():
    package = os.path.dirname(timeconv.__file__)
    assert os.path.exists(os.path.join(package, "py.typed"))
    with open(os.path.join(package, "__init__.pyi")) as f:
        stubs = f.read()
    for name in timeconv.__all__:
        assert any(f"{form}" in stubs for form in (f"def {name}(", f"\n{name}: ", f"\n{name} = ", f"class {name}(")), name


def test_import_prints_nothing_and_reads_nothing():
    code = "import timeconv; timeconv.from_gps([0], [0.0]); timeconv.use_leap_table(None)"
    env = dict(os.environ, PYTHONPATH=os.path.dirname(os.path.dirname(os.path.abspath(timeconv.__file__))))
    result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, cwd="/",
                            stdin=subprocess.DEVNULL, timeout=60, env=env)
    assert result.returncode == 0 and result.stdout == "" and result.stderr == "", result
    assert timeconv.NOTATIONS[:3] == ("gps-week", "utc", "doy")
    assert timeconv.FIELDS[:4] == ("input", "gps_week", "gps_seconds", "utc")
