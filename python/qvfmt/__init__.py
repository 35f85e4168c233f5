"""qvfmt: spreadsheet-style number formats for Python, over the qv_fmt library.

    >>> import qvfmt
    >>> qvfmt.format("#,##0.00;[Red](#,##0.00)", -1234.5)
    '(1,234.50)'
    >>> money = qvfmt.Format("#,##0.00;[Red](#,##0.00)")
    >>> money.format_many([1234567.891, -42.5, 0])
    ['1,234,567.89', '(42.50)', '0.00']
    >>> money.color(-42.5)
    'Red'

A workbook's sheet as it is displayed, through the workbook reader libqv_sheet.so:

    >>> qvfmt.read_sheet("book.xlsx")  # doctest: +SKIP
    [['Amount', 'Due'], ['(1,234.50)', '2004-01-14']]

The libraries (libqv_fmt.so and its siblings, the format-code compiler libqv_formatcode.so and
the workbook reader libqv_sheet.so) are loaded from beside the package when it was installed
with them, else from the folder named by QVFMT_LIBRARY_DIR, else through the system's search
path.
"""
from ._format import Format, FormatError, format
from ._workbook import WorkbookError, read_frame, read_sheet, sheet_names

__all__ = ["Format", "FormatError", "WorkbookError", "format", "read_frame", "read_sheet",
           "sheet_names"]
