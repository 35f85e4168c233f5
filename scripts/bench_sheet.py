#!/usr/bin/env python3
"""Times qvsheet against LibreOffice's headless CSV export on a workbook of a million cells, and
writes the section "Workbooks as CSV" of docs/performance.md (the rest of the file is kept).

    bench_sheet.py QVSHEET RESULTS_DIR OUTPUT_MD [--quick]

The workbook is written here: 100,000 rows of 10 columns, each column in one of the common
formats, values drawn from a fixed seed.  The binary forms are timed too: the same cells as
.xlsb (written by the tests' binary writer: LibreOffice reads .xlsb but cannot write it), and a
million cells as .xls that LibreOffice writes of an .xlsx of 50,000 rows of 20 columns (an .xls
sheet holds at most 65,536 rows).  Both programs run as whole processes, from start to
the CSV on disk; the time is the median of the runs and the memory the largest resident set of
the process and everything it started.  Without `soffice` on the path, LibreOffice is reported
as not measured and only qvsheet is timed.
"""
import datetime
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tools"))
import binary_writer  # noqa: E402
import xlsx_writer  # noqa: E402

ROWS = 100000
XLS_ROWS = 50000  # of twice the columns: a million cells within an .xls sheet's 65,536 rows
SECTION = "## Workbooks as CSV: qvsheet against LibreOffice"
TARGET_RATIO = 10.0
# LibreOffice waits for ever when it cannot start (a profile it cannot write, a display it looks
# for): give up on it rather than hang the benchmark.
LIBREOFFICE_TIMEOUT = 900
# LibreOffice's CSV filter: comma, double quote, UTF-8, from line 1, and (the last option) the
# cells as shown rather than their stored values.
LIBREOFFICE_CSV = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true"

# (heading, number format id, custom code or None, value maker)
COLUMNS = [
    ("grouped decimals", 4, None, lambda r: "%.2f" % r.uniform(-1e6, 1e6)),
    ("red negatives", 164, "#,##0.00;[Red]-#,##0.00", lambda r: "%.2f" % r.uniform(-1e5, 1e5)),
    ("accounting", 44, None, lambda r: "%.2f" % r.uniform(-1e5, 1e5)),
    ("percent", 10, None, lambda r: "%.4f" % r.uniform(-1, 1)),
    ("scientific", 11, None, lambda r: "%.6e" % (r.uniform(-1, 1) * 10 ** r.randint(-20, 20))),
    ("General", 0, None, lambda r: repr(round(r.uniform(-1e4, 1e4), r.randint(0, 6)))),
    ("dates", 14, None, lambda r: str(r.randint(1, 60000))),
    ("date-times", 22, None, lambda r: "%.6f" % r.uniform(1, 60000)),
    ("times AM/PM", 19, None, lambda r: "%.8f" % r.random()),
    ("fractions", 12, None, lambda r: "%.4f" % r.uniform(-100, 100)),
]


def column_name(i):
    return "ABCDEFGHIJ"[i]


def write_book(path, rows):
    rng = random.Random(1)
    custom = {fid: code for _, fid, code, _ in COLUMNS if code}
    style_part = xlsx_writer.styles(custom, [0] + [fid for _, fid, _, _ in COLUMNS])
    out = [xlsx_writer.HEAD, '<worksheet xmlns="%s"><dimension ref="A1:J%d"/><sheetData>'
           % (xlsx_writer.MAIN, rows)]
    for n in range(1, rows + 1):
        cells = "".join('<c r="%s%d" s="%d"><v>%s</v></c>' % (column_name(i), n, i + 1, c[3](rng))
                        for i, c in enumerate(COLUMNS))
        out.append('<row r="%d">%s</row>' % (n, cells))
    out.append("</sheetData></worksheet>")
    xlsx_writer.write(path, xlsx_writer.book([("Figures", "".join(out))], style_part))


def write_binary_sources(results, rows):
    """The .xlsb of the same cells as write_book's, and the .xlsx of 20 columns that LibreOffice
    turns into the .xls.  Returns their paths."""
    custom = {fid: code for _, fid, code, _ in COLUMNS if code}
    cell_formats = [0] + [fid for _, fid, _, _ in COLUMNS]
    rng = random.Random(1)
    sheet = [(n, [(i + 1, "n", float(c[3](rng)), i + 1) for i, c in enumerate(COLUMNS)])
             for n in range(1, rows + 1)]
    xlsb = os.path.join(results, "book.xlsb")
    binary_writer.write_xlsb(xlsb, binary_writer.Book(
        [binary_writer.Sheet("Figures", sheet, len(COLUMNS))], custom, cell_formats))
    rng = random.Random(2)
    wide = [(n, [(i + 1, "n", float(COLUMNS[i % len(COLUMNS)][3](rng)), i % len(COLUMNS) + 1)
                 for i in range(2 * len(COLUMNS))]) for n in range(1, XLS_ROWS + 1)]
    source = os.path.join(results, "book-for-xls.xlsx")
    binary_writer.write_xlsx(source, binary_writer.Book(
        [binary_writer.Sheet("Figures", wide, 2 * len(COLUMNS))], custom, cell_formats))
    return xlsb, source


def measure(command, runs):
    """Median and best seconds, and largest resident set (MiB), of whole-process runs.  GNU time
    reports the memory: a child forked from this script would count the script's own pages as its
    own."""
    times, peak = [], 0
    usage = tempfile.mktemp(suffix=".usage")
    for _ in range(runs):
        start = time.monotonic()
        p = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", usage] + command,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                           timeout=LIBREOFFICE_TIMEOUT)
        times.append(time.monotonic() - start)
        if p.returncode != 0:
            raise SystemExit("%s failed (%d): %s" % (command[0], p.returncode, p.stderr.decode()))
        with open(usage) as f:
            peak = max(peak, int(f.read().split()[-1]) / 1024.0)  # kilobytes
        os.remove(usage)
    return statistics.median(times), peak, min(times)


def agreement(ours, theirs):
    """Per column, the share of cells whose texts are the same in both CSV files."""
    import csv
    a = list(csv.reader(ours))
    b = list(csv.reader(theirs))
    same = [0] * len(COLUMNS)
    for ra, rb in zip(a, b):
        for i in range(len(COLUMNS)):
            if i < len(ra) and i < len(rb) and ra[i] == rb[i]:
                same[i] += 1
    rows = max(1, min(len(a), len(b)))
    return [s / rows for s in same], a, b


def first_difference(a, b, column):
    for ra, rb in zip(a, b):
        if column < len(ra) and column < len(rb) and ra[column] != rb[column]:
            return ra[column], rb[column]
    return None


def section(figures):
    lines = [SECTION, ""]
    lines.append("Written by `scripts/bench` (`scripts/bench_sheet.py`) on %s, %s cores; load %s."
                 % (figures["date"], os.cpu_count(), figures["load"]))
    lines.append("")
    lines.append("A workbook of %s cells (%s rows of 10 columns: %s), %.1f MB on disk, to CSV; "
                 "whole processes, peak memory the largest resident set of the "
                 "process and its children." % (format(figures["cells"], ","), format(ROWS, ","),
                                                 ", ".join(c[0] for c in COLUMNS),
                                                 figures["bytes"] / 1e6))
    if figures.get("binary"):
        lines.append("")
        lines.append("The binary forms: the same cells as `.xlsb`, written by the tests' binary "
                     "writer (LibreOffice reads `.xlsb` but cannot write it; qvsheet's CSV of it "
                     "is the `.xlsx`'s), and a million cells as the `.xls` LibreOffice writes of "
                     "50,000 rows of 20 columns of the same formats (an `.xls` sheet holds at most "
                     "65,536 rows).")
    lines.append("")
    lines.append("| program | runs | median time (s) | best (s) | cells per second "
                 "| peak memory (MiB) |")
    lines.append("|---|---:|---:|---:|---:|---:|")
    q = figures["qvsheet"]
    lines.append("| `qvsheet book.xlsx > book.csv` | %d | %.3f | %.3f | %s | %.1f |"
                 % (figures["runs"], q[0], q[2], format(int(figures["cells"] / q[0]), ","), q[1]))
    lo = figures.get("libreoffice")
    if lo:
        lines.append("| `soffice --headless --convert-to csv:…` (cells as shown) "
                     "| %d | %.3f | %.3f | %s | %.1f |"
                     % (figures["lo_runs"], lo[0], lo[2],
                        format(int(figures["cells"] / lo[0]), ","), lo[1]))
    binary = figures.get("binary", [])
    for label, cells, size, ours, theirs in binary:
        lines.append("| `qvsheet book.%s > book.csv` (%s cells, %.1f MB) "
                     "| %d | %.3f | %.3f | %s | %.1f |"
                     % (label, format(cells, ","), size / 1e6, figures["runs"], ours[0], ours[2],
                        format(int(cells / ours[0]), ","), ours[1]))
        lines.append("| `soffice --headless --convert-to csv:…` of the .%s "
                     "| %d | %.3f | %.3f | %s | %.1f |"
                     % (label, figures["lo_runs"], theirs[0], theirs[2],
                        format(int(cells / theirs[0]), ","), theirs[1]))
    if lo:
        ratio = lo[0] / q[0]
        lines.append("")
        lines.append("**qvsheet is %.1f× faster than LibreOffice** by the medians (%.1f× by "
                     "the best runs; target ≥ %.0f×: %s), in %.0f× less memory."
                     % (ratio, lo[2] / q[2], TARGET_RATIO,
                        "met" if ratio >= TARGET_RATIO else "not met", lo[1] / q[1]))
        for label, _, _, ours, theirs in binary:
            ratio = theirs[0] / ours[0]
            lines.append("")
            lines.append("**.%s: qvsheet is %.1f× faster than LibreOffice** by the medians "
                         "(%.1f× by "
                         "the best runs; target ≥ %.0f×: %s), in %.0f× less memory."
                         % (label, ratio, theirs[2] / ours[2], TARGET_RATIO,
                            "met" if ratio >= TARGET_RATIO else "not met", theirs[1] / ours[1]))
        lines.append("")
        lines.append("Cells shown the same by both, by column.  qvsheet's texts are the "
                     "library's (qvfmt shows the same for the same code and value): where they "
                     "differ, the library's rules and LibreOffice's differ, as in the first "
                     "difference shown.")
        lines.append("")
        lines.append("| column | same | first difference (qvsheet / LibreOffice) |")
        lines.append("|---|---:|---|")
        for (name, _, _, _), share, diff in zip(COLUMNS, figures["agreement"],
                                                figures["differences"]):
            shown = "`%s` / `%s`" % diff if diff else ""
            lines.append("| %s | %.2f%% | %s |" % (name, 100 * share, shown))
    else:
        lines.append("")
        lines.append("LibreOffice (`soffice`) was not installed: not measured.")
    lines.append("")
    return "\n".join(lines)


def write_section(path, text, heading=SECTION):
    old = open(path, encoding="utf-8").read() if os.path.exists(path) else "# Performance\n"
    # The section runs from its heading to the next heading of its level, or the end.
    pattern = re.compile(r"^%s\n.*?(?=^## |\Z)" % re.escape(heading), re.S | re.M)
    if pattern.search(old):
        new = pattern.sub(lambda _: text + "\n", old, count=1)
    else:
        new = old.rstrip("\n") + "\n\n" + text
    with open(path, "w", encoding="utf-8") as f:
        f.write(new.rstrip("\n") + "\n")


def main():
    args = [a for a in sys.argv[1:] if a != "--quick"]
    quick = "--quick" in sys.argv
    qvsheet, results, output = args
    results = os.path.abspath(results)
    runs, lo_runs = (1, 1) if quick else (7, 3)
    os.makedirs(results, exist_ok=True)
    book = os.path.join(results, "book.xlsx")
    rows = ROWS
    write_book(book, rows)
    figures = {"cells": rows * len(COLUMNS), "bytes": os.path.getsize(book), "runs": runs,
               "lo_runs": lo_runs,
               "date": datetime.date.today().isoformat(),
               "load": open("/proc/loadavg").read().split()[0]}

    ours = os.path.join(results, "book.qvsheet.csv")
    with open(ours, "wb") as f:
        subprocess.run([qvsheet, "--lf", book], stdout=f, check=True)
    figures["qvsheet"] = measure(["/bin/sh", "-c", '"$0" --lf "$1" > "$2"', qvsheet, book, ours],
                                 runs)

    soffice = shutil.which("soffice")
    if soffice:
        profile = os.path.join(results, "lo-profile")
        lo_out = os.path.join(results, "lo")
        os.makedirs(lo_out, exist_ok=True)
        command = [soffice, "-env:UserInstallation=file://" + profile, "--headless",
                   "--convert-to", LIBREOFFICE_CSV, "--outdir", lo_out, book]
        # The first run makes the profile; it is not timed.
        subprocess.run(command, check=True, capture_output=True, timeout=LIBREOFFICE_TIMEOUT)
        figures["libreoffice"] = measure(command, lo_runs)
        with open(ours, encoding="utf-8", newline="") as a, \
                open(os.path.join(lo_out, "book.csv"), encoding="utf-8", newline="") as b:
            shares, ra, rb = agreement(a, b)
        figures["agreement"] = shares
        figures["differences"] = [first_difference(ra, rb, i) for i in range(len(COLUMNS))]

        # The binary forms: each file to CSV by both programs.
        xlsb, source = write_binary_sources(results, rows)
        subprocess.run([soffice, "-env:UserInstallation=file://" + profile, "--headless",
                        "--convert-to", "xls", "--outdir", results, source], check=True,
                       capture_output=True, timeout=LIBREOFFICE_TIMEOUT)
        xls = os.path.join(results, "book-for-xls.xls")
        figures["binary"] = []
        for label, path, cells in (("xls", xls, XLS_ROWS * 2 * len(COLUMNS)),
                                   ("xlsb", xlsb, rows * len(COLUMNS))):
            out = os.path.join(results, "book.%s.csv" % label)
            ours_b = measure(["/bin/sh", "-c", '"$0" --lf "$1" > "$2"', qvsheet, path, out], runs)
            theirs_b = measure([soffice, "-env:UserInstallation=file://" + profile, "--headless",
                                "--convert-to", LIBREOFFICE_CSV, "--outdir", lo_out, path], lo_runs)
            figures["binary"].append((label, cells, os.path.getsize(path), ours_b, theirs_b))
    text = section(figures)
    print(text)
    write_section(output, text)


if __name__ == "__main__":
    main()
