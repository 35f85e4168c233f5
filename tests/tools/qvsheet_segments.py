#!/usr/bin/env python3
"""qvsheet's sheets read in runs of rows on several threads against the same sheets read by one
parser: workbooks of several megabytes of XML (many runs), written here, must give the same
CSV, and the same exit status and message for faults placed deep in them.
Usage: qvsheet_segments.py QVSHEET"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xlsx_writer import book, styles, write, HEAD, MAIN  # noqa: E402

QVSHEET = sys.argv[1]
TMP = tempfile.mkdtemp(prefix="qvsheet-segments-")
ROWS = 40000        # about 7 MB of XML: many runs of 256 KiB
ROWS_PER_LINE = 500  # the XML's lines, so that messages' lines are tested as well as columns
STRINGS = ["alpha", "comma, and \"quote\"", "line\nbreak", "caf\u00e9"]
STYLES = styles({164: "#,##0.00;[Red](#,##0.00)", 165: "yyyy-mm-dd"}, [0, 164, 165, 10])
failures = 0


def rows_xml(count, prefix="", fault=None, comment_at=None, unnumbered=()):
    """The sheetData of `count` rows: gaps, rows and cells without references, every kind of
    cell, rows wider than the dimension; `fault(n)` may replace row n's XML."""
    p = prefix
    out, number = [], 0
    for i in range(1, count + 1):
        numbered = i % 11 != 0 and i not in unnumbered
        number += 1 if i % 7 or not numbered else 3  # gaps of empty rows
        n = number
        cells = ['<{p}c r="A{n}" s="{s}"><{p}v>{v}.{f}</{p}v></{p}c>',
                 '<{p}c r="B{n}" t="s"><{p}v>{k}</{p}v></{p}c>',
                 '<{p}c t="inlineStr"><{p}is><{p}t>\u00e9 {i}, "x"</{p}t></{p}is></{p}c>',
                 '<{p}c r="D{n}" t="str"><{p}f>A1&amp;"x"</{p}f><{p}v>v{i}</{p}v></{p}c>']
        if i % 13 == 0:  # wider than the dimension
            cells.append('<{p}c r="{w}{n}"><{p}v>{i}</{p}v></{p}c>')
        cells = [c.format(p=p, n=n, i=i, s=i % 4, v=i * 37 % 10007, f=i % 100,
                          k=i % len(STRINGS), w="FGH"[i % 3]) for c in cells]
        row = "<%srow%s>%s</%srow>" % (p, ' r="%d"' % n if numbered else "", "".join(cells), p)
        if fault:
            row = fault(i, n, row)
        if comment_at == i:
            row = "<!-- a comment -->" + row
        out.append(row)
        if i % ROWS_PER_LINE == 0:
            out.append("\n")
    return "".join(out)


def sheet_xml(body, prefix=""):
    ns = ' xmlns:%s="%s"' % (prefix[:-1], MAIN) if prefix else ' xmlns="%s"' % MAIN
    return (HEAD + '<{p}worksheet{ns}><{p}dimension ref="A1:D{rows}"/><{p}sheetData>{body}'
            '</{p}sheetData></{p}worksheet>').format(p=prefix, ns=ns, rows=ROWS, body=body)


def save(name, xml):
    path = os.path.join(TMP, name)
    write(path, book([("S", xml)], STYLES, STRINGS))
    return path


def run(args, path):
    p = subprocess.run([QVSHEET] + args + [path], capture_output=True)
    return p.returncode, p.stdout, p.stderr.decode("utf-8")


def compare(name, path, args=(), fault=None):
    """Serial and parallel runs agree: the whole output, or (for a fault: the words its message
    has) status and message."""
    global failures
    one = run(["--threads", "1"] + list(args), path)
    many = run(["--threads", "8"] + list(args), path)
    if fault:
        one, many = (one[0], one[2]), (many[0], many[2])
        ok = one == many and one[0] == 2 and one[1].count("\n") == 1 and fault in one[1]
    else:
        ok = one == many and one[0] == 0 and len(one[1]) > 0
    if not ok:
        failures += 1
        print("FAIL %s\n  one thread: %r\n  eight:      %r"
              % (name, one[:1] + (one[-1][:300],), many[:1] + (many[-1][:300],)))


plain = save("plain.xlsx", sheet_xml(rows_xml(ROWS)))
compare("plain", plain)
compare("range", plain, ["--range", "B100:G30000"])
compare("raw, LF", plain, ["--raw", "--lf"])
compare("prefixed names", save("prefixed.xlsx", sheet_xml(rows_xml(ROWS, "x:"), "x:")))
compare("a comment in sheetData",
        save("comment.xlsx", sheet_xml(rows_xml(ROWS, comment_at=ROWS // 2))))

# Faults deep in the sheet, past several runs.
DEEP = ROWS * 3 // 4


def at_deep(replace):
    return lambda i, n, row: replace(n, row) if i == DEEP else row


FAULTS = [
    # name, words of the message, the row changed
    ("a row out of order", "after row",
     at_deep(lambda n, row: row.replace('r="%d"' % n, 'r="%d"' % (n - 50), 1))),
    ("a malformed tag", ", column ",
     at_deep(lambda n, row: row.replace("</c></row>", "</x></row>"))),
    ("a shared string that does not exist", ": shared string 99 of 4",
     at_deep(lambda n, row: row.replace('t="s"><v>%d<' % (DEEP % len(STRINGS)), 't="s"><v>99<'))),
    ("a number that is none", '5x"',
     at_deep(lambda n, row: row.replace('.%d</v>' % (DEEP % 100), '.5x</v>', 1))),
]
for name, words, fault in FAULTS:
    path = save(name.replace(" ", "_") + ".xlsx", sheet_xml(rows_xml(ROWS, fault=fault)))
    compare(name, path, fault=words)
# After the cutting stopped (a comment), the rest is read as one: its positions still hold.
compare("a malformed tag after a comment",
        save("comment_fault.xlsx",
             sheet_xml(rows_xml(ROWS, fault=FAULTS[1][2], comment_at=ROWS // 4))),
        fault=", column ")


# A row out of order that starts a run: a long stretch of unnumbered rows offers no cut, so
# the numbered row after it is the next run's first.
STRETCH = range(ROWS // 2, ROWS // 2 + 8000)
def row_five(i, n, row):
    return row.replace('<row r="%d">' % n, '<row r="5">') if i == STRETCH[-1] + 1 else row


stretch_fault = save("stretch.xlsx",
                     sheet_xml(rows_xml(ROWS, unnumbered=STRETCH, fault=row_five)))
compare("a row out of order at a run's start", stretch_fault, fault=": row 5 after row ")

shutil.rmtree(TMP)
if failures:
    print("%d failures" % failures)
    sys.exit(1)
print("qvsheet segments: all cases passed")
