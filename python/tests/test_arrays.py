"""Scalars, arrays and broadcasting; the input types that are accepted; the fields asked for."""
import numpy as np
import pytest

import timeconv


def test_scalar_is_a_0d_record_that_prints_its_text():
    r = timeconv.from_gps(2450, 286218.0)
    assert r.shape == () and r.dtype.names == timeconv.FIELDS[1:]
    assert str(r["utc"]) == "2026-12-23T07:30:00.000Z"
    assert r["gps_week"] == 2450 and r["gps_week"].dtype == np.int64
    assert r["jd"] == 2461397.8125 and r["unix"] == 1798011000.0 and r["gps_minus_utc"] == 18.0


def test_broadcasting_gives_the_elementwise_results():
    weeks = np.array([[1930], [2450]], dtype=np.int32)
    seconds = np.array([17.5, 286218.0, 0.25], dtype=np.float32)
    r = timeconv.from_gps(weeks, seconds)
    assert r.shape == (2, 3)
    for i in range(2):
        for j in range(3):
            one = timeconv.from_gps(int(weeks[i, 0]), float(seconds[j]))
            assert r[i, j] == one[()]
    assert r["utc"][0, 0] == "2016-12-31T23:59:60.500Z"
    # Lists, tuples and numpy scalars of other widths read as the same values.
    assert (timeconv.from_gps([1930, 2450], (17.5, 286218)) == r[:, :2].diagonal()).all()
    assert timeconv.from_gps(np.uint16(2450), np.float16(0.5))["gps_seconds"] == 0.5
    assert timeconv.from_utc([2016, 2026], 12, [31, 23], 23, 59, [60.5, 0])["gps_week"].tolist() == [1930, 2450]
    empty = timeconv.from_gps(np.zeros((0, 4), dtype=int), 0.0)
    assert empty.shape == (0, 4)


def test_fields_selects_and_orders():
    r = timeconv.from_doy(2016, 366, 23, 59, 60.25, fields=["tai", "gps_week"])
    assert r.dtype.names == ("tai", "gps_week")
    assert str(r["tai"]) == "2017-01-01T00:00:36.250" and r["gps_week"] == 1930
    assert timeconv.from_unix(0, fields="utc,gmt").dtype.names == ("utc", "gmt")
    assert timeconv.parse(["2450/1"], "gps-week", fields=["input"])["input"][0] == "2450/1"


def test_long_texts_widen_their_field():
    r = timeconv.from_utc([2026, 123456, -12], 1, 1)
    assert r["utc"].tolist() == ["2026-01-01T00:00:00.000Z", "+123456-01-01T00:00:00.000Z",
                                 "-0012-01-01T00:00:00.000Z"]


def test_parse_takes_str_bytes_and_drops_blanks():
    texts = np.array([" 2026-12-23T07:30:00Z\t", "2026/12/23 07:30:00"])
    r = timeconv.parse(texts)
    assert r["input"].tolist() == ["2026-12-23T07:30:00Z", "2026/12/23 07:30:00"]
    assert (r["gps_seconds"] == 286218.0).all()
    assert timeconv.parse(texts.astype("S"))["gps_week"].tolist() == [2450, 2450]
    assert timeconv.parse(np.array([["2450/0"]], dtype=object), "gps-week").shape == (1, 1)
    assert timeconv.parse("now").shape == ()
    # Other byte orders and strides read as the same values.
    swapped = timeconv.parse(texts.astype(">U22"))
    assert (swapped == r).all()
    strided = timeconv.from_gps(np.arange(2448, 2452, dtype=">i4")[::2], np.array([0.5, 1.5], dtype=">f8"))
    assert strided["gps_week"].tolist() == [2448, 2450] and strided["gps_seconds"].tolist() == [0.5, 1.5]


def test_str_arrays_read_as_the_same_texts_in_objects():
    """numpy's str is read where it lies, the common UTC form straight from its units: the same
    records and the same refusals as the same texts in an object array, read from their UTF-8."""
    texts = [
        "2026-12-23T07:30:00", "2026-12-23T07:30:00.1Z", "2026-12-23t07:30:00.25z", "1965-05-17T07:31:12.345",
        "1961-01-01T00:00:00.001", "1971-12-31T23:59:58.999", "1972-01-01T00:00:00", "2016-12-31T23:59:58.999",
        "2016-12-31T23:59:59", "2016-12-31T23:59:60.5", "2015-12-31T23:59:60", "2024-02-29T12:00:00",
        "2023-02-29T12:00:00", "2026-00-10T00:00:00", "2026-13-10T00:00:00", "2026-12-00T00:00:00",
        "2026-12-32T00:00:00", "2026-12-23T24:00:00", "2026-12-23T23:60:00", "2026-12-23T07:30:61",
        "2026-12-23T07:30:00.1234", "2026-12-23T07:30:00.1234567890123", "2026-12-23T07:30:00.12345678901234",
        "2026-12-23T07:30:00.", "2026-12-23T07:30:00ZZ", "2026-12-23T07:30:00x", "2026-12-23T07:30",
        "2026-12-23 07:30:00", " 2026-12-23T07:30:00", "2026-12-23T07:30:0\uff10", "\u0662026-12-23T07:30:00",
        "2026-12-23T07:30:00\x00Z", "2026-12-23T07:30:00\U0001F600", "0000-01-01T00:00:00", "9999-12-31T23:59:58",
    ]
    wide, objects = np.array(texts), np.array(texts, dtype=object)
    for fields in (["gps_week", "gps_seconds"], ["utc", "tai", "jd"], ["gps_time_ns", "datetime64"]):
        for carry in (False, True):
            a = timeconv.parse(wide, "utc", fields=fields, carry=carry, errors="coerce")
            b = timeconv.parse(objects, "utc", fields=fields, carry=carry, errors="coerce")
            assert a.tobytes() == b.tobytes(), (fields, carry)
    assert 0 < np.count_nonzero(a["valid"]) < len(texts)
    for text in texts:
        outcomes = []
        for given in (np.array([text]), np.array([text], dtype=object)):
            try:
                outcomes.append(timeconv.parse(given, "utc", fields=["gps_seconds"]).tobytes())
            except ValueError as e:
                outcomes.append(str(e))
        assert outcomes[0] == outcomes[1], text


def test_fixed_width_texts_end_at_their_last_character_not_nul():
    """numpy pads a str or bytes item with NULs after its text, and a NUL before another character
    is the text's own, refused. At every width and wherever in the item a text ends, before, on and
    after each group of 4 characters or 16 bytes, the records and refusals are those of the same
    texts (as numpy gives them back) in an object array."""
    plain = "2026-12-23T07:30:00.125Z"
    texts = [plain[:k] for k in range(16, 25)] + [
        "", "\x00Z", plain[:19] + "\x00" + plain[20:], plain[:19] + "\x00" * 9 + "Z", "\x00" * 5 + plain[:19],
        plain[:22] + "\x00" + "5", "1972-06-30T23:59:60.5",
    ]
    for width in range(1, 42):
        for kind in ("U", "S"):
            items = np.array([t.encode() if kind == "S" else t for t in texts], dtype=f"{kind}{width}")
            objects = np.array(items.tolist(), dtype=object)
            for fields in (["gps_week", "gps_seconds"], ["gps_seconds", "utc"]):
                a = timeconv.parse(items, "utc", fields=fields, errors="coerce")
                b = timeconv.parse(objects, "utc", fields=fields, errors="coerce")
                assert a.tobytes() == b.tobytes(), (width, kind, fields)
    valid = dict(zip(texts, a["valid"].tolist()))  # the widest items: every text whole
    assert valid[plain] and valid[plain[:19]] and valid[texts[-1]]
    assert not any(valid[t] for t in texts if "\x00" in t or not t)


def test_now_is_the_clock():
    before = timeconv.from_unix(__import__("time").time(), fields=["unix"])["unix"]
    now = timeconv.now()
    assert now.shape == () and now["gps_week"] >= 2450 and 0 <= now["unix"] - before < 60


def test_every_byte_of_every_record_is_written():
    """The records are not zeroed before the module writes them: memory just freed, full of other
    bytes, comes back as the result, and no byte of it may show through: after each text only NULs,
    and the other fields as the same conversion gives them into fresh memory."""
    texts = np.array(["2026-12-23T07:30:00Z", "2450/0,5", "1930/17.5", "x" * 300, "2016-12-31T23:59:60.5Z"] * 40)
    fields = ["input", *timeconv.FIELDS[1:], "datetime64"]
    expected = timeconv.parse(texts, fields=fields, errors="coerce")
    for _ in range(3):
        dirty = np.full(expected.nbytes, 0xAB, dtype=np.uint8)
        del dirty
        r = timeconv.parse(texts, fields=fields, errors="coerce")
        assert str(r.tolist()) == str(expected.tolist())
        for name in r.dtype.names:
            if r.dtype[name].kind == "U":
                units = np.ascontiguousarray(r[name]).view(np.uint32).reshape(len(r), -1)
                after_end = np.cumsum(units == 0, axis=1) > 0
                assert not units[after_end].any(), name


def test_a_field_alone_is_what_it_is_among_every_field():
    """A conversion works out only what the fields asked for read: each field alone, and GPS week
    and seconds together, give what they give among every field, across an inserted second, in the
    drift era and at the ends of the range."""
    texts = np.array(["2016-12-31T23:59:60.5Z", "1930/17.5", "2017-01-01T00:00:00.000", "1965-09-01T00:00:00.05Z",
                      "1961:212:00:00:00", "tai:2017-01-01T00:00:36.5", "gps:-315964809", "jd:4.5", "mjd:41317",
                      "unix:16934223897600", "bds:0/0", "gal:0/0.25", "@0", "x"])
    names = [*timeconv.FIELDS[1:], *timeconv.CHOSEN_FIELDS, "datetime64"]
    every = timeconv.parse(texts, fields=names, errors="coerce", epoch="2016-12-31T23:59:59Z")
    for chosen in [[name] for name in names] + [["gps_week", "gps_seconds"]]:
        alone = timeconv.parse(texts, fields=chosen, errors="coerce", epoch="2016-12-31T23:59:59Z")
        valid = every["valid"]  # some fields refuse more (datetime64 an inserted second)
        assert alone["valid"][valid].all(), chosen
        for name in chosen:
            assert str(alone[name][valid].tolist()) == str(every[name][valid].tolist()), name
