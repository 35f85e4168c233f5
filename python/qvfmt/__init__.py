"""qvfmt: spreadsheet-style number formats for Python, over the qv_fmt library.

    >>> import qvfmt
    >>> qvfmt.format("#,##0.00;[Red](#,##0.00)", -1234.5)
    '(1,234.50)'
    >>> money = qvfmt.Format("#,##0.00;[Red](#,##0.00)")
    >>> money.format_many([1234567.891, -42.5, 0])
    ['1,234,567.89', '(42.50)', '0.00']
    >>> money.color(-42.5)
    'Red'

The libraries (libqv_fmt.so and its siblings, and the format-code compiler
libqv_formatcode.so) are loaded from beside the package when it was installed with them, else
from the folder named by QVFMT_LIBRARY_DIR, else through the system's search path.
"""
from ._format import Format, FormatError, format

__all__ = ["Format", "FormatError", "format"]
