"""The Python package against the command-line formatter, and its own promises: values of the
standard library, errors, threads."""
import datetime
import decimal
import fractions
import os
import pathlib
import re
import subprocess
import sys
import threading

import pytest

import qvfmt
from qvfmt import _library

D = decimal.Decimal
date, dt, time, td = datetime.date, datetime.datetime, datetime.time, datetime.timedelta

# code, options of qvfmt, values as qvfmt reads them, the same values as Python objects.
AGREEMENT = [
    ("#,##0.00;[Red](#,##0.00)", [], ["1234567.891", "-42.5", "0", "0.005", "-0.004"],
     [1234567.891, D("-42.5"), 0, D("0.005"), -0.004]),
    ("0.00E+00", [], ["12345.678", "-0.000123", "1e300"], [12345.678, D("-0.000123"), 1e300]),
    ("0%;-0.0%", [], ["0.125", "-0.0625"], [D("0.125"), -0.0625]),
    ("# ?/?", [], ["3.25", "-0.333", "0.75"], [3.25, D("-0.333"), fractions.Fraction(3, 4)]),
    ("# ??/??", [], ["3.14159"], [D("3.14159")]),
    ('[>=1000]#,##0"+";[<0]"neg "0;0', [], ["1500", "-7", "12"], [1500, -7, 12]),
    # Trailing commas divide by 1000 each; the section is chosen by the value before that.
    ('[>=1000]#,##0,"k";[<0]"neg "0.0,,"M";0', [], ["1500", "-7654321", "12"],
     [1500, -7654321, 12]),
    ('#,##0.0,,"M";[Red]-#,##0,"k";"nil"', [], ["1234567", "-98765", "0"], [1234567, -98765, 0]),
    ('_($* #,##0.00_);_($* (#,##0.00);_($* "-"??_);_(@_)', [], ["1234.5", "-1234.5", "0"],
     [1234.5, -1234.5, 0]),
    ("General", [], ["123456789012", "0.1", "-1e-20"], [123456789012, 0.1, -1e-20]),
    # The spreadsheet's display by default; rules="engine" is qvfmt --engine-rules.
    ("General", ["--engine-rules"], ["123456789012", "11.666666666666666"],
     [123456789012, 11.666666666666666]),
    ("[<-25]0;#,##0.##", [], ["2.5", "0", "-30"], [2.5, 0, -30]),
    ("[<-25]0;#,##0.##", ["--engine-rules"], ["2.5", "0", "-30"], [2.5, 0, -30]),
    ("yyyy-mm-dd hh:mm:ss", [], ["2004-01-05T13:07:09", "1900-03-01", "13:07"],
     [dt(2004, 1, 5, 13, 7, 9), date(1900, 3, 1), time(13, 7)]),
    ("dddd, d. mmmm yyyy", ["--locale", "de-DE"], ["2004-01-05", "2024-02-29"],
     [date(2004, 1, 5), date(2024, 2, 29)]),
    ("#,##0.00 [$EUR]", ["--locale", "de-DE"], ["-1234.5"], [-1234.5]),
    ("d mmm yyyy h:mm AM/PM", ["--date-system", "1904"], ["1904-01-01", "2004-01-05T23:59:59"],
     [date(1904, 1, 1), dt(2004, 1, 5, 23, 59, 59)]),
    ("[h]:mm:ss", [], ["1.5", "0.25"], [td(days=1, hours=12), td(hours=6)]),
    ("0.000000000", [], ["2004-01-05T13:07:09.25", "1904-01-01T00:00:01.5", "23:59:59.5"],
     [dt(2004, 1, 5, 13, 7, 9, 250000), dt(1904, 1, 1, 0, 0, 1, 500000),
      time(23, 59, 59, 500000)]),
    ("0.000000000", ["--date-system", "1904"], ["2004-01-05T13:07:09.25"],
     [dt(2004, 1, 5, 13, 7, 9, 250000)]),
]


def codes_of(table):
    return [row[0] for row in table]


@pytest.mark.parametrize("code, options, texts, values", AGREEMENT, ids=codes_of(AGREEMENT))
def test_agrees_with_qvfmt(qvfmt_tool, code, options, texts, values):
    shown = qvfmt_tool("--color", *options, code, *texts)
    locale = options[1] if "--locale" in options else "en-US"
    system = int(options[1]) if "--date-system" in options else 1900
    rules = "engine" if "--engine-rules" in options else "spreadsheet"
    f = qvfmt.Format(code, locale=locale, date_system=system, rules=rules)
    expected_texts = [line.split("\t", 1)[1] for line in shown]
    expected_colours = [None if line.split("\t")[0] == "-" else line.split("\t")[0]
                        for line in shown]
    assert f.format_many(values) == expected_texts
    assert [f.format(v) for v in values] == expected_texts
    assert [qvfmt.format(code, v, locale=locale, date_system=system, rules=rules)
            for v in values] == expected_texts
    assert [f.color(v) for v in values] == expected_colours


def test_texts_through_the_text_section_agree_with_qvfmt(qvfmt_tool):
    texts = ["abc", "", "größe 10", "\U0001F600"]
    for code in ['0;-0;0;"<"@">" @', "0.00"]:
        assert qvfmt.Format(code).format_many(texts) == qvfmt_tool("--text", code, *texts)


def test_the_text_sections_colour_agrees_with_qvfmt(qvfmt_tool):
    for code, colour in [('0;[Blue]"Note: "@', "Blue"), ("[Red]@", "Red"), ("0;@", None)]:
        shown = qvfmt_tool("--color", "--text", code, "x")[0].split("\t")[0]
        assert (None if shown == "-" else shown) == colour
        assert qvfmt.Format(code).color("x") == colour


def test_texts_beyond_one_store():
    # The thread's store is renewed after some thousands of texts; every text stays right.
    f = qvfmt.Format('"["@"]"')
    texts = [str(i) for i in range(10000)]
    assert f.format_many(texts) == [f"[{t}]" for t in texts]


def test_the_longest_text_of_a_cell_keeps_its_section():
    longest = "z" * 32767  # the most a cell holds
    assert qvfmt.Format('"Note: "@').format_many([longest]) == ["Note: " + longest]


@pytest.mark.parametrize("system, value, serial", [
    (1900, date(1900, 1, 1), "1.0000000"),
    (1900, date(1900, 2, 28), "59.0000000"),
    (1900, date(1900, 3, 1), "61.0000000"),  # after the 29 February 1900 the system counts
    (1900, date(2004, 1, 5), "37991.0000000"),
    (1900, dt(2004, 1, 5, 18), "37991.7500000"),
    (1900, dt(2004, 1, 5, 0, 0, 1, 500000), "37991.0000174"),
    (1904, date(1904, 1, 1), "0.0000000"),
    (1904, date(2004, 1, 5), "36529.0000000"),
    (1904, dt(2004, 1, 5, 6), "36529.2500000"),
    (1900, time(6), "0.2500000"),
    (1904, time(18), "0.7500000"),
    (1900, td(days=-1, hours=12), "-0.5000000"),
])
def test_dates_become_serial_numbers_of_their_system(system, value, serial):
    assert qvfmt.format("0.0000000", value, date_system=system) == serial


@pytest.mark.parametrize("system", [1900, 1904])
def test_dates_come_back_in_both_systems(system):
    f = qvfmt.Format("yyyy-mm-dd hh:mm:ss", date_system=system)
    moments = [dt(1904, 1, 1), dt(1999, 12, 31, 23, 59, 59), dt(2024, 2, 29, 12, 30),
               dt(9999, 12, 31, 1, 2, 3)]
    assert f.format_many(moments) == [m.strftime("%Y-%m-%d %H:%M:%S") for m in moments]
    assert f.format_many([m.date() for m in moments]) == \
        [m.strftime("%Y-%m-%d 00:00:00") for m in moments]


@pytest.mark.parametrize("system, day", [(1900, date(1899, 12, 31)), (1904, date(1903, 12, 31))])
def test_dates_before_the_system_starts_are_refused(system, day):
    with pytest.raises(ValueError, match="before"):
        qvfmt.format("yyyy", day, date_system=system)


@pytest.mark.parametrize("code, column, construct", [
    ("0.0.0", 4, "a second decimal point"),
    ("€ 0.0.0", 6, "a second decimal point"),  # columns count characters, not bytes
    ("0;0;0;@;0", 8, "a fifth section"),
    ("[Purple]0", 1, "unknown bracket"),
    ('"open', 1, "a quote that is not closed"),
])
def test_refused_codes_raise_format_error_with_the_column(code, column, construct):
    with pytest.raises(qvfmt.FormatError) as caught:
        qvfmt.Format(code)
    assert isinstance(caught.value, ValueError)
    assert caught.value.column == column
    assert caught.value.construct.startswith(construct)
    assert f"column {column}" in str(caught.value)
    with pytest.raises(qvfmt.FormatError):
        qvfmt.format(code, 1)


@pytest.mark.parametrize("value", [None, True, 1j, b"12", [1], object()])
def test_unsupported_values_raise_type_error(value):
    f = qvfmt.Format("0.00")
    with pytest.raises(TypeError):
        f.format(value)
    with pytest.raises(TypeError):
        f.format_many([1, value])
    with pytest.raises(TypeError):
        f.color(value)


@pytest.mark.parametrize("value", [float("nan"), float("inf"), -float("inf"), 10 ** 400,
                                   D("NaN"), D("Infinity"), D("1e400")])
def test_values_beyond_doubles_raise_value_error(value):
    with pytest.raises(ValueError):
        qvfmt.format("0", value)


@pytest.mark.parametrize("arguments", [{"locale": "fr-FR"}, {"date_system": 1901},
                                       {"locale": "de"}, {"rules": "Engine"}])
def test_unknown_settings_raise_value_error(arguments):
    with pytest.raises(ValueError):
        qvfmt.Format("0", **arguments)
    with pytest.raises(TypeError):
        qvfmt.Format(b"0")


def test_explain_lists_the_items():
    listing = qvfmt.Format("#,##0.00;[Red]-0").explain()
    assert listing.startswith("format code: #,##0.00;[Red]-0")
    assert "thousands grouping" in listing and "column 2" in listing
    assert listing.endswith("numbers shown by: spreadsheet display\n")
    assert qvfmt.Format("0", rules="engine").explain().endswith("numbers shown by: engine rules\n")


def test_threads_each_format_with_their_own_state():
    # Formats shared between threads, in two locales whose names differ: every result is the
    # one a single thread gets.
    german = qvfmt.Format("dddd d. mmmm yyyy", locale="de-DE")
    english = qvfmt.Format("dddd, mmmm d, yyyy")
    money = qvfmt.Format("#,##0.00;[Red](#,##0.00)")
    days = [date(2000, 1, 1) + td(days=37 * i) for i in range(200)]
    amounts = [(-1) ** i * i * 1234.567 for i in range(200)]
    expected = {id(german): german.format_many(days), id(english): english.format_many(days),
                id(money): money.format_many(amounts)}
    failures = []

    def work(k):
        for round in range(20):
            f, values = [(german, days), (english, days), (money, amounts)][(k + round) % 3]
            got = f.format_many(values) if round % 2 else [f.format(v) for v in values]
            if got != expected[id(f)]:
                failures.append((k, round))

    threads = [threading.Thread(target=work, args=(k,)) for k in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not failures


def header_defines(*names):
    values = {}
    for name in names:
        for match in re.finditer(r"^#define (\w+) (\S+)", name.read_text(), re.M):
            values[match.group(1)] = match.group(2)
    return values


def test_mirrored_constants_match_the_headers():
    root = pathlib.Path(__file__).resolve().parents[2]
    defines = header_defines(root / "include/fmt.h", root / "platform/include/qv_ch.h",
                             root / "tools/formatcode/include/qv_formatcode.h")
    for name in ["FMT_OPTION_INTL", "FMT_NUMBER_ONE_EXPONENT_DIGIT", "FMT_DATE_1900_LEAP_DAY",
                 "FMT_TEXT_APPLY_FORMAT", "FMT_DIGIT_TEXT_UNITS", "QVFC_MESSAGE_SIZE",
                 "QVFC_MAX_NUMBER_BYTES",
                 "QVCH_ERROR"]:
        assert int(defines[name].strip("()").rstrip("u"), 0) == getattr(_library, name), name
    assert "40 bytes: FMTIntlSettings" in (root / "include/fmt.h").read_text()
    sections = re.search(r"kMaxSections = (\d+);",
                         (root / "tools/formatcode/format_code.h").read_text())
    assert int(sections.group(1)) == _library.QVFC_MAX_SECTIONS


def test_a_missing_library_is_named_with_every_place_looked(tmp_path):
    env = dict(os.environ, QVFMT_LIBRARY_DIR=str(tmp_path), PYTHONPATH=str(
        pathlib.Path(qvfmt.__file__).parents[1]))
    env.pop("LD_LIBRARY_PATH", None)
    done = subprocess.run([sys.executable, "-c", "import qvfmt"], env=env, capture_output=True,
                          text=True)
    if done.returncode == 0:
        pytest.skip("the libraries are on the system's search path")
    assert "ImportError" in done.stderr
    for place in ["next to the package", str(tmp_path), "system's library search path"]:
        assert place in done.stderr
