"""Workbooks as displayed, over libqv_sheet: the sheets' names, a sheet's rows of texts, and a
pandas DataFrame of them."""
from __future__ import annotations

import array
import ctypes
import os
from typing import Any, List, Optional, Sequence, Union

from . import _library as lib
from ._format import _C, _GATE, _LANGUAGES

Path = Union[str, "os.PathLike[str]", bytes, bytearray, memoryview]
SheetChoice = Union[None, int, str]

_RULES = {"spreadsheet": lib.QVSHEET_RULES_SPREADSHEET, "engine": lib.QVSHEET_RULES_ENGINE}
_INDEX_BYTES = 4


class WorkbookError(Exception):
    """A workbook that cannot be read: `part` is the part of the file at fault (such as
    "xl/worksheets/sheet1.xml"; None when it concerns the file as a whole), `line` the line in
    it and `cell` the cell ("B7"), each None when the failure has none."""

    def __init__(self, message: str, part: Optional[str] = None, line: Optional[int] = None,
                 cell: Optional[str] = None) -> None:
        super().__init__(message)
        self.part, self.line, self.cell = part, line, cell


def _raise(error: lib.QVSheetError, source: str) -> None:
    text = lambda b: b.decode("utf-8", "replace") or None  # noqa: E731
    raise WorkbookError(f"{source}: {text(error.message) or 'cannot be read'}",
                        text(error.part), error.line or None, text(error.cell))


class _Book:
    """An open workbook: a path, a path-like object, or the file's bytes."""

    def __init__(self, source: Path) -> None:
        if not _C.has_sheets:
            raise WorkbookError(f"the workbook reader libqv_sheet is not beside the other "
                                f"libraries ({_C.where})")
        error = lib.QVSheetError()
        if isinstance(source, (bytes, bytearray, memoryview)):
            self._bytes = bytes(source)  # held as long as the handle
            self.name = "<bytes>"
            self.handle = _C.QVSheetOpenMemory(self._bytes, len(self._bytes), 0,
                                               ctypes.byref(error))
        else:
            self.name = os.fspath(source)
            self.handle = _C.QVSheetOpen(os.fsencode(source), 0, ctypes.byref(error))
        if not self.handle:
            _raise(error, str(self.name))

    def __enter__(self) -> "_Book":
        return self

    def __exit__(self, *exc: Any) -> None:
        _C.QVSheetClose(self.handle)
        self.handle = None

    def names(self) -> List[str]:
        return [_C.QVSheetName(self.handle, i).decode("utf-8", "replace")
                for i in range(_C.QVSheetCount(self.handle))]

    def index(self, sheet: SheetChoice) -> int:
        names = self.names()
        if not names:
            raise WorkbookError(f"{self.name}: the workbook has no worksheet")
        if sheet is None:
            return 0
        if isinstance(sheet, bool) or not isinstance(sheet, (int, str)):
            raise TypeError(f"a sheet is named by a str or a 0-based int, not "
                            f"{type(sheet).__name__}")
        if isinstance(sheet, int):
            if not -len(names) <= sheet < len(names):
                raise WorkbookError(f"{self.name}: no sheet {sheet}; there are {len(names)}")
            return sheet % len(names)
        found = _C.QVSheetFind(self.handle, sheet.encode("utf-8"))
        if found < 0:
            listed = ", ".join(f'"{n}"' for n in names)
            raise WorkbookError(f'{self.name}: no sheet "{sheet}"; the sheets are {listed}')
        return found


def _options(rules: str, raw: bool, range: Optional[str], locale: str,
             threads: Optional[int]) -> lib.QVSheetOptions:
    options = lib.QVSheetOptions()
    _C.QVSheetDefaultOptions(ctypes.byref(options))
    if rules not in _RULES:
        raise ValueError(f"rules is \"spreadsheet\" or \"engine\", not {rules!r}")
    if locale not in _LANGUAGES:
        raise ValueError(f"no settings for the locale {locale!r} (there are "
                         f"{', '.join(_LANGUAGES)})")
    options.rules = _RULES[rules]
    options.raw = 1 if raw else 0
    options.locale = locale.encode("ascii")
    if threads is not None:
        if threads < 1:
            raise ValueError("threads is at least 1 (None picks by the machine)")
        options.threads = threads
    if range is not None and _C.QVSheetParseRange(range.encode("ascii", "replace"),
                                                  ctypes.byref(options)) != 0:
        raise ValueError(f"a range such as \"A1:F100\", not {range!r}")
    return options


class _Rows:
    """Gathers the batches into rows as qvsheet writes its records: from the first row (or the
    range's) to the last that the sheet lists, each as wide as the widest row so far (the
    range's width with a range), empty cells ""."""

    def __init__(self, options: lib.QVSheetOptions) -> None:
        self.rows: List[List[str]] = []
        self.failure: Optional[BaseException] = None
        ranged = bool(options.firstRow or options.firstColumn or options.lastRow or
                      options.lastColumn)
        self.previous = (options.firstRow or 1) - 1 if ranged else 0
        self.width = (options.lastColumn - (options.firstColumn or 1) + 1) if ranged else 0
        self.grows = not ranged
        self.callback = lib.QVSheetRowsCallback(self._batch)

    def _batch(self, _user: Any, pointer: Any) -> int:
        try:
            self._take(pointer.contents)
            return 0
        except BaseException as failure:  # raised again once the read is over
            self.failure = failure
            return 1

    @staticmethod
    def _indices(address: int, count: int) -> List[int]:
        numbers = array.array("I")
        numbers.frombytes(ctypes.string_at(address, count * _INDEX_BYTES))
        return numbers.tolist()

    def _take(self, batch: lib.QVSheetRows) -> None:
        cells = batch.cellCount
        numbers = self._indices(batch.rowNumbers, batch.rowCount)
        ends = self._indices(batch.rowCellEnds, batch.rowCount)
        columns = self._indices(batch.columns, cells)
        offsets = self._indices(batch.textOffsets, cells + 1)
        blob = ctypes.string_at(batch.texts, offsets[-1])
        texts = blob.decode("utf-8", "replace").split("\0") if cells else []
        if len(texts) != cells + 1 and cells:  # a text holds a 0 of its own
            texts = [blob[offsets[i]:offsets[i + 1] - 1].decode("utf-8", "replace")
                     for i in range(cells)]
        first = batch.firstColumn
        rows, width, previous, start = self.rows, self.width, self.previous, 0
        for number, end in zip(numbers, ends):
            if self.grows and end > start and columns[end - 1] - first + 1 > width:
                width = columns[end - 1] - first + 1
            for _ in range(number - previous - 1):
                rows.append([""] * width)
            previous = number
            if end > start and columns[start] == first and \
                    columns[end - 1] - first == end - start - 1:
                row = texts[start:end]  # no gap: the texts are the row
            else:
                row = [""] * (columns[end - 1] - first + 1 if end > start else 0)
                for i in range(start, end):
                    row[columns[i] - first] = texts[i]
            if len(row) < width:
                row.extend([""] * (width - len(row)))
            rows.append(row)
            start = end
        self.width, self.previous = width, previous


def sheet_names(path: Path) -> List[str]:
    """The names of the workbook's sheets, in workbook order."""
    with _Book(path) as book:
        return book.names()


def read_sheet(path: Path, sheet: SheetChoice = None, *, rules: str = "spreadsheet",
               raw: bool = False, range: Optional[str] = None, locale: str = "en-US",
               threads: Optional[int] = None) -> List[List[str]]:
    """The rows of a sheet as the spreadsheet displays them: lists of str, empty cells "", the
    rows and fields qvsheet writes as CSV.  `path` is a file's path (str or path-like) or its
    bytes; `sheet` a name (or a 1-based number in a str, as qvsheet's --sheet), a 0-based int,
    or None for the first.  `rules` is "spreadsheet" or "engine"; `raw` gives the stored values;
    `range` is a block such as "A1:F100"; `locale` "en-US" or "de-DE".  A large sheet is read
    on several threads (`threads`, None picks by the machine).  WorkbookError for a workbook
    that cannot be read, naming the part, line and cell at fault."""
    options = _options(rules, raw, range, locale, threads)
    with _Book(path) as book:
        index = book.index(sheet)
        rows = _Rows(options)
        error = lib.QVSheetError()
        with _GATE.speaking(_LANGUAGES[locale]):
            status = _C.QVSheetRead(book.handle, index, ctypes.byref(options), rows.callback,
                                    None, ctypes.byref(error))
        if rows.failure is not None:
            raise rows.failure
        if status != 0:
            _raise(error, str(book.name))
        return rows.rows


def read_frame(path: Path, sheet: SheetChoice = None, header: bool = True, **options: Any) -> Any:
    """A pandas DataFrame of the sheet's displayed texts (read_sheet's rows, all as wide as the
    widest); with `header` the first row names the columns.  The keywords are read_sheet's."""
    try:
        import pandas
    except ImportError:
        raise ImportError("read_frame needs pandas; read_sheet gives the rows as lists") from None
    rows = read_sheet(path, sheet, **options)
    width = max((len(r) for r in rows), default=0)
    for row in rows:
        if len(row) < width:
            row.extend([""] * (width - len(row)))
    if header and rows:
        return pandas.DataFrame(rows[1:], columns=rows[0], dtype=object)
    return pandas.DataFrame(rows, dtype=object)
