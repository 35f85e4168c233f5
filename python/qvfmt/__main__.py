"""python3 -m qvfmt BOOK.xlsx: a workbook's sheet as CSV of the texts its cells display, as
qvsheet writes it (RFC 4180: fields quoted where they hold a comma, a quote or a line break,
records ending in CRLF)."""
from __future__ import annotations

import argparse
import sys
from typing import List, Optional, TextIO

from ._workbook import WorkbookError, read_sheet, sheet_names

_EXIT_BAD_INPUT = 2
_EXIT_OUTPUT_FAILED = 1


def _field(text: str, separator: str) -> str:
    if separator in text or '"' in text or "\n" in text or "\r" in text:
        return '"' + text.replace('"', '""') + '"'
    return text


def write_csv(rows: List[List[str]], out: TextIO, separator: str = ",",
              line_end: str = "\r\n") -> None:
    """Writes the rows as qvsheet does: a record per row, fields quoted where needed."""
    out.writelines(separator.join(_field(t, separator) for t in row) + line_end for row in rows)


def main(argv: Optional[List[str]] = None) -> int:
    parser = argparse.ArgumentParser(prog="python3 -m qvfmt", description=(
        "Writes a workbook's sheet as CSV of the texts its cells display."))
    parser.add_argument("book", help="the .xlsx file")
    parser.add_argument("--sheet", help="a sheet's name or 1-based number (default: the first)")
    parser.add_argument("--range", help="a block of cells such as A1:F100")
    parser.add_argument("--raw", action="store_true", help="the stored values")
    parser.add_argument("--locale", default="en-US", choices=["en-US", "de-DE"])
    parser.add_argument("--engine-rules", action="store_true",
                        help="the engine's own rules instead of the spreadsheet's display")
    parser.add_argument("--tsv", action="store_true", help="fields separated by tabs")
    parser.add_argument("--lf", action="store_true", help="records end in LF, not CRLF")
    parser.add_argument("--list", action="store_true", help="list the sheets' names")
    args = parser.parse_args(argv)
    try:
        if args.list:
            rows = [[name] for name in sheet_names(args.book)]
        else:
            rows = read_sheet(args.book, args.sheet, raw=args.raw, range=args.range,
                              locale=args.locale,
                              rules="engine" if args.engine_rules else "spreadsheet")
    except (WorkbookError, ValueError) as error:
        print(f"python3 -m qvfmt: {error}", file=sys.stderr)
        return _EXIT_BAD_INPUT
    out = open(sys.stdout.fileno(), "w", encoding="utf-8", newline="", closefd=False)
    try:
        write_csv(rows, out, "\t" if args.tsv else ",", "\n" if args.lf else "\r\n")
        out.flush()
    except OSError as error:
        print(f"python3 -m qvfmt: writing the output failed: {error}", file=sys.stderr)
        return _EXIT_OUTPUT_FAILED
    return 0


if __name__ == "__main__":
    sys.exit(main())
