#!/usr/bin/env python3
"""qvsheet over binary workbooks: the same content as .xlsx, .xlsb, .xls (BIFF8) and BIFF5
gives the same CSV; shared strings cut by CONTINUE records anywhere; formulas' cached values;
.xls books written by LibreOffice (committed in books/); every bad input's message and status.

Usage: qvsheet_binary.py QVSHEET
       qvsheet_binary.py --make-fixtures   (rewrites books/*.xls through soffice, once)
       qvsheet_binary.py --make-fuzz-seeds FOLDER   (the seeds of fuzz/corpus/xls and xlsb)"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import binary_writer as bw
import xlsx_writer
from binary_writer import Book, Sheet, biff, brt, wide

BOOKS = os.path.join(HERE, "books")

# --- the content ----------------------------------------------------------------------------------
# Cell styles: 0 General, then by index the format ids below.  The numbers of row 1 from E are
# RK numbers of each form in a MULRK (an integer, a hundredth of one, a hundredth of a double).
KINDS = Book(
    [Sheet("First", [
        (1, [(1, "s", 0, 0), (2, "t", 'plain, "quoted"', 0), (3, "n", 1234.5, 1),
             (4, "n", -1234.5, 1), (5, "n", 7, 0), (6, "n", 12.34, 0), (7, "n", 0.015, 0)]),
        # Row 2 is empty; row 3 starts at column B.
        (3, [(2, "n", 38000.5, 2), (3, "n", 0.5, 3), (4, "b", 1, 0), (5, "b", 0, 0),
             (6, "e", "#N/A", 0), (7, "e", "#DIV/0!", 0), (8, "e", "#NULL!", 0)]),
        (4, [(1, "n", 1234567.891, 4), (2, "n", 0.1234, 5), (3, "n", 12345, 6),
             (4, "n", 2.75, 7), (5, "n", 38000, 8), (6, "n", 0.55, 9), (7, "n", 1e21, 0),
             (8, "n", -0.000123, 0)]),
        (5, [(1, "s", 1, 10), (2, "s", 1, 11), (3, "n", -3, 12), (4, "n", 38000.25, 13),
             (5, "fn", 2, 0), (6, "fs", "abcx", 0), (7, "fb", 1, 0), (8, "fe", "#REF!", 0)]),
        (6, [(1, "s", 2, 0), (2, "s", 3, 0), (3, "s", 4, 0), (4, "t", "", 0),
             (5, "n", 3, 12), (6, "n", 1234567, 14), (7, "fs", "", 0), (8, "n", 1.5e-7, 5)]),
    ], 8), Sheet("Second", [(2, [(2, "n", 1, 0)])])],
    {164: "#,##0.00;[Red](#,##0.00)", 165: "yyyy-mm-dd hh:mm", 166: "h:mm:ss",
     167: '0.0;-0.0;0;"<"@">"'},
    [0, 164, 165, 166, 4, 10, 11, 12, 14, 18, 49, 167, 8, 3, 3],
    ["hello", "line\nbreak", ("rich text", 2, b"\x01\x00phonetic!"), "tab\there", "wörld €"])
KINDS_CSV = ('hello,"plain, ""quoted""","1,234.50","(1,234.50)",7,12.34,0.015,\n'
             ',,,,,,,\n'
             ',2004-01-14 12:00,12:00:00,TRUE,FALSE,#N/A,#DIV/0!,#NULL!\n'
             '"1,234,567.89",12.34%,1.23E+04,2 3/4,1/14/04,1:12 PM,1E+21,-0.000123\n'
             '"line\nbreak","<line\nbreak>",($3.00),"38,000",2,abcx,TRUE,#REF!\n'
             'rich text,tab\there,wörld €,,$3.00 ,"1,234,567",,0.00%\n')

DATES_1904 = Book([Sheet("D", [(1, [(1, "n", 0, 1), (2, "n", 1, 1), (3, "n", 36525.5, 2)])])],
                  {164: "yyyy-mm-dd hh:mm"}, [0, 14, 164], date1904=True)
DATES_1904_CSV = "1/1/04,1/2/04,2004-01-01 12:00\n"

TMP = tempfile.mkdtemp(prefix="qvsheet-binary-")
failures = 0


def path_of(name):
    return os.path.join(TMP, name)


def run(args, path):
    p = subprocess.run([QVSHEET, "--lf"] + args + [path], capture_output=True)
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")


def expect(name, wanted, actual):
    global failures
    if wanted != actual:
        failures += 1
        print("FAIL %s\n  expected: %r\n  actual:   %r" % (name, wanted, actual))


def forms(name, book, **xls_options):
    """The book as .xlsx, .xlsb, BIFF8 .xls and BIFF5 .xls: their paths."""
    paths = [path_of(name + ext) for ext in (".xlsx", ".xlsb", ".xls", ".biff5.xls")]
    bw.write_xlsx(paths[0], book)
    bw.write_xlsb(paths[1], book)
    bw.write_xls(paths[2], book, **xls_options)
    bw.write_xls(paths[3], book, biff5=True, **xls_options)
    return paths


def same_everywhere(name, paths, args, wanted=None):
    """Every form gives the .xlsx's CSV (and `wanted`, when given)."""
    first = run(args, paths[0])
    if wanted is not None:
        expect(name + " (.xlsx)", wanted, first[:2])
    for p in paths[1:]:
        expect("%s (%s)" % (name, os.path.basename(p)), first, run(args, p))


def write_bytes(name, data):
    p = path_of(name)
    with open(p, "wb") as f:
        f.write(data)
    return p


def xls_file(stream, name="Workbook", others=()):
    return bw.compound_file([(name, stream)] + list(others))


def make_fixtures():
    """The .xls books LibreOffice writes of the .xlsx books below (run once; committed)."""
    os.makedirs(BOOKS, exist_ok=True)
    for stem, book in (("libreoffice-kinds", LO_KINDS), ("libreoffice-1904", DATES_1904)):
        source = path_of(stem + ".xlsx")
        bw.write_xlsx(source, book)
        subprocess.run(["soffice", "--headless", "--convert-to", "xls", "--outdir", BOOKS, source],
                       check=True, capture_output=True)


def make_fuzz_seeds(folder):
    """Small books for the fuzz targets' corpora (fuzz/corpus/xls, fuzz/corpus/xlsb)."""
    small = Book([Sheet("S", [(1, [(1, "s", 0, 1), (2, "n", 1.5, 2), (3, "fs", "f", 0)]),
                              (3, [(2, "b", 1, 0), (3, "e", "#N/A", 0), (4, "t", "t", 0),
                                   (5, "n", 1, 0), (6, "n", 2, 0)])])],
                 {164: "0.00"}, [0, 164, 14], ["s", ("r", 1, b"\0\0")])
    for sub in ("xls", "xlsb"):
        os.makedirs(os.path.join(folder, sub), exist_ok=True)
    bw.write_xls(os.path.join(folder, "xls", "small.xls"), small)
    for name, stream in (("stream", bw.xls_stream(small, sst_cuts=[2, 5])),
                         ("stream-biff5", bw.xls_stream(small, biff5=True))):
        with open(os.path.join(folder, "xls", name), "wb") as f:
            f.write(stream)
    bw.write_xlsb(os.path.join(folder, "xlsb", "small.xlsb"), small)
    parts = bw.xlsb_parts(small)
    packed = b"".join(struct.pack("<H", len(parts[n])) + parts[n]
                      for n in ("xl/workbook.bin", "xl/styles.bin", "xl/sharedStrings.bin"))
    with open(os.path.join(folder, "xlsb", "parts"), "wb") as f:
        f.write(packed + parts["xl/worksheets/sheet1.bin"])
    with open(os.path.join(folder, "xlsb", "sheet-only"), "wb") as f:
        f.write(b"\0\0" * 3 + parts["xl/worksheets/sheet1.bin"])


# LibreOffice recalculates formulas it cannot trust, so its book's formulas are real ones.
LO_KINDS = Book(
    [Sheet("Kinds", [
        (1, [(1, "s", 0, 0), (2, "n", 1234.5, 1), (3, "n", 38000.5, 2), (4, "b", 1, 0),
             (5, "e", "#N/A", 0), (6, "n", 0.1234, 5), (7, "s", 1, 0)]),
        (3, [(1, "n", 2.75, 7), (2, "n", -3, 12), (3, "n", 12345, 6), (4, "n", 1e21, 0)]),
    ], 7), Sheet("Other", [(1, [(1, "s", 2, 0)])])],
    KINDS.formats, KINDS.cell_formats, ["hello", "wörld €", "sheet two"])
LO_KINDS_CSV = ('hello,"1,234.50",2004-01-14 12:00,TRUE,#N/A,12.34%,wörld €\n'
                ',,,,,,\n'
                '2 3/4,($3.00),1.23E+04,1E+21,,,\n')


def main():
    # --- one content, four files: the same CSV -------------------------------------------------
    kinds = forms("kinds", KINDS)
    same_everywhere("kinds", kinds, [], (0, KINDS_CSV))
    for args in (["--raw"], ["--range", "B3:D5"], ["--range", "C4:J9"], ["--sheet", "Second"],
                 ["--tsv"], ["--threads", "3"]):
        same_everywhere("kinds " + " ".join(args), kinds, args)
    expect("raw numbers are the stored values",
           (0, "1234.5,-1234.5\n,\n0.5,TRUE\n12345,2.75\n-3,38000.25\n"),
           run(["--raw", "--range", "C1:D5"], kinds[2])[:2])
    for p in kinds:
        folder = p + ".sheets"
        code = run(["--all-sheets", folder], p)[0]
        expect("all sheets " + os.path.basename(p), (0, ["First.csv", "Second.csv"],
                                                     open(os.path.join(folder, "First.csv"),
                                                          encoding="utf-8").read()),
               (code, sorted(os.listdir(folder)), KINDS_CSV))
    same_everywhere("1904 dates", forms("dates1904", DATES_1904), [], (0, DATES_1904_CSV))

    # BIFF5's texts are in the workbook's code page (KINDS's BIFF5 form has 1252's euro sign).
    cyrillic = Book([Sheet("Лист", [(1, [(1, "s", 0, 0), (2, "t", "Привет", 0)])])],
                    strings=["Мир"])
    p = path_of("cp1251.xls")
    bw.write_xls(p, cyrillic, biff5=True, codepage=1251)
    expect("BIFF5 in code page 1251", (0, "Мир,Привет\n"), run(["--sheet", "Лист"], p)[:2])

    # The reader is chosen by the content, not the name.
    renamed = path_of("kinds-is-binary.xlsx")
    shutil.copy(kinds[2], renamed)
    expect("an .xls named .xlsx", (0, KINDS_CSV), run([], renamed)[:2])
    renamed = path_of("kinds-is-zip.xls")
    shutil.copy(kinds[1], renamed)
    expect("an .xlsb named .xls", (0, KINDS_CSV), run([], renamed)[:2])

    # --- where the zipped books' relationships point: from the workbook's folder or the root,
    # through "." and "..", but never out of the file ---------------------------------------------
    one = Book([Sheet("S", [(1, [(1, "n", 5, 0)])])])
    for ext, parts_of, workbook in ((".xlsx", bw.xlsx_parts, "xl/workbook.xml"),
                                    (".xlsb", bw.xlsb_parts, "xl/workbook.bin")):
        rels = "xl/_rels/" + os.path.basename(workbook) + ".rels"
        for n, (target, wanted) in enumerate((
                ("/xl/worksheets/sheet1", (0, "5\n")),
                ("./../xl/./worksheets//sheet1", (0, "5\n")),
                ("worksheets/../worksheets/sheet1", (0, "5\n")),
                ("../../xl/worksheets/sheet1", (2, 'sheet "S" points outside the file')))):
            parts = parts_of(one)
            parts[rels] = parts[rels].replace('Target="worksheets/sheet1', 'Target="' + target)
            p = path_of("target%d%s" % (n, ext))
            bw.write_zip(p, parts)
            rc, out, err = run([], p)
            if rc:
                out = err[len("qvsheet: %s: %s: " % (p, workbook)):].rstrip("\n")
            expect("sheet target %s (%s)" % (target, ext), wanted, (rc, out))

    # --- shared strings cut by CONTINUE records --------------------------------------------------
    # The strings' data as laid out (without the flag bytes the cuts add): "hello" is 0..7 (its
    # characters from 3), "line\nbreak" 8..20 (from 11), the rich string 21..57 (count, flags,
    # runs, phonetic size, then 9 characters from 30, 8 bytes of runs from 39, phonetic data
    # from 47), "tab\there" 58..68, "wörld €" with 16-bit characters 69..85 (from 72).
    cuts = {
        "between the flag byte and the characters": [3, 11, 72],
        "inside the characters": [5, 15, 33, 74, 80],
        "inside a header and between strings": [1, 8, 22, 25, 58],
        "inside rich text runs and phonetic data": [41, 50],
        "after every byte": list(range(1, 86)),
    }
    for name, at in cuts.items():
        p = path_of("sst-%d.xls" % len(at))
        bw.write_xls(p, KINDS, sst_cuts=at)
        expect("SST cut " + name, (0, KINDS_CSV), run([], p)[:2])
    # A 16-bit string's characters go on 8-bit after a cut (each piece has its own flag byte).
    one = Book([Sheet("S", [(1, [(1, "s", 0, 0)])])], strings=["abcd"])
    sst = (biff(0x00FC, struct.pack("<IIHB", 1, 1, 4, 1) + "ab".encode("utf-16-le")) +
           biff(0x003C, b"\x00cd"))
    expect("SST: 16-bit characters go on 8-bit", (0, "abcd\n"),
           run([], write_bytes("width.xls", xls_file(_replace_sst(bw.xls_stream(one), sst))))[:2])

    # --- formulas' cached values ---------------------------------------------------------------
    formulas = Book([Sheet("F", [
        (1, [(1, "fn", 1.5, 0), (2, "fs", "shared text", 0), (3, "fs", "x" * 20, 0)]),
        (2, [(1, "fn", 2.5, 0), (2, "fs", "shared text", 0), (3, "fb", 0, 0)]),
    ])])
    formulas_csv = "1.5,shared text,xxxxxxxxxxxxxxxxxxxx\n2.5,shared text,FALSE\n"
    same_everywhere("formulas", forms("formulas", formulas), [], (0, formulas_csv))
    # The first cell of a shared formula has its SHRFMLA record between it and its STRING, and a
    # STRING may go on in a CONTINUE record.
    for name, options in (("shared formula", {"shared_formula": True}),
                          ("formula string in CONTINUE records",
                           {"string_cuts": [3, 5, 12]})):
        p = path_of(name.replace(" ", "-") + ".xls")
        bw.write_xls(p, formulas, **options)
        expect(name, (0, formulas_csv), run([], p)[:2])

    # --- texts with rich text runs stored in their cells (.xlsb record 62) ------------------------
    rich = Book([Sheet("R", [(1, [(1, "rt", "bold, then plain", 0), (2, "rt", "wörld €", 0),
                                  (3, "n", 1, 0)])])])
    same_everywhere("rich texts in cells", forms("rich", rich), [],
                    (0, '"bold, then plain",wörld €,1\n'))

    # --- books LibreOffice wrote ---------------------------------------------------------------
    expect("LibreOffice's .xls", (0, LO_KINDS_CSV),
           run([], os.path.join(BOOKS, "libreoffice-kinds.xls"))[:2])
    lo_source = path_of("lo.xlsx")
    bw.write_xlsx(lo_source, LO_KINDS)
    expect("LibreOffice's .xls, its source", (0, LO_KINDS_CSV), run([], lo_source)[:2])
    expect("LibreOffice's .xls, second sheet", (0, "sheet two\n"),
           run(["--sheet", "Other"], os.path.join(BOOKS, "libreoffice-kinds.xls"))[:2])
    # LibreOffice writes its own code for the short date (four-digit years) into the file.
    expect("LibreOffice's 1904 .xls", (0, "1/1/1904,1/2/1904,2004-01-01 12:00\n"),
           run([], os.path.join(BOOKS, "libreoffice-1904.xls"))[:2])

    bad_input()


def records(stream):
    """[(offset, type, size)] of the stream's records."""
    out, at = [], 0
    while at + 4 <= len(stream):
        kind, size = struct.unpack("<HH", stream[at:at + 4])
        out.append((at, kind, size))
        at += 4 + size
    return out


def find(stream, kind, nth=0):
    """The offset of the stream's nth record of `kind`."""
    return [at for at, k, _ in records(stream) if k == kind][nth]


def _replace_sst(stream, sst):
    start = find(stream, 0x00FC)
    end = start + 4 + struct.unpack("<H", stream[start + 2:start + 4])[0]
    # The sheets' offsets move with the globals' length.
    stream = stream[:start] + sst + stream[end:]
    shift = len(sst) - (end - start)
    at = find(stream, 0x0085)
    offset = struct.unpack("<I", stream[at + 4:at + 8])[0] + shift
    return stream[:at + 4] + struct.pack("<I", offset) + stream[at + 8:]


def bad_input():
    ONE = Book([Sheet("S", [(1, [(1, "n", 1, 0), (2, "s", 0, 0)]),
                            (2, [(1, "b", 1, 0), (2, "n", 2.71828, 0)])])], strings=["only"])
    good = bw.xls_stream(ONE)

    sheet_record = lambda kind: find(good, kind)

    def patched(at, data):
        return good[:at] + data + good[at + len(data):]

    rk = sheet_record(0x027E)
    labelsst = sheet_record(0x00FD)
    boolerr = sheet_record(0x0205)
    number = sheet_record(0x0203)
    eof = len(good) - 4
    globals_eof = find(good, 0x000A)
    bound = find(good, 0x0085)
    sst = find(good, 0x00FC)
    W = "Workbook stream: "
    cases = [
        ("encrypted", patched(4 + 16, biff(0x002F, b"\x00\x00")),
         W + "record 0x002F at offset 20: an encrypted (password-protected) workbook (FILEPASS): "
         "not read"),
        ("no BOF first", biff(0x0042, b"\xb0\x04") + good,
         W + "does not start with a BOF record: not a workbook"),
        ("BIFF4 BOF in the stream", biff(0x0409, b"\x00\x00\x10\x00") + good,
         W + "a workbook older than BIFF5 (Excel 5): not read"),
        ("a BIFF version not read", patched(4, b"\x00\x03"),
         W + "record BOF at offset 0: BIFF version 3 is not read"),
        ("a sheet's BOF first", patched(6, b"\x10\x00"),
         W + "record BOF at offset 0: not the workbook's globals"),
        ("globals without EOF", good[:globals_eof],
         W + "the workbook's globals end without an EOF record"),
        ("record cut short by the stream", good[:sst + 10],
         W + "record SST at offset %d: cut short by the stream's end" % sst),
        ("shared strings cut short", patched(sst + 2, b"\x0c\x00") ,
         W + "record SST at offset %d: shared string 0 cut short" % sst),
        ("sheet offset wrong", patched(bound + 4, struct.pack("<I", 3)),
         W + 'sheet "S": no worksheet\'s BOF record at offset 3'),
        ("shared string beyond the table", patched(labelsst + 10, struct.pack("<I", 5)),
         W + "record LABELSST at offset %d, cell B1: shared string 5 of 1" % labelsst),
        ("cells out of order", patched(labelsst + 6, struct.pack("<H", 0)),
         W + "record LABELSST at offset %d, cell A1: out of order, after cell A1" % labelsst),
        ("rows out of order", patched(number + 4, struct.pack("<H", 0)),
         W + "record NUMBER at offset %d, cell B1: row 1 after row 2" % number),
        ("a boolean 2", patched(boolerr + 10, b"\x02"),
         W + "record BOOLERR at offset %d, cell A2: a boolean 2" % boolerr),
        ("an error code no error has", patched(boolerr + 10, b"\x55\x01"),
         W + "record BOOLERR at offset %d, cell A2: an error code 85" % boolerr),
        ("a NaN", patched(number + 10, b"\x00" * 6 + b"\xf8\x7f"),
         W + "record NUMBER at offset %d, cell B2: a number no cell holds" % number),
        ("a cell cut short", patched(rk + 2, struct.pack("<H", 4)),
         W + "record RK at offset %d: cut short" % rk),
        ("a column after XFD", patched(rk + 6, struct.pack("<H", 20000)),
         W + "record RK at offset %d, cell %s1: a cell after the last column (XFD)"
         % (rk, bw.column_name(20001))),
        ("a sheet without its EOF", good[:eof], None),  # the end of the stream ends it
        ("a sheet's last record cut short", good[:eof + 2],
         W + "record at offset %d: cut short by the stream's end" % eof),
    ]
    for name, stream, message in cases:
        p = write_bytes(name.replace(" ", "-").replace("'", "") + ".xls", xls_file(stream))
        if message is None:
            expect(name, 0, run([], p)[0])
        else:
            expect(name, (2, "", "qvsheet: %s: %s\n" % (p, message)), run([], p))

    mulrk = Book([Sheet("S", [(1, [(1, "n", 1, 0), (2, "n", 2, 0), (3, "n", 3, 0)])])])
    stream = bw.xls_stream(mulrk)
    at = find(stream, 0x00BD)
    size = struct.unpack("<H", stream[at + 2:at + 4])[0]
    stream = stream[:at + 4 + size - 2] + struct.pack("<H", 7) + stream[at + 4 + size:]
    p = write_bytes("mulrk.xls", xls_file(stream))
    expect("a MULRK whose columns do not agree",
           (2, "", "qvsheet: %s: %srecord MULRK at offset %d, cell A1: a MULRK whose cells and "
            "columns do not agree\n" % (p, W, at)), run([], p))

    biff5 = bw.xls_stream(ONE, biff5=True)
    at = find(biff5, 0x0042)
    p = write_bytes("codepage.xls", xls_file(biff5[:at + 4] + struct.pack("<H", 9999) +
                                             biff5[at + 6:], "Book"))
    expect("a code page not known",
           (2, "", "qvsheet: %s: Book stream: record CODEPAGE at offset %d: code page 9999 is not "
            "known\n" % (p, at)), run([], p))

    containers = [
        ("BIFF4 file", biff(0x0409, b"\x00\x00\x10\x00") + biff(0x000A),
         "a workbook older than BIFF5 (Excel 5): not read (save it as .xls or .xlsx)"),
        ("no workbook stream", bw.compound_file([("WordDocument", b"x" * 100)]),
         "a compound file without a Workbook or Book stream: not an .xls workbook"),
        ("encrypted package", bw.compound_file([("EncryptionInfo", b"x" * 10),
                                                ("EncryptedPackage", b"y" * 100)]),
         "an encrypted (password-protected) workbook: it cannot be read"),
    ]
    for name, data, message in containers:
        p = write_bytes(name.replace(" ", "-") + ".xls", data)
        expect(name, (2, "", "qvsheet: %s: %s\n" % (p, message)), run([], p))
    # The content is looked at only in a plain file: a pipe is refused, not waited on.
    fifo = path_of("pipe.xls")
    os.mkfifo(fifo)
    p = subprocess.run([QVSHEET, fifo], capture_output=True, timeout=20)
    expect("a pipe", (2, "qvsheet: %s: not a plain file (a workbook is read from a file that can "
                         "be sought in)\n" % fifo), (p.returncode, p.stderr.decode()))
    # Damaged containers: libgsf's reason, on one line (libgsf's own log is not shown).
    whole = bw.compound_file([("Workbook", good)])
    bad_fat = bytearray(whole)
    bad_fat[0x4C:0x50] = struct.pack("<I", 0x00100809)  # the first FAT sector: far outside
    for name, data in (("a truncated compound file", whole[:600]),
                       ("a compound file whose FAT is outside it", bytes(bad_fat))):
        p = write_bytes(name.replace(" ", "-") + ".xls", data)
        code, out, err = run([], p)
        expect(name, (2, "", True, 1),
               (code, out, err.startswith("qvsheet: %s: a damaged compound file (the container "
                                          "of .xls workbooks): " % p), err.count("\n")))
    large = Book([Sheet("S", [(r, [(1, "n", r + 0.1, 0)]) for r in range(1, 400)])])
    p = path_of("large.xls")
    bw.write_xls(p, large)
    expect("a stream beyond --max-part-size",
           (2, "", "qvsheet: %s: Workbook stream: larger than 4096 bytes (a larger "
            "--max-part-size is needed)\n" % p), run(["--max-part-size", "4096"], p))

    # A sheet that fails leaves no file behind, and the exit status says so.
    two = Book([Sheet("Good", [(1, [(1, "n", 1, 0)])]), Sheet("Bad", [(1, [(1, "s", 0, 0)])])],
               strings=["x"])
    stream = bw.xls_stream(two)
    at = find(stream, 0x00FD)
    p = write_bytes("second-bad.xls", xls_file(stream[:at + 10] + struct.pack("<I", 9) +
                                               stream[at + 14:]))
    folder = p + ".sheets"
    code = run(["--all-sheets", folder], p)[0]
    expect("a bad sheet leaves no file", (2, ["Good.csv"]), (code, sorted(os.listdir(folder))))

    # --- .xlsb ---------------------------------------------------------------------------------
    parts = bw.xlsb_parts(ONE)
    sheet = parts["xl/worksheets/sheet1.bin"]
    S = "xl/worksheets/sheet1.bin: "

    def xlsb_with(data, part="xl/worksheets/sheet1.bin"):
        changed = dict(parts)
        changed[part] = data
        p = path_of("xlsb-%d.xlsb" % len(os.listdir(TMP)))
        bw.write_zip(p, changed)
        return p

    data_start = sheet.index(brt(145)) + len(brt(145))  # after the start of the cells
    row = brt(0, struct.pack("<IIHBBI", 0, 0, 300, 0, 0, 0))
    cell = lambda kind, column, value: brt(kind, struct.pack("<II", column, 0) + value)
    xlsb_cases = [
        ("a record type longer than two bytes", sheet[:data_start] + b"\x81\x81\x01\x00",
         S + "record at offset %d: a record type longer than two bytes" % data_start),
        ("a record size longer than four bytes", sheet[:data_start] + b"\x01\x81\x81\x81\x81\x01",
         S + "record at offset %d: a record size longer than four bytes" % data_start),
        ("a record larger than any", sheet[:data_start] + b"\x01\xff\xff\xff\x7f",
         S + "record 1 at offset %d: 268435455 bytes, more than any record holds" % data_start),
        ("a record cut short by the end", sheet[:data_start] + b"\x05\x10abc",
         S + "record at offset %d: cut short by the end" % data_start),
        ("a cell before any row", sheet[:data_start] + cell(5, 0, b"\0" * 8),
         S + "record 5 at offset %d: a cell before the first row" % data_start),
        ("a shared string beyond the table",
         sheet[:data_start] + row + cell(7, 1, struct.pack("<I", 3)),
         S + "record 7 at offset %d, cell B1: shared string 3 of 1" % (data_start + len(row))),
        ("a cell cut short", sheet[:data_start] + row + brt(5, b"\0" * 6),
         S + "record 5 at offset %d: a cell cut short" % (data_start + len(row))),
        ("a value cut short", sheet[:data_start] + row + cell(5, 0, b"\0" * 4),
         S + "record 5 at offset %d, cell A1: a value cut short" % (data_start + len(row))),
        ("a string longer than its record", sheet[:data_start] + row +
         cell(6, 0, struct.pack("<I", 100) + b"ab"),
         S + "record 6 at offset %d, cell A1: a value cut short" % (data_start + len(row))),
        ("an error code no error has", sheet[:data_start] + row + cell(3, 2, b"\x63"),
         S + "record 3 at offset %d, cell C1: an error code 99" % (data_start + len(row))),
        ("a boolean 2", sheet[:data_start] + row + cell(4, 0, b"\x02"),
         S + "record 4 at offset %d, cell A1: a boolean 2" % (data_start + len(row))),
        ("a row after the last row",
         sheet[:data_start] + brt(0, struct.pack("<IIHBBI", 1 << 20, 0, 300, 0, 0, 0)),
         S + "record 0 at offset %d: a row after the last row (1048576)" % data_start),
        ("a column after XFD", sheet[:data_start] + row + cell(5, 16384, b"\0" * 8),
         S + "record 5 at offset %d, cell XFE1: a cell after the last column (XFD)"
         % (data_start + len(row))),
        ("cells out of order", sheet[:data_start] + row + cell(5, 1, b"\0" * 8) +
         cell(5, 0, b"\0" * 8),
         S + "record 5 at offset %d, cell A1: out of order, after cell B1"
         % (data_start + len(row) + len(cell(5, 1, b"\0" * 8)))),
        ("a NaN", sheet[:data_start] + row + cell(5, 0, b"\0" * 6 + b"\xf8\x7f"),
         S + "record 5 at offset %d, cell A1: a number no cell holds" % (data_start + len(row))),
    ]
    for name, data, message in xlsb_cases:
        p = xlsb_with(data)
        expect("xlsb: " + name, (2, "", "qvsheet: %s: %s\n" % (p, message)), run([], p))
    strings = parts["xl/sharedStrings.bin"]
    item = strings.index(b"\x13")
    p = xlsb_with(strings[:item] + brt(19, b"\0" + struct.pack("<I", 50) + b"a\0"),
                  "xl/sharedStrings.bin")
    expect("xlsb: a shared string cut short",
           (2, "", "qvsheet: %s: xl/sharedStrings.bin: record 19 at offset %d: shared string 0 "
            "cut short\n" % (p, item)), run([], p))
    workbook = parts["xl/workbook.bin"]
    at = workbook.index(b"\x9c\x01")
    p = xlsb_with(workbook[:at] + brt(156, b"\0" * 9), "xl/workbook.bin")
    expect("xlsb: a sheet cut short",
           (2, "", "qvsheet: %s: xl/workbook.bin: record 156 at offset %d: a sheet cut short\n"
            % (p, at)), run([], p))


if __name__ == "__main__":
    if sys.argv[1:] == ["--make-fixtures"]:
        make_fixtures()
        sys.exit(0)
    if sys.argv[1:2] == ["--make-fuzz-seeds"]:
        make_fuzz_seeds(sys.argv[2])
        sys.exit(0)
    QVSHEET = sys.argv[1]
    try:
        main()
    finally:
        shutil.rmtree(TMP, ignore_errors=True)
    if failures:
        print("%d failed" % failures)
        sys.exit(1)
    print("all passed")
