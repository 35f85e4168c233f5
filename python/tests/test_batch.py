"""format_many in batches: the texts of one call each, the inputs it reads in place, converts
or refuses, and values pulled while other formatting goes on."""
import array
import datetime
import math
import queue
import random
import threading

import pytest

import qvfmt

numpy = pytest.importorskip("numpy")

CODES = ["General", "#,##0.00;[Red](#,##0.00)", "0.00E+00", "# ?/?", "0%;-0%;\"zero\";@",
         "[<=-10]\"low \"0;[>100][Blue]#,##0,\"k\";0.0", "yyyy-mm-dd hh:mm:ss", "[h]:mm",
         "#,##0,,\"M\"", "$#,##0.00_);($#,##0.00)", "\"Note: \"@"]


def sample_values(rng, n):
    values = [0.0, -0.0, 1e308, -1e308, 5e-324, 1e-300, 0.5, 2958465.99999, 99999.995]
    while len(values) < n:
        exponent = rng.choice([-12, -3, 0, 2, 5, 9, 15, 22])
        values.append(rng.uniform(-1, 1) * 10.0 ** exponent)
    return values


@pytest.mark.parametrize("locale", ["en-US", "de-DE"])
def test_batches_give_the_texts_of_one_call_each(locale):
    rng = random.Random(24)
    values = sample_values(rng, 400)
    for code in CODES:
        f = qvfmt.Format(code, locale=locale)
        assert f.format_many(values) == [f.format(v) for v in values], code
        assert f.format_many(array.array("d", values)) == f.format_many(values), code


def test_settings_bytes_show_the_characters_they_stand_for(qvfmt_tool):
    # The de-DE currency text is the Windows-1252 byte 0x80, the euro sign.
    german = qvfmt.Format("[CUR]#,##0.00", locale="de-DE")
    assert german.format(5) == "€5,00" == german.format_many([5.0])[0]
    assert [german.format(5)] == qvfmt_tool("--locale", "de-DE", "[CUR]#,##0.00", "5")


def test_dates_and_mixed_values_in_one_batch():
    f = qvfmt.Format("yyyy-mm-dd hh:mm;@")
    values = [datetime.date(2004, 1, 5), datetime.datetime(1900, 2, 28, 23, 59),
              datetime.datetime(1900, 3, 1, 6), 38000.25, "text", 12]
    assert f.format_many(values) == [f.format(v) for v in values]
    stamps = numpy.array(["2004-01-05T13:07:09.25", "1900-01-01", "1900-03-01T00:00:01",
                          "9999-12-31T23:59:59"], dtype="datetime64[ms]")
    as_python = [s.astype(datetime.datetime) for s in stamps]
    for system in (1900, 1904):
        g = qvfmt.Format("yyyy-mm-dd hh:mm:ss", date_system=system)
        kept = [0, 3] if system == 1904 else [0, 1, 2, 3]
        assert g.format_many(stamps[kept]) == [g.format(as_python[i]) for i in kept]
    with pytest.raises(ValueError, match="1904"):
        qvfmt.Format("yyyy", date_system=1904).format_many(stamps)
    with pytest.raises(ValueError, match="NaT"):
        f.format_many(numpy.array(["NaT"], dtype="datetime64[D]"))


@pytest.mark.parametrize("bad", [math.nan, math.inf, -math.inf])
def test_a_value_that_is_not_finite_raises_as_one_call_does(bad):
    f = qvfmt.Format("0.00")
    with pytest.raises(ValueError) as one:
        f.format(bad)
    for values in ([1.0, bad], numpy.array([1.0, 2.0, bad])):
        with pytest.raises(ValueError, match="value 1" if len(values) == 2 else "value 2") as many:
            f.format_many(values)
        assert str(one.value) in str(many.value)


def test_buffers_of_doubles_integers_and_their_refusals():
    f = qvfmt.Format("0.0")
    expected = ["1.0", "-2.5", "3.0", "4.0"]
    floats = numpy.array([1, -2.5, 3, 4])
    read_only = floats.copy()
    read_only.flags.writeable = False
    pandas = pytest.importorskip("pandas")
    accepted = [floats, read_only, array.array("d", [1, -2.5, 3, 4]), memoryview(floats),
                pandas.Series(floats).to_numpy(), pandas.Series(floats),
                numpy.array([1, 0, -2.5, 0, 3, 0, 4.0])[::2],
                memoryview(numpy.array([1, 0, -2.5, 0, 3, 0, 4.0]))[::2],
                memoryview(floats.tobytes()).cast("d")]
    for values in accepted:
        assert f.format_many(values) == expected, type(values)
    assert f.format_many(numpy.array([0, 1, -2.5, 3, 0, 4])[[1, 2, 3, 5]]) == expected
    assert f.format_many(numpy.arange(4, dtype=numpy.int64)) == ["0.0", "1.0", "2.0", "3.0"]
    assert f.format_many(array.array("i", [7, -8])) == ["7.0", "-8.0"]
    for refused, named in [(numpy.array([0.1], dtype=numpy.float32), "float32"),
                           (array.array("f", [0.1]), "'f'"),
                           (numpy.zeros((2, 2)), "one-dimensional"),
                           (numpy.array([True]), "bool")]:
        with pytest.raises(TypeError, match=named):
            f.format_many(refused)
    assert isinstance(f.format_array(floats), numpy.ndarray)
    assert f.format_array(floats).tolist() == expected


def test_many_batches_and_a_long_run():
    f = qvfmt.Format("0")
    values = numpy.arange(200_000, dtype=numpy.float64)
    texts = f.format_many(values)
    assert len(texts) == 200_000 and texts[123_456] == "123456" and texts[-1] == "199999"


def test_values_are_pulled_before_the_language_is_held():
    # A generator that formats in the other locale, and a queue another thread feeds after
    # formatting in the other locale: both would wait forever on the language held by the call.
    german = qvfmt.Format("mmmm", locale="de-DE")
    english = qvfmt.Format("General")

    def generator():
        for month in range(1, 4):
            yield len(german.format(datetime.date(2004, month, 1)))

    feed = queue.Queue()

    def feeder():
        for n in range(3):
            feed.put(len(german.format(datetime.date(2004, 3, 1))) + n)
        feed.put(None)

    results = {}

    def from_queue():
        threading.Thread(target=feeder).start()
        results["queue"] = english.format_many(iter(feed.get, None))

    def from_generator():
        results["generator"] = english.format_many(generator())

    workers = [threading.Thread(target=from_generator, daemon=True),
               threading.Thread(target=from_queue, daemon=True)]
    for w in workers:
        w.start()
    for w in workers:
        w.join(timeout=20)
        assert not w.is_alive(), "format_many hung"
    assert results == {"generator": ["6", "7", "4"], "queue": ["4", "5", "6"]}


def test_threads_formatting_batches_at_once():
    values = numpy.linspace(-1e6, 1e6, 5001)
    codes = ["#,##0.00;[Red](#,##0.00)", "0.00E+00", "dddd d mmmm yyyy"]
    expected = {(c, loc): qvfmt.Format(c, locale=loc).format_many(values)
                for c in codes for loc in ("en-US", "de-DE")}
    shared = {key: qvfmt.Format(key[0], locale=key[1]) for key in expected}
    failures = []

    def work(k):
        for i in range(12):
            key = list(expected)[(k + i) % len(expected)]
            if shared[key].format_many(values) != expected[key]:
                failures.append(key)

    threads = [threading.Thread(target=work, args=(k,)) for k in range(6)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not failures
