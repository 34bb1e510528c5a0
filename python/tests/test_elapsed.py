"""epoch=, elapsed, met:, tt and tt_jd: the fields equal the command line's --epoch CSV, from_met
reads mission time, elapsed_ns counts the nanoseconds exactly, and elapsed without an epoch is
refused as the command line refuses it."""
import pytest

import timeconv
from conftest import assert_same_as_csv, run_csv

INPUTS = ["2016-12-31T23:59:59Z", "2017-01-01T00:00:00Z", "2016-12-31T23:59:60.5Z", "met:-86400.25", "met:3600",
          "tt:2017-01-01T00:01:09.184", "1969-07-21T02:56:15Z", "gps:1187008882.443000000"]
FIELDS = ["input", "utc", "elapsed", "tt", "tt_jd", "gps_time"]


@pytest.mark.parametrize("options", [[], ["--precision", "9"]])
def test_as_the_command_line_prints_them(scratch, options):
    rows, errors = run_csv("timeconv", INPUTS, scratch, ["--epoch", "2016-12-31T23:59:59Z", "--fields", ",".join(FIELDS),
                                                         *options])
    assert errors == []
    precision = int(options[1]) if options else None
    assert_same_as_csv(timeconv.parse(INPUTS, epoch="2016-12-31T23:59:59Z", fields=FIELDS, precision=precision), rows)


def test_mission_time_and_its_nanoseconds():
    r = timeconv.from_met("2016-12-31T23:59:59Z", [1.0, 2.0, -0.5], fields=["utc", "elapsed"])
    assert r["utc"].tolist() == ["2016-12-31T23:59:60.000Z", "2017-01-01T00:00:00.000Z", "2016-12-31T23:59:58.500Z"]
    assert r["elapsed"].tolist() == [1.0, 2.0, -0.5]
    exact = timeconv.parse(["met:1.000000001", "2017-01-01T00:00:00.000000001Z"], epoch="1930/16", precision=9,
                           fields="elapsed_ns,gps_time_ns")
    assert exact["elapsed_ns"].tolist() == [1_000_000_001, 2_000_000_001]
    assert exact["gps_time_ns"].tolist() == [1167264017_000_000_001, 1167264018_000_000_001]


def test_refusals():
    with pytest.raises(ValueError, match="elapsed needs epoch="):
        timeconv.from_gps(2450, 0.0, fields="utc,elapsed")
    with pytest.raises(ValueError, match="is mission elapsed time: say --epoch"):
        timeconv.parse("met:1")
    with pytest.raises(ValueError, match='epoch "x": fits no notation'):
        timeconv.parse("met:1", epoch="x")
    assert "elapsed" not in timeconv.from_gps(2450, 0.0, fields="all").dtype.names
    assert timeconv.from_gps(2450, 0.0, fields="all", epoch="2450/0").dtype.names[-3:] == ("elapsed", "tt", "tt_jd")
    assert timeconv.from_gps(2450, 0.0).dtype.names == timeconv.FIELDS[1:]
