"""Workbooks from Python: read_sheet gives what qvsheet writes, sheet selection and options,
WorkbookError naming the part at fault, read_frame, python -m qvfmt, and threads reading and
formatting at once."""
import io
import os
import pathlib
import subprocess
import sys
import threading

import pytest

import qvfmt
from qvfmt.__main__ import write_csv

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "tools"))
from xlsx_writer import (book, boolean, error, formula, inline, number, shared, sheet,  # noqa: E402
                         styles, write)

STYLES = styles({164: "#,##0.00;[Red](#,##0.00)", 165: "yyyy-mm-dd hh:mm", 166: "h:mm:ss.00",
                 167: '0.0;-0.0;0;"<"@">"', 168: "dddd d mmmm"},
                [0, 164, 165, 166, 4, 10, 11, 12, 14, 18, 49, 167, 168])
STRINGS = ["hello", "line\nbreak", "tab\there", 'a "quote", and a comma', "cr_x000D_lf"]
KINDS = sheet([
    (1, [shared("A1", 0), inline("B1", 'plain, "quoted"'), number("C1", "1234.5", 1),
         number("D1", "-1234.5", 1)]),
    (3, [number("B3", "38000.5", 2), number("C3", "0.5", 3), boolean("D3", 1), boolean("E3", 0),
         error("F3", "#N/A"), number("H3", "38000", 12)]),
    (4, [number("A4", "1234567.891", 4), number("B4", "0.1234", 5), number("C4", "12345", 6),
         number("D4", "2.75", 7), number("E4", "38000", 8), number("F4", "0.55", 9)]),
    (5, [shared("A5", 1, 10), shared("B5", 1, 11), number("C5", "-3", 11),
         formula("F5", 'A1&"x"', "abcx", "str"), formula("G5", "1+1", "2")]),
    (6, [shared("A6", 2), shared("B6", 3), shared("C6", 4), number("D6", "1E+21")]),
    (9, []),
    (12, [number("K12", "1")]),
])
SECOND = sheet([(2, [number("B2", "1")])])


@pytest.fixture(scope="module")
def books(tmp_path_factory):
    folder = tmp_path_factory.mktemp("books")

    def save(name, parts):
        path = folder / name
        write(str(path), parts)
        return path

    made = {
        "kinds": save("kinds.xlsx", book([("First", KINDS), ("Second", SECOND)], STYLES, STRINGS)),
        "1904": save("d1904.xlsx", book([("S", sheet([(1, [number("A1", "0", 2),
                                                             number("B1", "1462.5", 2)])]))],
                                       STYLES, date1904=True)),
        "wide": save("wide.xlsx", book([("S", sheet([(2, [number("C2", "1")]),
                                                     (3, [number("A3", "2"), number("E3", "3")]),
                                                     (5, [number("B5", "4")])]))])),
    }
    s1 = "xl/worksheets/sheet1.xml"
    raw = lambda rows: {s1: sheet([]).replace("<sheetData>", "<sheetData>" + rows)}  # noqa: E731
    bad = {  # name: (parts changed, the part named)
        "sheet xml": ({s1: "<worksheet><sheetData><row r='1'>"}, s1),
        "shared string": ({s1: sheet([(1, [shared("A1", 99)])])}, s1),
        "deep": (raw('<row r="1"><c r="A1"><is>' + "<r>" * 70 + "</r>" * 70 + "</is></c></row>"),
                 s1),
        "doctype": ({s1: '<?xml version="1.0"?><!DOCTYPE x [<!ENTITY a "aaaa">]><worksheet/>'},
                    s1),
        "past XFD": (raw('<row r="1"><c r="XFE1"><v>1</v></c></row>'), s1),
        "row order": (raw('<row r="3"><c><v>1</v></c></row><row r="2"><c><v>1</v></c></row>'),
                      s1),
        "number": (raw('<row r="1"><c r="A1"><v>1e999</v></c></row>'), s1),
        "cell type": (raw('<row r="1"><c r="A1" t="q"><v>1</v></c></row>'), s1),
        "missing sheet": ({s1: None}, s1),
        "styles": ({"xl/styles.xml": "<styleSheet><cellXfs>"}, "xl/styles.xml"),
        "strings": ({"xl/sharedStrings.xml": "<sst><si><t>x</sst>"}, "xl/sharedStrings.xml"),
        "workbook": ({"xl/workbook.xml": "<workbook><sheets><sheet name='S' "}, "xl/workbook.xml"),
    }
    for name, (changes, _) in bad.items():
        parts = book([("S", KINDS)], STYLES, STRINGS)
        parts.update(changes)
        parts = {k: v for k, v in parts.items() if v is not None}
        made["bad " + name] = save(name.replace(" ", "_") + ".xlsx", parts)
    not_zip = folder / "not_zip.xlsx"
    not_zip.write_bytes(b"this is no workbook")
    made["not zip"] = not_zip
    return made, {name: part for name, (_, part) in bad.items()}


def as_csv(rows, **style):
    out = io.StringIO(newline="")
    write_csv(rows, out, **style)
    return out.getvalue().encode("utf-8")


@pytest.mark.parametrize("book_name, keywords, arguments", [
    ("kinds", {}, []),
    ("kinds", {"sheet": "Second"}, ["--sheet", "Second"]),
    ("kinds", {"sheet": "2"}, ["--sheet", "2"]),
    ("kinds", {"sheet": 1}, ["--sheet", "2"]),
    ("kinds", {"raw": True}, ["--raw"]),
    ("kinds", {"range": "B1:D4"}, ["--range", "B1:D4"]),
    ("kinds", {"range": "C2:L20"}, ["--range", "C2:L20"]),
    ("kinds", {"locale": "de-DE"}, ["--locale", "de-DE"]),
    ("kinds", {"threads": 1}, ["--threads", "1"]),
    ("1904", {}, []),
    ("wide", {}, []),
])
def test_read_sheet_gives_what_qvsheet_writes(books, qvsheet_tool, book_name, keywords,
                                              arguments):
    path = books[0][book_name]
    status, csv, _ = qvsheet_tool(*arguments, str(path))
    assert status == 0
    assert as_csv(qvfmt.read_sheet(path, **keywords)) == csv
    assert as_csv(qvfmt.read_sheet(path.read_bytes(), **keywords)) == csv


def test_python_m_qvfmt_prints_the_first_sheet_as_qvsheet_does(books, qvsheet_tool):
    path = str(books[0]["kinds"])
    # The child finds the package where this process found it, installed or not.
    package_root = str(pathlib.Path(qvfmt.__file__).resolve().parents[1])
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(
        p for p in (package_root, os.environ.get("PYTHONPATH")) if p))
    done = subprocess.run([sys.executable, "-m", "qvfmt", path], capture_output=True, env=env)
    assert done.returncode == 0 and done.stdout == qvsheet_tool(path)[1]
    done = subprocess.run([sys.executable, "-m", "qvfmt", "--tsv", "--lf", "--sheet", "Second",
                           path], capture_output=True, env=env)
    assert done.stdout == qvsheet_tool("--tsv", "--lf", "--sheet", "Second", path)[1]
    done = subprocess.run([sys.executable, "-m", "qvfmt", str(books[0]["bad sheet xml"])],
                          capture_output=True, text=True, env=env)
    assert done.returncode == 2 and "xl/worksheets/sheet1.xml" in done.stderr


def test_sheets_by_name_and_their_refusals(books, qvsheet_tool):
    path = books[0]["kinds"]
    assert qvfmt.sheet_names(path) == ["First", "Second"]
    assert qvfmt.read_sheet(path, -1) == qvfmt.read_sheet(path, "Second")
    with pytest.raises(qvfmt.WorkbookError, match='no sheet "Third"; the sheets are "First", '
                                                  '"Second"'):
        qvfmt.read_sheet(path, "Third")
    with pytest.raises(qvfmt.WorkbookError, match="no sheet 2"):
        qvfmt.read_sheet(path, 2)
    for keywords in [{"rules": "other"}, {"range": "B2:A1"}, {"locale": "fr-FR"},
                     {"threads": 0}]:
        with pytest.raises(ValueError):
            qvfmt.read_sheet(path, **keywords)
    with pytest.raises(TypeError):
        qvfmt.read_sheet(path, 1.5)
    # The rule set reaches the cells: General shows 1e21 by each set's own rule.
    engine, shown = qvfmt.read_sheet(path, rules="engine"), qvfmt.read_sheet(path)
    assert "1.0E+21" in engine[5] and "1E+21" in shown[5]
    assert qvsheet_tool("--engine-rules", str(path))[1] == as_csv(engine)


def test_bad_books_raise_workbook_error_naming_the_part(books, qvsheet_tool):
    made, parts = books
    for name, part in parts.items():
        path = made["bad " + name]
        for threads in (1, 3):
            with pytest.raises(qvfmt.WorkbookError) as raised:
                qvfmt.read_sheet(path, threads=threads)
            assert raised.value.part == part, name
            status, _, message = qvsheet_tool("--threads", str(threads), str(path))
            assert status == 2
            assert message == f"qvsheet: {raised.value}\n", name
    with pytest.raises(qvfmt.WorkbookError) as raised:
        qvfmt.read_sheet(made["bad shared string"])
    assert raised.value.cell == "A1" and raised.value.line == 2
    with pytest.raises(qvfmt.WorkbookError, match="not a zip archive") as raised:
        qvfmt.sheet_names(made["not zip"])
    assert raised.value.part is None
    with pytest.raises(qvfmt.WorkbookError, match="no such file"):
        qvfmt.read_sheet(made["not zip"].parent / "missing.xlsx")


def test_read_frame_names_its_columns_by_the_first_row(books):
    pandas = pytest.importorskip("pandas")
    frame = qvfmt.read_frame(books[0]["wide"], range="A2:E5")
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame.columns) == ["", "", "1", "", ""]
    assert frame.shape == (3, 5) and frame.iloc[0, 4] == "3"
    plain = qvfmt.read_frame(books[0]["kinds"], header=False, range="C1:D1")
    assert plain.values.tolist() == [["1,234.50", "(1,234.50)"]]


def test_threads_reading_and_formatting_at_once(books):
    path = books[0]["kinds"]
    expected = {locale: qvfmt.read_sheet(path, locale=locale) for locale in ("en-US", "de-DE")}
    money = qvfmt.Format("#,##0.00", locale="de-DE")
    values = [i * 1.5 for i in range(2000)]
    shown = money.format_many(values)
    failures = []

    def work(k):
        for i in range(20):
            locale = ("en-US", "de-DE")[(k + i) % 2]
            if qvfmt.read_sheet(path, locale=locale) != expected[locale]:
                failures.append(locale)
            if money.format_many(values) != shown:
                failures.append("format_many")

    threads = [threading.Thread(target=work, args=(k,)) for k in range(6)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not failures
