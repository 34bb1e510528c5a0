#!/usr/bin/env python3
"""--column end to end: the programs convert the time column of real CSV, TSV and blank-separated
files, and every output is the input with exactly the added cells put in (after the column, or in
its place), byte for byte; the UTC of each added cell comes from ERFA (python3-erfa), the TAI-UTC
history, not from the programs. Also bad cells, short rows, headers, a row longer than the buffer,
refused options and a failed write; and, with --precision and --epoch, the added cells against the
exact reference of precision_test.py and byte for byte against the same inputs converted one a line.

Usage: table_columns_test.py PROGRAM_DIR"""
import os
import random
import subprocess
import sys
import tempfile
import warnings
from datetime import datetime, timedelta, timezone

import erfa

import precision_test as exact
from program_command import command

warnings.filterwarnings("ignore", category=erfa.ErfaWarning)

BIN = os.path.abspath(sys.argv[1])
failures = []
GPS_EPOCH = erfa.cal2jd(1980, 1, 6)  # (2400000.5, MJD) of 1980-01-06 0h UTC = 0h TAI - 19 s


def check(condition, what):
    if not condition:
        failures.append(what)


def run(program, args, data=None, cwd=None, stdout=subprocess.PIPE):
    r = subprocess.run(command(os.path.join(BIN, program)) + args, input=data, stdout=stdout, stderr=subprocess.PIPE,
                       cwd=cwd, timeout=120)
    return r.returncode, r.stdout, r.stderr.decode()


def utc_of_gps_ms(gps_ms):
    """ISO 8601 UTC, to the millisecond, of continuous GPS milliseconds, through ERFA's TAI-UTC."""
    # TAI = GPS + 19 s; the two-part TAI Julian date, then UTC with 23:59:60 inside an inserted second.
    days, ms = divmod(gps_ms + 19_000, 86_400_000)
    t1, t2 = erfa.taiutc(GPS_EPOCH[0], GPS_EPOCH[1] + days + ms / 86_400_000)
    y, m, d, f = erfa.d2dtf("UTC", 3, t1, t2)
    return "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ" % (y, m, d, f[0], f[1], f[2], f[3])


def utc_of_unix_ms(unix_ms):
    """ISO 8601 UTC of POSIX milliseconds, by Python's own calendar (a POSIX count names no inserted second)."""
    t = datetime(1970, 1, 1, tzinfo=timezone.utc) + timedelta(milliseconds=unix_ms)
    return t.strftime("%Y-%m-%dT%H:%M:%S.") + "%03dZ" % (unix_ms % 1000)


def gps_ms_of_unix_ms(unix_ms):
    """Continuous GPS milliseconds of POSIX milliseconds, through ERFA's UTC to TAI."""
    t = datetime(1970, 1, 1, tzinfo=timezone.utc) + timedelta(milliseconds=unix_ms)
    tai = erfa.utctai(*erfa.dtf2d("UTC", t.year, t.month, t.day, t.hour, t.minute, t.second + (unix_ms % 1000) / 1000))
    return round(((tai[0] - GPS_EPOCH[0]) + (tai[1] - GPS_EPOCH[1])) * 86_400_000) - 19_000


def quoted(text):
    return '"' + text.replace('"', '""') + '"'


def random_cell(rng):
    """A cell as a CSV writer would write it: plain, or quoted with commas, quotes and line breaks inside."""
    kind = rng.randrange(5)
    if kind == 0:
        return quoted(rng.choice(["a,b", 'say "hi"', "two\nlines", "crlf\r\ninside", "", " padded "]))
    if kind == 1:
        return ""
    return "%.3f" % rng.uniform(-1000, 1000)


def gps_cases(rng, count):
    """GPS milliseconds: random ones, and each side of inserted seconds (1981 to 2016)."""
    cases = [rng.randrange(0, 1_600_000_000_000) for _ in range(count)]
    for year, month in [(1981, 7), (1990, 1), (2012, 7), (2017, 1)]:
        t = erfa.dtf2d("UTC", year, month, 1, 0, 0, 0.0)
        tai = erfa.utctai(*t)
        ms = round(((tai[0] - GPS_EPOCH[0]) + (tai[1] - GPS_EPOCH[1])) * 86_400_000) - 19_000
        cases += [ms - 1500, ms - 1000, ms - 500, ms - 1, ms, ms + 1]
    return cases


def gps_text(ms):
    return "%d.%03d" % divmod(ms, 1000)


def test_quoted_csv():
    """A CSV with every kind of quoting, CRLF, a byte-order mark, comments and blank lines and a last
    row without a line feed: the added cells, and nothing else, go in, by number and by name."""
    rng = random.Random(4180)
    cases = gps_cases(rng, 600)
    line_end = "\r\n"
    head = ["id", quoted('gps "s"'), "note", "alt"]
    rows_in, rows_out = ["\ufeff" + ",".join(head) + ",x" + line_end], []
    rows_out.append("\ufeff" + ",".join(head[:2] + ["utc"] + head[2:]) + ",x" + line_end)
    for i, ms in enumerate(cases):
        if i % 97 == 5:
            rows_in.append("# a comment, kept" + line_end)
            rows_out.append(rows_in[-1])
        if i % 89 == 7:
            rows_in.append("  " + line_end)
            rows_out.append(rows_in[-1])
        cells = [str(i), quoted(gps_text(ms)) if i % 3 == 0 else gps_text(ms), random_cell(rng), random_cell(rng),
                 random_cell(rng)]
        end = "" if i + 1 == len(cases) else line_end
        rows_in.append(",".join(cells) + end)
        rows_out.append(",".join(cells[:2] + [utc_of_gps_ms(ms)] + cells[2:]) + end)
    data, expected = "".join(rows_in).encode(), "".join(rows_out).encode()
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "log.csv")
        with open(path, "wb") as f:
            f.write(data)
        for args in (["--column", "2", "--from", "gps", path], ["--column", 'gps "s"', "--from", "gps", path],
                     ["--from", "gps", "--column=2", "--file", path]):
            status, out, err = run("timeconv", args, cwd=d)
            check(status == 0 and err == "", f"quoted CSV {args}: {status} {err!r}")
            check(out == expected, f"quoted CSV {args}: the output is not the input with its utc cells" +
                  first_difference(out, expected))
        # The same table on standard input, through a pipe that hands it over in pieces.
        status, out, err = run("timeconv", ["--column", "2", "--from", "gps", "-"], data=data, cwd=d)
        check(status == 0 and out == expected, f"quoted CSV from standard input: {status} {err!r}")


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return f" (first difference at byte {i}: {a[max(0, i - 40):i + 40]!r} / {b[max(0, i - 40):i + 40]!r})"
    return f" (lengths {len(a)} and {len(b)})" if len(a) != len(b) else ""


def test_receiver_log():
    """A receiver's blank-separated log: the week and the seconds from two columns, the runs of
    blanks, the leading and trailing blanks kept; Galileo weeks with --from gal."""
    rng = random.Random(1024)
    lines_in = ["# GPS receiver log\n", "   week       tow     sats\n"]
    lines_out = [lines_in[0], "   week       tow utc     sats\n"]
    gal_in, gal_out = [lines_in[0]], [lines_in[0]]
    for i, ms in enumerate(gps_cases(rng, 200)):
        week, rest = divmod(ms, 604_800_000)
        pad = " " * rng.randrange(1, 4)
        cells = ["%7d" % week, "%12s" % gps_text(rest), "%4d" % rng.randrange(4, 30)]
        lines_in.append(pad + "  ".join(cells) + " " * (i % 2) + "\n")
        lines_out.append(pad + "  ".join(cells[:2]) + " " + utc_of_gps_ms(ms) + "  " + cells[2] + " " * (i % 2) + "\n")
        if week >= 1024:
            gal = "%d\t%s\t%s\n" % (week - 1024, gps_text(rest), cells[2].strip())
            gal_in.append(gal)
            gal_out.append("%d\t%s\t%s\t%d\t%s\n" % (week - 1024, gps_text(rest), utc_of_gps_ms(ms), week, cells[2].strip()))
    data, expected = "".join(lines_in).encode(), "".join(lines_out).encode()
    for program, args in (("weekconv", ["--column", "1,2"]), ("timeconv", ["--from", "gps-week", "--column", "week,tow"]),
                          ("weekconv", ["--column", "1,2", "--delimiter", "blank", "--header"])):
        status, out, err = run(program, args + ["-"], data=data)
        check(status == 0 and err == "", f"receiver log {program} {args}: {status} {err!r}")
        check(out == expected, f"receiver log {program} {args}" + first_difference(out, expected))
    # Tabs, no header: Galileo week and seconds, the utc and GPS week after the seconds.
    status, out, err = run("timeconv", ["--from", "gal", "--column", "1,2", "--fields", "utc,gps_week", "-"],
                           data="".join(gal_in).encode())
    check(status == 0 and out == "".join(gal_out).encode(), f"Galileo TSV: {status} {err!r}" +
          first_difference(out, "".join(gal_out).encode()))


def test_tsv_replace():
    """A TSV stamped in POSIX seconds, the column replaced by utc and gps_week, named in the header;
    the name utc is taken, so the added one is utc_1 (utc_2 when that is taken too)."""
    rng = random.Random(1970)
    stamps = [rng.randrange(0, 2_000_000_000_000) for _ in range(300)]
    head_in, head_out = "t\tutc\tv\n", "utc_1\tgps_week\tutc\tv\n"
    rows_in, expected = [head_in], [head_out]
    for ms in stamps:
        rows_in.append("%d.%03d\tx\t%d\n" % (ms // 1000, ms % 1000, ms % 7))
        expected.append("%s\t%d\tx\t%d\n" % (utc_of_unix_ms(ms), gps_ms_of_unix_ms(ms) // 604_800_000, ms % 7))
    status, out, err = run("timeconv", ["--from", "unix", "--column", "t", "--replace", "--fields", "utc,gps_week", "-"],
                           data="".join(rows_in).encode())
    check(status == 0 and err == "", f"TSV --replace: {status} {err!r}")
    check(out == "".join(expected).encode(), "TSV --replace" + first_difference(out, "".join(expected).encode()))
    status, out, err = run("timeconv", ["--from", "unix", "--column", "1", "--replace", "-"],
                           data=b"t,utc,utc_1\n0,a,b\n")
    check(out == b"utc_2,utc,utc_1\n1970-01-01T00:00:00.000Z,a,b\n", f"utc_2: {out!r}")


# (arguments, input, status, output, standard error) of a run of timeconv, or of PROGRAM:ARGS.
CASES = [
    # The example of the documentation.
    (["--column", "gps", "--from", "gps"], "id,gps,alt\n1,1482046218,12.5\n", 0,
     "id,gps,utc,alt\n1,1482046218,2026-12-23T07:30:00.000Z,12.5\n", ""),
    # Headers: recognised, forced, refused; a data row first; a first row of numbers that does not convert.
    (["--column", "2", "--from", "gps"], "1,1482046218\n2,1482046219\n", 0,
     "1,1482046218,2026-12-23T07:30:00.000Z\n2,1482046219,2026-12-23T07:30:01.000Z\n", ""),
    (["--column", "2", "--from", "gps", "--header"], "1,1482046218\n2,1482046219\n", 0,
     "1,1482046218,utc\n2,1482046219,2026-12-23T07:30:01.000Z\n", ""),
    (["--column", "2", "--from", "gps"], "1,1e400\n2,1482046219\n", 2,
     "1,1e400,\n2,1482046219,2026-12-23T07:30:01.000Z\n",
     'timeconv: line 1: column 2: "1e400" is outside the supported range, Julian dates 4 to 536800000\n'),
    (["--column", "2", "--no-header"], "id,t\n1,@0\n", 2, "id,t,\n1,@0,1970-01-01T00:00:00.000Z\n",
     'timeconv: line 1: column 2: "t" fits no notation of the inputs\n'),
    # Bad cells and short rows: a message each, the rows still written, empty cells or the text kept.
    (["--column", "2", "--from", "gps"], "id,gps,alt\n1,x,2\n3\n\n4,5,6,7\n", 2,
     "id,gps,utc,alt\n1,x,,2\n3\n\n4,5,1980-01-06T00:00:05.000Z,6,7\n",
     'timeconv: line 2: column 2: "x" has no number where the seconds should be\n'
     "timeconv: line 3: has 1 column, too few for column 2\n"),
    (["--column", "gps", "--from", "gps", "--replace"], "id,gps\n1,x\n2,5\n", 2, "id,utc\n1,x\n2,1980-01-06T00:00:05.000Z\n",
     'timeconv: line 2: column gps: "x" has no number where the seconds should be\n'),
    (["--column", "2,3", "--from", "gps-week"], "a b c\n1 2\n", 2, "a b c utc\n1 2\n",
     "timeconv: line 2: has 2 columns, too few for columns 2,3\n"),
    (["--column", "1", "--from", "gps"], "t v\nx 1\n5 2", 2, "t utc v\nx - 1\n5 1980-01-06T00:00:05.000Z 2",
     'timeconv: line 2: column 1: "x" has no number where the seconds should be\n'),
    (["--column", "t", "--from", "gps"], "a,b\n1,2\n", 2, "a,b\n1,2\n",
     'timeconv: line 1: no column "t" in the header; the table is written as it is\n'),
    (["--column", "2", "--from", "gps"], 'a,"b\n1,2\n', 2, 'a,"b\n1,2\n',
     "timeconv: line 1: has a quoted cell without its closing quote: written as it is\n"),
    # Two columns replaced, apart; the fields quoted where the delimiter needs it; the input field.
    (["--column", "3,1", "--from", "gps-week", "--replace", "--fields", "utc,input"], "s,x,w,y\n1,a,2450,b\n", 0,
     "x,utc,input,y\na,2026-12-19T23:59:43.000Z,2450/1,b\n", ""),
    (["--column", "1", "--from", "unix", "--delimiter", ":", "--fields", "utc,unix"], "0:a\n", 0,
     '0:"1970-01-01T00:00:00.000Z":0.000:a\n', ""),
    (["--column", "1", "--fields", "input,gps_week"], '"2026-12-23 07:30:00",x\n', 0,
     '"2026-12-23 07:30:00",2026-12-23 07:30:00,2450,x\n', ""),
    # A comment line ends at its line feed, whatever quotes it holds, the delimiter given or not.
    (["--column", "2", "--from", "gps"], '#,"a comment\nid,gps\n1,5\n', 0,
     '#,"a comment\nid,gps,utc\n1,5,1980-01-06T00:00:05.000Z\n', ""),
    (["--column", "2", "--from", "gps", "--delimiter", ","], '  #,"a comment\r\n\r\nid,gps\n1,5\n', 0,
     '  #,"a comment\r\n\r\nid,gps,utc\n1,5,1980-01-06T00:00:05.000Z\n', ""),
    # After the last column: before the carriage return of a CRLF line end.
    (["--column", "2", "--from", "gps"], "a,t\r\n1,5\r\n2,6", 0,
     "a,t,utc\r\n1,5,1980-01-06T00:00:05.000Z\r\n2,6,1980-01-06T00:00:06.000Z", ""),
    # Each source a table of its own: its own header and dialect.
    (["--column", "1", "--from", "gps", "-", "--file", "/dev/null"], "t\tv\n0\t1\n", 0,
     "t\tutc\tv\n0\t1980-01-06T00:00:00.000Z\t1\n", ""),
    # weekconv, dateconv and doyconv read their own notation.
    (["weekconv:", "--column", "1,2"], "2450,286218\n", 0, "2450,286218,2026-12-23T07:30:00.000Z\n", ""),
    (["dateconv:", "--column", "1", "--fields", "gps_week,gps_seconds"], "2026/12/23 07:30:00,x\n", 0,
     "2026/12/23 07:30:00,2450,286218.000,x\n", ""),
    (["doyconv:", "--column", "2", "--delimiter", ","], "x,2026:357:07:30:00\n", 0,
     "x,2026:357:07:30:00,2026-12-23T07:30:00.000Z\n", ""),
    # Refused options.
    (["--column", "0"], "", 2, "", 'timeconv: --column "0": not a column number from 1 or a name, or two of them as W,S (see timeconv --help)\n'),
    (["--column", "1,1", "--from", "gps-week"], "", 2, "",
     'timeconv: --column "1,1": not a column number from 1 or a name, or two of them as W,S (see timeconv --help)\n'),
    (["--column", "1,2", "--from", "gps"], "", 2, "",
     "timeconv: --column W,S needs weeks and seconds: --from gps-week, gal or bds (see timeconv --help)\n"),
    (["--column", "t", "--no-header"], "", 2, "", "timeconv: --no-header: a column named needs the header (see timeconv --help)\n"),
    (["--column", "1", "--format", "csv"], "", 2, "",
     "timeconv: --format does not go with --column: the output is the table (see timeconv --help)\n"),
    (["--replace", "@0"], "", 2, "",
     "timeconv: --delimiter, --header, --no-header and --replace need --column (see timeconv --help)\n"),
    (["--column", "1", "--delimiter", "ab"], "", 2, "",
     'timeconv: --delimiter "ab": not ",", tab, blank or one other character (see timeconv --help)\n'),
]


def test_cases():
    for args, data, status, out, err in CASES:
        program = "timeconv"
        if args[0].endswith(":"):
            program, args = args[0][:-1], args[1:]
        got_status, got_out, got_err = run(program, args, data=data.encode())
        check((got_status, got_out.decode(), got_err) == (status, out, err),
              f"{program} {args} on {data!r}: {got_status} {got_out.decode()!r} {got_err!r}, expected {status} {out!r} {err!r}")


def test_long_row_and_failed_write():
    """A row longer than the buffer (1 MiB) goes out as it is, with a message; the rows after it are
    converted. A failed write is status 3."""
    long_row = "1," + "y" * (3 << 20) + "\n"
    data = ("t,v\n0,a\n" + long_row + "2,b\n").encode()
    status, out, err = run("timeconv", ["--column", "1", "--from", "gps", "-"], data=data)
    expected = ("t,utc,v\n0,1980-01-06T00:00:00.000Z,a\n" + long_row + "2,1980-01-06T00:00:02.000Z,b\n").encode()
    check(status == 2 and out == expected, f"a long row: {status}" + first_difference(out, expected))
    check(err == "timeconv: line 3: is longer than 1048576 bytes: written as it is, without its added cells\n",
          f"a long row: {err!r}")
    # The limit: a row of 1 MiB converts, one byte more does not.
    for length, status_expected in ((1 << 20, 0), ((1 << 20) + 1, 2)):
        row = "0," + "z" * (length - 2)
        status, out, err = run("timeconv", ["--column", "1", "--from", "gps", "--no-header", "-"], data=(row + "\n").encode())
        converted = ("0,1980-01-06T00:00:00.000Z," + row[2:] + "\n").encode()
        check(status == status_expected and out == (converted if status_expected == 0 else (row + "\n").encode()),
              f"a row of {length} bytes: {status} {err!r}")
    with open("/dev/full", "wb") as full:
        status, _, err = run("timeconv", ["--column", "1", "--from", "gps", "-"], data=b"0\n" * 100000, stdout=full)
    check(status == 3 and err.startswith("timeconv: ") and err.count("\n") == 1, f"/dev/full: {status} {err!r}")


def batch(options, inputs):
    """The CSV rows (no header) of timeconv OPTIONS --format csv on the inputs, one a line, and its messages."""
    status, out, err = run("timeconv", options + ["--format", "csv", "-"], data="".join(i + "\n" for i in inputs).encode())
    return out.decode().split("\n")[1:-1], err


def spliced(options, cells, fields):
    """A CSV table id,t,note of the cells (some quoted), and the table that --column t must make of it:
    each row with the batch's CSV row for its cell put in after the cell, every byte of the batch's, or
    empty cells where the batch refuses the cell; and the messages that the table must give."""
    rows, err = batch(options + ["--fields", fields], [c for c in cells if c])
    table, expected = ["id,t,note\r\n"], ["id,t,%s,note\r\n" % fields]
    got = iter(rows)
    refused = {m.split('"')[1]: m.split('" ', 1)[1] for m in err.splitlines()}
    messages = []
    for i, cell in enumerate(cells):
        text = quoted(cell) if i % 2 else cell
        table.append("%d,%s,n%d\r\n" % (i, text, i))
        if cell in refused or not cell:
            expected.append("%d,%s%s,n%d\r\n" % (i, text, "," * len(fields.split(",")), i))
            messages.append('timeconv: line %d: column t: "%s" %s\n' % (i + 2, cell, refused.get(cell, "is empty")))
        else:
            expected.append("%d,%s,%s,n%d\r\n" % (i, text, next(got), i))
    return "".join(table).encode(), "".join(expected).encode(), "".join(messages)


# Cells of a table in each notation, by prefix or form: inside the inserted second of 2016 (to its last
# nanosecond, and a tie rounded to even out of it), the drift era, more digits than P.
EXACT_CELLS = [("gps", "gps:1167264017.123456789"), ("utc", "2016-12-31T23:59:60.999999999Z"),
               ("utc", "2016-12-31T23:59:60.9999999995Z"), ("gps-week", "1930/17.1234567895"),
               ("unix", "unix:1483228799.999999999"), ("jd", "jd:2457754.500001428898"),
               ("mjd", "mjd:57754.0000014288980"), ("tai", "tai:2017-01-01T00:00:36.5"),
               ("doy", "2016:366:23:59:60.25"), ("utc", "1965-06-15T12:00:00.123456789Z"),
               ("gal", "gal:906/17.000000001"), ("bds", "bds:574/3.5")]
# Refused at every precision, each for its own reason (met: without --epoch among them).
REFUSED_CELLS = ["2026-12-31T23:59:60.5Z", "gps:1e400", "2450/28621B", "met:1", "x", ""]
EXACT_FIELDS = "input,gps_week,gps_seconds,utc,jd,mjd,gmt,shuttle_seconds,unix,tai,gps_minus_utc,gal_seconds," \
    "bds_week,bds_seconds,gps_time,tt,tt_jd"


def test_precision():
    """--column with --precision P: each cell read as an input is at P, each added cell what the batch
    writes for it (P = 9, 0, and without the option the millisecond path), its value the exact
    reference's; refused cells refused with the batch's reason."""
    cells = [c for _, c in EXACT_CELLS] + REFUSED_CELLS
    for options in (["--precision", "9"], ["--precision=0"], []):
        table, expected, messages = spliced(options, cells, EXACT_FIELDS)
        status, out, err = run("timeconv", options + ["--fields", EXACT_FIELDS, "--column", "t", "-"], data=table)
        check(status == 2 and err == messages, f"--column {options}: {status} {err!r}, expected {messages!r}")
        check(out == expected, f"--column {options}" + first_difference(out, expected))
        if not options:
            continue
        p = int(options[-1][-1])
        rows = out.decode().split("\r\n")[1:]
        for (notation, cell), row in zip(EXACT_CELLS, rows):
            bare = cell.split(":", 1)[1] if notation not in ("utc", "doy", "gps-week") else cell
            want = exact.expected(notation, bare, p)
            got = dict(zip(EXACT_FIELDS.split(","), row.split(",")[2:]))
            for name in ("gps_week", "gps_seconds", "utc", "jd", "mjd", "gmt", "unix", "tai", "bds_seconds", "gps_time"):
                check(got[name] == want[name], f"--column P={p} {cell}: {name} {got[name]} != {want[name]}")


def test_epoch():
    """--column with --epoch: elapsed and met: as the batch has them, with --precision and without;
    elapsed across the inserted second against the exact reference."""
    epoch = "2016-12-31T23:59:59Z"
    cells = ["2017-01-01T00:00:00.000000001Z", "met:1.5", "met:-0.0000000005", "met:86400.25", "met:x"]
    after = exact.instant("utc", cells[0], 9)[2] - exact.instant("utc", epoch, 9)[2]
    for options, elapsed in ((["--precision", "9"], exact.fixed(after, 9)), ([], exact.fixed(after, 3))):
        options = ["--epoch", epoch] + options
        table, expected, messages = spliced(options, cells, "utc,elapsed,tt")
        status, out, err = run("timeconv", options + ["--fields", "utc,elapsed,tt", "--column", "t", "-"], data=table)
        check(status == 2 and err == messages, f"--column {options}: {status} {err!r}, expected {messages!r}")
        check(out == expected, f"--column {options}" + first_difference(out, expected))
        check(out.split(b"\r\n")[1].split(b",")[3].decode() == elapsed, f"--column {options}: elapsed {out!r}")


for test in (test_quoted_csv, test_receiver_log, test_tsv_replace, test_cases, test_long_row_and_failed_write,
             test_precision, test_epoch):
    test()
for f in failures:
    print("FAILED:", f[:2000])
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
