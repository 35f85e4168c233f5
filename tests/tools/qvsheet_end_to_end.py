#!/usr/bin/env python3
"""qvsheet end to end: workbooks written here, their CSV checked exactly, every bad input's
message and exit status.  Usage: qvsheet_end_to_end.py QVSHEET"""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xlsx_writer import (book, boolean, error, formula, inline, number, shared, sheet, styles,
                         write, HEAD, MAIN)

QVSHEET = sys.argv[1]
TMP = tempfile.mkdtemp(prefix="qvsheet-test-")
failures = 0


def run(args, path):
    p = subprocess.run([QVSHEET] + args + [path], capture_output=True)
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")


def expect(name, wanted, actual):
    global failures
    if wanted != actual:
        failures += 1
        print("FAIL %s\n  expected: %r\n  actual:   %r" % (name, wanted, actual))


def save(name, parts):
    path = os.path.join(TMP, name)
    write(path, parts)
    return path


# --- every cell kind, built-in and custom formats --------------------------------------------
# Cell styles: 0 General, then by index the format ids below.
STYLES = styles({164: "#,##0.00;[Red](#,##0.00)", 165: "yyyy-mm-dd hh:mm", 166: "0.0E+0,",
                 167: '0.0;-0.0;0;"<"@">"'},
                [0, 164, 165, 166, 4, 10, 11, 12, 14, 18, 49, 167, 8, 22, 27, 3])
STRINGS = ["hello", "line\nbreak",
           "<si><r><t>rich </t></r><r><rPr><b/></rPr><t>text</t></r>"
           "<rPh><t>phonetic</t></rPh></si>",
           "tab\there", "cr_x000D_lf"]
KINDS = sheet([
    (1, [shared("A1", 0), inline("B1", 'plain, "quoted"'), number("C1", "1234.5", 1),
         number("D1", "-1234.5", 1)]),
    # Row 2 is empty; row 3 starts at column B.
    (3, [number("B3", "38000.5", 2), number("C3", "0.5", 3), boolean("D3", 1), boolean("E3", 0),
         error("F3", "#N/A"), error("G3", "#DIV/0!")]),
    (4, [number("A4", "1234567.891", 4), number("B4", "0.1234", 5), number("C4", "12345", 6),
         number("D4", "2.75", 7), number("E4", "38000", 8), number("F4", "0.55", 9)]),
    (5, [shared("A5", 1, 10), shared("B5", 1, 11), number("C5", "-3", 12),
         number("D5", "38000.25", 13), number("E5", "7", 14),
         formula("F5", 'A1&"x"', "abcx", "str"),
         formula("G5", "1+1", "2"), formula("H5", "NOW()")]),
    (6, [shared("A6", 2), shared("B6", 3), shared("C6", 4), number("D6", "1E+21"),
         number("E6", "-0.000123"), number("F6", "3", 12), number("G6", "1234567", 15)]),
], "A1:H6")
kinds = save("kinds.xlsx", book([("First", KINDS), ("Second", sheet([(2, [number("B2", "1")])]))],
                                STYLES, STRINGS))
KINDS_CSV = ('hello,"plain, ""quoted""","1,234.50","(1,234.50)",,,,\r\n'
             ',,,,,,,\r\n'
             ',2004-01-14 12:00,0.5,TRUE,FALSE,#N/A,#DIV/0!,\r\n'
             '"1,234,567.89",12.34%,1.23E+04,2 3/4,1/14/04,1:12 PM,,\r\n'
             '"line\nbreak","<line\nbreak>",($3.00),1/14/04 6:00,7,abcx,2,\r\n'
             'rich text,tab\there,"cr\rlf",1E+21,-0.000123,$3.00 ,"1,234,567",\r\n')
REFUSED = ('qvsheet: format "0.0E+0," (column 7: trailing-comma scaling in a scientific '
           'format): 1 cell shown in General\n'
           'qvsheet: format "number format 27" (no code: a format of another locale, or one the '
           'styles do not define): 1 cell shown in General\n')
expect("kinds", (0, KINDS_CSV, REFUSED), run([], kinds))
expect("kinds, LF", (0, KINDS_CSV.replace("\r\n", "\n"), REFUSED), run(["--lf"], kinds))
expect("tsv quotes tabs and quotes",
       (0, '"tab\there"\t"tab\there"\r\n"plain, ""quoted"""\t\r\n', ""),
       run(["--tsv"], save("tsv2.xlsx", book(
           [("S", sheet([(1, [shared("A1", 0), shared("B1", 0)]),
                         (2, [inline("A2", 'plain, "quoted"')])], "A1:B2"))],
           None, ["tab\there"]))))
expect("raw: the stored values", (0, '1234.5,-1234.5\r\n,\r\n0.5,TRUE\r\n', ""),
       run(["--raw", "--range", "C1:D3"], kinds)[:2] + ("",))
expect("range", (0, '0.5,TRUE\r\n1.23E+04,2 3/4\r\n', ""),
       run(["--range", "C3:D4"], kinds)[:2] + ("",))
expect("engine rules: General of the library's own", (0, '1.0E+21,-0.00012\r\n', ""),
       run(["--engine-rules", "--range", "D6:E6"], kinds)[:2] + ("",))
expect("second sheet by name", (0, ",\r\n,1\r\n", ""), run(["--sheet", "Second"], kinds))
expect("second sheet by number", (0, ",\r\n,1\r\n", ""), run(["--sheet", "2"], kinds))
expect("de-DE", (0, '"plain, ""quoted""","1.234,50","(1.234,50)",\r\n,,,\r\n'
                 '2004-01-14 12:00,"0,5",WAHR,FALSCH\r\n', ""),
       run(["--locale", "de-DE", "--range", "B1:E3"], kinds)[:2] + ("",))

# --- trailing-comma scaling: the section chosen by the stored value, then divided; fills -------
scaled = save("scaled.xlsx", book([("S", sheet([(1, [
    number("A1", "1234567", 1), number("B1", "999999", 1), number("C1", "-1234567", 2),
    number("D1", "1500000", 2), number("E1", "1234.5", 3), number("F1", "0", 3)])]))],
    styles({164: '[>=1000000]0.0,,"M";0,"K"', 165: "#,##0,;(#,##0,)"}, [0, 164, 165, 44])))
expect("scaling and fills",
       (0, '1.2M,1000K,"(1,235)","1,500"," $1,234.50 ", $-   \r\n', ""), run([], scaled))

# --- durations, fractions of a second, A/P, eras: shown, not in General ----------------------
# Row 2: elapsed hours beside a date that rounds up to midnight, a duration of 60 days and a half,
# a year after 9999.
timing = save("timing.xlsx", book([("S", sheet([(1, [
    number("A1", "1.5", 1), number("B1", "12345.6789", 2), number("C1", "0.75", 3),
    number("D1", "43586", 4), number("E1", "123456.789", 5)]), (2, [
    number("A2", "37991.999999988426", 6), number("B2", "60", 7), number("C2", "60.5", 7),
    number("D2", "123456789", 8)])]))],
    styles({164: "[mm]:ss", 165: "mmss.0", 166: "h:mm a/p", 167: '[$-411]ggge"年"m"月"d"日"',
            168: "[h]:mm:ss", 169: "[h]:mm:ss yyyy-mm-dd", 170: "[h]:mm", 171: "m/d/yyyy"},
           [0, 164, 165, 166, 167, 168, 169, 170, 171])))
expect("durations and clocks",
       (0, "2160:00,1737.0,6:00 p,令和1年5月1日,2962962:56:10\r\n"
           "911808:00:00 2004-01-06,1440:00,1452:00,Invalid date,\r\n", ""), run([], timing))

# --- both date systems: the same serial numbers ----------------------------------------------
def dates(date1904):
    # E1 and F1 are ISO date cells: the same day in either system; G1's zone is not read, so it
    # stays the text it is.
    cells = [number("A1", "0", 1), number("B1", "1", 1), number("C1", "61", 1),
             number("D1", "38000.5", 1),
             '<c r="E1" s="1" t="d"><v>2004-01-14T12:00:00</v></c>',
             '<c r="F1" s="1" t="d"><v>1999-12-31</v></c>',
             '<c r="G1" s="1" t="d"><v>2004-01-14T12:00:00+02:00</v></c>']
    return save("dates%d.xlsx" % date1904,
                book([("D", sheet([(1, cells)]))], styles({164: "yyyy-mm-dd hh:mm"}, [0, 164]),
                     None, date1904))
ISO = ",2004-01-14 12:00,1999-12-31 00:00,2004-01-14T12:00:00+02:00\r\n"
# Serial 0 is the spreadsheet's 0 January 1900; the engine's rules show the day before 1 January.
expect("1900 dates",
       (0, "1900-01-00 00:00,1900-01-01 00:00,1900-03-01 00:00,2004-01-14 12:00" + ISO, ""),
       run([], dates(0)))
expect("1900 dates, engine rules",
       (0, "1899-12-31 00:00,1900-01-01 00:00,1900-03-01 00:00,2004-01-14 12:00" + ISO, ""),
       run(["--engine-rules"], dates(0)))
expect("1904 dates",
       (0, "1904-01-01 00:00,1904-01-02 00:00,1904-03-02 00:00,2008-01-15 12:00" + ISO, ""),
       run([], dates(1)))

# --- sparse cells: without references, without a dimension ----------------------------------
sparse = sheet([(2, ['<c><v>1</v></c>', '<c><v>2</v></c>', number("E2", "5")]),
                (4, [number("B4", "7"), '<c><v>8</v></c>']),
                (6, ['<c r="A6" s="0"/>'])])  # a styled empty cell: no value, no record
expect("sparse", (0, ",,,,\r\n1,2,,,5\r\n,,,,\r\n,7,8,,\r\n", ""),
       run([], save("sparse.xlsx", book([("S", sparse)]))))

# --- every sheet into a folder -----------------------------------------------------------------
folder = os.path.join(TMP, "sheets")
rc, out, err = run(["--all-sheets", folder],
                   save("all.xlsx", book([("One", sheet([(1, [number("A1", "1")])])),
                                          ("../Two", sheet([(1, [number("A1", "2")])])),
                                          (".._Two", sheet([(1, [number("A1", "3")])]))])))
files = {}
for f in sorted(os.listdir(folder)):
    with open(os.path.join(folder, f)) as h:
        files[f] = h.read()
expect("all sheets", (0, "", "", {"One.csv": "1\n", "_.._Two.csv": "2\n", "_.._Two-2.csv": "3\n"}),
       (rc, out, err, files))

# --- what the file cannot be ------------------------------------------------------------------
def with_sheet(xml, strings=None):
    return book([("S", xml)], None, strings)


def raw_sheet(body):
    return HEAD + '<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (MAIN, body)


not_zip = os.path.join(TMP, "text.xlsx")
with open(not_zip, "w") as h:
    h.write("name,amount\nx,1\n")
truncated = os.path.join(TMP, "truncated.xlsx")
with open(kinds, "rb") as h:
    whole = h.read()
with open(truncated, "wb") as h:
    h.write(whole[: len(whole) // 2])
missing_sheet = book([("S", sheet([]))])
missing_sheet["xl/_rels/workbook.xml.rels"] = missing_sheet["xl/_rels/workbook.xml.rels"].replace(
    "worksheets/sheet1.xml", "worksheets/sheet9.xml")
no_workbook = {"readme.txt": "not a workbook"}
bomb = with_sheet(raw_sheet('<row r="1"><c r="A1"><v>1</v></c></row>' + " " * 100000))
deep = with_sheet(raw_sheet('<row r="1"><c r="A1"><is>' + "<r>" * 70 + "</r>" * 70 +
                            "</is></c></row>"))
doctype = with_sheet('<?xml version="1.0"?>'
                     '<!DOCTYPE x [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">]>'
                     '<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&b;</t></is>'
                     '</c></row></sheetData></worksheet>')
damaged_path = os.path.join(TMP, "damaged.xlsx")
write(damaged_path, with_sheet(raw_sheet("".join(
    '<row r="%d"><c r="A%d"><v>%d</v></c></row>' % (i, i, i * 7919 % 1000)
    for i in range(1, 400)))))
with zipfile.ZipFile(damaged_path) as z:
    info = z.getinfo("xl/worksheets/sheet1.xml")
with open(damaged_path, "r+b") as h:
    h.seek(info.header_offset + 30 + len(info.filename) + info.compress_size // 2)
    byte = h.read(1)
    h.seek(-1, 1)
    h.write(bytes([byte[0] ^ 0x55]))

S = "xl/worksheets/sheet1.xml"
BAD = [
    # name, path or parts, extra arguments, message after "qvsheet: PATH: "
    ("not a zip", not_zip, [], "not a zip archive (an .xlsx workbook is one), or a truncated one"),
    ("truncated zip", truncated, [],
     "not a zip archive (an .xlsx workbook is one), or a truncated one"),
    ("no such file", os.path.join(TMP, "absent.xlsx"), [], "no such file"),
    ("a folder", TMP, [], "a folder, not a workbook file"),
    ("a device", "/dev/null", [],
     "not a plain file (a workbook is read from a file that can be sought in)"),
    ("no workbook", no_workbook, [],
     "xl/workbook.xml: is not in the file (no workbook: is it an .xlsx file?)"),
    ("missing sheet", missing_sheet, [], "xl/worksheets/sheet9.xml: is not in the file"),
    ("no such sheet", with_sheet(sheet([])), ["--sheet", "Nope"],
     'no sheet "Nope"; the sheets are "S"'),
    ("malformed sheet", with_sheet(raw_sheet('<row r="1"><c r="A1"><v>1</v></row>')), [],
     S + ", line 2, column 119: malformed XML: mismatched tag"),
    ("empty sheet part", with_sheet(""), [],
     S + ", line 1, column 0: malformed XML: no element found"),
    ("zip bomb", bomb, ["--max-part-size", "65536"],
     S + ": inflates to more than 65536 bytes (a zip bomb, or a larger --max-part-size is needed)"),
    ("deep XML", deep, [], S + ", line 2: elements nested more than 64 deep"),
    ("document type", doctype, [], S + ": a document type declaration (workbook parts have none)"),
    ("column past XFD", with_sheet(raw_sheet('<row r="1"><c r="XFE1"><v>1</v></c></row>')), [],
     S + ', line 2: a cell reference "XFE1" outside A1:XFD1048576'),
    ("row past the last", with_sheet(raw_sheet('<row r="1048577"><c><v>1</v></c></row>')), [],
     S + ', line 2: a row numbered "1048577"'),
    ("absurd reference",
     with_sheet(raw_sheet('<row r="1"><c r="A99999999999999999999"><v>1</v></c></row>')), [],
     S + ', line 2: a cell reference "A99999999999999999999" outside A1:XFD1048576'),
    ("row zero", with_sheet(raw_sheet('<row r="0"><c><v>1</v></c></row>')), [],
     S + ', line 2: a row numbered "0"'),
    ("cell in another row", with_sheet(raw_sheet('<row r="1"><c r="A2"><v>1</v></c></row>')), [],
     S + ", line 2: cell A2 in row 1"),
    ("rows out of order",
     with_sheet(raw_sheet('<row r="3"><c><v>1</v></c></row><row r="2"><c><v>1</v></c></row>')),
     [],
     S + ", line 2: row 2 after row 3"),
    ("cells out of order",
     with_sheet(raw_sheet('<row r="1"><c r="B1"><v>1</v></c><c r="A1"><v>1</v></c></row>')),
     [],
     S + ", line 2: cell A1 after cell B1"),
    ("shared string out of range",
     with_sheet(raw_sheet('<row r="1"><c r="A1" t="s"><v>2</v></c></row>'), ["a", "b"]), [],
     S + ", line 2: cell A1: shared string 2 of 2"),
    ("shared strings absent",
     with_sheet(raw_sheet('<row r="1"><c r="A1" t="s"><v>0</v></c></row>')), [],
     S + ", line 2: cell A1: shared string 0 of 0"),
    ("not a number", with_sheet(raw_sheet('<row r="1"><c r="A1"><v>12abc</v></c></row>')), [],
     S + ', line 2: cell A1: a number "12abc"'),
    ("number out of range",
     with_sheet(raw_sheet('<row r="1"><c r="A1"><v>1e999</v></c></row>')), [],
     S + ', line 2: cell A1: a number "1e999"'),
    ("unknown cell type",
     with_sheet(raw_sheet('<row r="1"><c r="A1" t="q"><v>1</v></c></row>')), [],
     S + ', line 2: cell A1: a cell type "q"'),
    ("damaged data", damaged_path, [], None),
]
for name, source, args, message in BAD:
    path = source if isinstance(source, str) else save(name.replace(" ", "_") + ".xlsx", source)
    rc, out, err = run(args, path)
    if message is None:  # the inflater's or the parser's words: only the part is certain
        expect(name + " (message)", True, err.startswith("qvsheet: %s: %s" % (path, S)))
        expect(name + " (exit status)", 2, rc)
    else:
        expect(name, (2, "qvsheet: %s: %s\n" % (path, message)), (rc, err))

# --- parts large enough to be inflated on a thread of their own ------------------------------
LARGE_ROWS = 200000  # about 8 MB of XML
large_parts = with_sheet(raw_sheet("".join('<row r="%d"><c r="A%d"><v>%d</v></c></row>' % (i, i, i)
                                           for i in range(1, LARGE_ROWS + 1))))
large = save("large.xlsx", large_parts)
expect("large sheet", (0, "".join("%d\n" % i for i in range(1, LARGE_ROWS + 1)), ""),
       run(["--lf"], large))


def declare_size(path, part, size):
    """Rewrites the inflated size that the local and central headers declare for the part."""
    with zipfile.ZipFile(path) as z:
        info = z.getinfo(part)
    with open(path, "r+b") as h:
        data = bytearray(h.read())
        data[info.header_offset + 22:info.header_offset + 26] = size.to_bytes(4, "little")
        central = data.find(b"PK\x01\x02")
        while data[central + 46:central + 46 + len(part)] != part.encode():
            central = data.find(b"PK\x01\x02", central + 4)
        data[central + 24:central + 28] = size.to_bytes(4, "little")
        h.seek(0)
        h.write(data)


liar = save("liar.xlsx", large_parts)
declare_size(liar, S, 5 << 20)
expect("a part that inflates past its declared size",
       (2, "qvsheet: %s: %s: inflates to more than %d bytes (a zip bomb, or a larger "
           "--max-part-size is needed)\n" % (liar, S, 6 << 20)),
       run(["--max-part-size", str(6 << 20)], liar)[::2])

# A sheet that fails leaves no file in the folder, and the run fails.
rc, out, err = run(["--all-sheets", os.path.join(TMP, "failed")],
                   save("half.xlsx", book([
                       ("Good", sheet([(1, [number("A1", "1")])])),
                       ("Bad", raw_sheet('<row r="1"><c r="A1"><v>x</v></c></row>'))])))
expect("failed sheet leaves no file", (2, ["Good.csv"]),
       (rc, sorted(os.listdir(os.path.join(TMP, "failed")))))

# Usage.
expect("usage: no workbook", 2, subprocess.run([QVSHEET], capture_output=True).returncode)
expect("usage: bad range", 2, run(["--range", "B2:A1"], kinds)[0])
expect("usage: unknown locale", 2, run(["--locale", "fr-FR"], kinds)[0])

shutil.rmtree(TMP)
if failures:
    print("%d failures" % failures)
    sys.exit(1)
print("qvsheet: all cases passed")
