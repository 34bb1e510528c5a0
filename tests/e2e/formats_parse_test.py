#!/usr/bin/env python3
"""The command line's CSV and JSON read back with Python's own csv and json modules, and its text
blocks split by their labels: each format holds the same 20 fields, in the documented order, for
every input, whatever the program. Usage: formats_parse_test.py WEEKCONV DATECONV DOYCONV"""
import csv
import io
import json
import os
import subprocess
import sys
import tempfile

from program_command import command

FIELDS = ["input", "gps_week", "gps_seconds", "utc", "jd", "mjd", "gmt", "shuttle_year",
          "shuttle_seconds", "unix", "tai", "gps_minus_utc", "day_of_week", "week_10bit",
          "rollovers", "gal_week", "gal_seconds", "bds_week", "bds_seconds", "gps_time"]
STRINGS = {"input", "utc", "gmt", "tai"}
INTEGERS = {"gps_week", "shuttle_year", "day_of_week", "week_10bit", "rollovers", "gal_week", "bds_week"}

INPUTS = {
    0: ["2450/286218", "1930/17.5", "0/0", "-1/604800", "1999/-0.0004", "2450/604799.9996"],
    1: ["2026/12/23 07:30:00", "2016-12-31T23:59:60.5Z", "1999/02/28 23:59:59.5", "2026-12-31 23:59:59.9996",
        "1961/01/01 00:00:00", "1000/06/15 12:00:00"],
    2: ["2026:357:07:30:00", "2016:366:23:59:60.25", "1999:001:00:00:00", "1999:365:23:59:59.75"],
}

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(program, fmt, inputs, cwd):
    result = subprocess.run(command(program) + ["--format", fmt, "-"], input="\n".join(inputs) + "\n", capture_output=True,
                            text=True, cwd=cwd, timeout=60)
    check(result.returncode == 0 and result.stderr == "", f"{program} --format {fmt}: {result.returncode} {result.stderr!r}")
    return result.stdout


def main():
    programs = [os.path.abspath(p) for p in sys.argv[1:4]]
    with tempfile.TemporaryDirectory() as cwd:
        for index, program in enumerate(programs):
            inputs = INPUTS[index]
            rows = list(csv.reader(io.StringIO(run(program, "csv", inputs, cwd), newline="")))
            check(rows[0] == FIELDS, f"{program}: csv header {rows[0]}")
            by_csv = [dict(zip(rows[0], row)) for row in rows[1:]]
            check(len(by_csv) == len(inputs) and all(len(row) == len(FIELDS) for row in rows[1:]),
                  f"{program}: csv rows {rows[1:]}")

            by_json = []
            for line in run(program, "json", inputs, cwd).splitlines():
                pairs = json.loads(line, object_pairs_hook=list, parse_float=str, parse_int=str)
                check([key for key, _ in pairs] == FIELDS, f"{program}: json keys {pairs}")
                by_json.append(dict(pairs))
            # The JSON numbers are numbers, the strings strings; the text is the CSV's.
            for line in run(program, "json", inputs, cwd).splitlines():
                obj = json.loads(line)
                for key in FIELDS:
                    expected = str if key in STRINGS else int if key in INTEGERS else (int, float)
                    check(isinstance(obj[key], expected), f"{program}: json {key} = {obj[key]!r}")
            check(by_json == by_csv, f"{program}: json {by_json} != csv {by_csv}")

            by_text = []
            for block in run(program, "text", inputs, cwd).split("\n\n"):
                fields = {}
                for line in block.strip("\n").split("\n"):
                    check(len(line) > 17 and line[16] == " " and line[:17].rstrip().endswith(":"),
                          f"{program}: text line {line!r}")
                    fields[line[:17].rstrip()[:-1]] = line[17:]
                check(list(fields) == FIELDS, f"{program}: text labels {list(fields)}")
                by_text.append(fields)
            check(by_text == by_csv, f"{program}: text {by_text} != csv {by_csv}")
            check([row["input"] for row in by_csv] == inputs, f"{program}: inputs {by_csv}")

    for failure in failures:
        print("FAILED:", failure)
    print(f"{0 if failures else 1} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
