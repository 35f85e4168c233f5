"""Writes the workbook examples/sheet.c is run on: sheet_book.py OUT.xlsx"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tools"))
from xlsx_writer import book, boolean, number, sheet, shared, styles, write  # noqa: E402

write(sys.argv[1], book(
    [("Amounts", sheet([(1, [shared("A1", 0), number("B1", "-1234.5", 1)]),
                        (3, [number("A3", "38000.5", 2), boolean("C3", 1)])])),
     ("Other", sheet([]))],
    styles({164: "#,##0.00;[Red](#,##0.00)", 165: "yyyy-mm-dd hh:mm"}, [0, 164, 165]),
    ["Total"]))
