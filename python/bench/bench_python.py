#!/usr/bin/python3
"""Times the Python package against Python's own tools, and writes the section "Python" of
docs/performance.md (the rest of the file is kept).

    bench_python.py LIBRARY_DIR OUTPUT_MD [--quick]

- format_many: 1,000,000 float64 values (amounts up to a million, both signs, from a fixed seed)
  through "#,##0.00;[Red](#,##0.00)" to a list of str, from a list of floats and from a NumPy
  array, against Python's format(v, ",.2f") over the same list, and against Format.format one
  value a call (100,000 of them, scaled to the million).
- read_sheet: the workbook of a million cells of scripts/bench_sheet.py (100,000 rows of ten
  formats) into a list of rows of displayed texts, against openpyxl.load_workbook(read_only=True)
  iterating the same sheet's stored values (it formats nothing).

Each figure is the median of its runs, all in this one process.  Run with Debian's python3,
which has NumPy and openpyxl (python3-numpy, python3-openpyxl); without them their rows say so.
"""
import os
import random
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(ROOT, "scripts"))

SECTION = "## Python: format_many and read_sheet"
CODE = "#,##0.00;[Red](#,##0.00)"
VALUES = 1_000_000
ROWS = 100_000  # of ten cells
FORMAT_TARGET = 0.30   # seconds for the million values to a list of str
READ_TARGET = 0.40     # seconds for the million cells to a list of rows
OPENPYXL_RATIO = 15.0  # at least this many times openpyxl's time
ONE_BY_ONE = 100_000  # values formatted one call each, the way format_many went before


def median_time(work, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return statistics.median(times), min(times)


def main():
    args = [a for a in sys.argv[1:] if a != "--quick"]
    quick = "--quick" in sys.argv
    library_dir, output = args
    os.environ["QVFMT_LIBRARY_DIR"] = os.path.abspath(library_dir)
    import qvfmt
    import bench_sheet

    runs = 1 if quick else 5
    rng = random.Random(1)
    values = [rng.uniform(-1e6, 1e6) for _ in range(VALUES)]
    money = qvfmt.Format(CODE)
    figures = {}
    figures["format_many"] = median_time(lambda: money.format_many(values), runs)
    figures["format"] = median_time(lambda: [format(v, ",.2f") for v in values], runs)
    one = values[:ONE_BY_ONE]
    scale = VALUES / ONE_BY_ONE
    median, best = median_time(lambda: [money.format(v) for v in one], 1)
    figures["Format.format one at a time (scaled)"] = (median * scale, best * scale)
    try:
        import numpy
        array = numpy.array(values)
        figures["format_many numpy"] = median_time(lambda: money.format_many(array), runs)
    except ImportError:
        pass

    with tempfile.TemporaryDirectory() as folder:
        book = os.path.join(folder, "book.xlsx")
        bench_sheet.write_book(book, ROWS)
        figures["read_sheet"] = median_time(lambda: qvfmt.read_sheet(book), runs)
        try:
            import openpyxl

            def openpyxl_values():
                workbook = openpyxl.load_workbook(book, read_only=True)
                rows = [list(r) for r in workbook.worksheets[0].iter_rows(values_only=True)]
                workbook.close()
                return rows
            figures["openpyxl"] = median_time(openpyxl_values, 1)
        except ImportError:
            pass
    bench_sheet.write_section(output, section(figures, runs), SECTION)
    for name, (median, best) in figures.items():
        print(f"{name}: {median:.3f} s (fastest {best:.3f} s)")


def section(figures, runs):
    f = {name: median for name, (median, _) in figures.items()}
    load = open("/proc/loadavg").read().split()[0]
    met = lambda ok: "met" if ok else "**not met**"  # noqa: E731
    lines = [SECTION, "",
             f"Written by `python/bench/bench_python.py` (run by `scripts/bench`), in one "
             f"process of Debian's python3; medians of {runs} run(s) (openpyxl: one), load "
             f"average {load} before.", "",
             "| Target | Measured | Bound | |", "|---|---|---|---|"]
    many = f["format_many"]
    alone = f["Format.format one at a time (scaled)"]
    lines.append(f"| `format_many` of {VALUES:,} float64 through `{CODE}` to a list of str | "
                 f"{many:.3f} s ({alone / many:.1f}x faster than one call per value, "
                 f"{alone:.2f} s; Python's `format(v, \",.2f\")` {f['format']:.3f} s) | "
                 f"at most {FORMAT_TARGET:.2f} s | {met(many <= FORMAT_TARGET)} |")
    read = f["read_sheet"]
    lines.append(f"| `read_sheet` of {ROWS * 10:,} cells (scripts/bench_sheet.py's workbook) "
                 f"to a list of rows | {read:.3f} s | at most {READ_TARGET:.2f} s | "
                 f"{met(read <= READ_TARGET)} |")
    if "openpyxl" in f:
        ratio = f["openpyxl"] / read
        lines.append(f"| `read_sheet` vs openpyxl `load_workbook(read_only=True)` iterating "
                     f"the stored values | {ratio:.1f}x faster ({read:.3f} s vs "
                     f"{f['openpyxl']:.2f} s) | at least {OPENPYXL_RATIO:.0f}x | "
                     f"{met(ratio >= OPENPYXL_RATIO)} |")
    else:
        lines.append("| `read_sheet` vs openpyxl | not measured (no openpyxl) | | |")
    lines += ["", "| Case | seconds |", "|---|---|"]
    for name, seconds in f.items():
        lines.append(f"| {name} | {seconds:.3f} |")
    return "\n".join(lines)


if __name__ == "__main__":
    main()
