"""Finding and loading the shared libraries, and the C signatures of what the package calls.

The libraries are loaded by path in the order of their dependencies (the chunk store, the
utilities and the options before the formatter, the formatter before the format-code
compiler): a library the dynamic linker has already loaded satisfies the others' needs by its
soname, so an install needs no run path and no ``LD_LIBRARY_PATH``.
"""
from __future__ import annotations

import ctypes
import os
import threading
from contextlib import contextmanager
from typing import Dict, Iterator, List, Optional, Tuple

# In dependency order; each is looked for by its soname first, then by its link name.  The
# workbook reader is optional: without it the package formats values and read_sheet says why
# it cannot read.
_LIBRARY_NAMES = ("qv_ch", "qv_ut", "qv_da", "qv_fmt", "qv_formatcode")
_OPTIONAL_LIBRARY_NAMES = ("qv_sheet",)
_SONAME_VERSION = "1"
LIBRARY_DIR_VARIABLE = "QVFMT_LIBRARY_DIR"

# What include/fmt.h, qv_da.h and qv_formatcode.h define, mirrored for ctypes.  The tests
# compare every one of them with the headers.
FMT_OPTION_INTL = 338681
FMT_INTL_SETTINGS_SIZE = 40
FMT_NUMBER_ONE_EXPONENT_DIGIT = 0x2
FMT_NUMBER_SPREADSHEET_DISPLAY = 0x4
FMT_DATE_1900_LEAP_DAY = 0x1
FMT_TEXT_APPLY_FORMAT = 0x2
FMT_DIGIT_TEXT_UNITS = 263
QVFC_MESSAGE_SIZE = 200
QVFC_MAX_NUMBER_BYTES = 1281
QVCH_ERROR = -1
# The compiler refuses a fifth section (tools/formatcode/format_code.h).
QVFC_MAX_SECTIONS = 4

Handle = ctypes.c_size_t  # FMTHandle is a uintptr_t
_i32 = ctypes.c_int32
_u32 = ctypes.c_uint32
_p_i32 = ctypes.POINTER(ctypes.c_int32)
_p_u16 = ctypes.POINTER(ctypes.c_uint16)


class QVFCError(ctypes.Structure):
    _fields_ = [("column", ctypes.c_int32), ("message", ctypes.c_char * QVFC_MESSAGE_SIZE)]


class QVFCPlacement(ctypes.Structure):
    _fields_ = [("formatId", ctypes.c_int32), ("textKey", ctypes.c_int32)]


class QVFCBatchTarget(ctypes.Structure):
    _fields_ = [("context", ctypes.c_void_p), ("store", ctypes.c_size_t),
                ("formatId", ctypes.c_int32), ("options", ctypes.c_size_t),
                ("cacheKey", ctypes.c_size_t),
                ("dayOffset", ctypes.c_uint32), ("dateOptions", ctypes.c_int32),
                ("numberOptions", ctypes.c_int32)]


QVSHEET_PART_SIZE = 256
QVSHEET_CELL_SIZE = 16
QVSHEET_MESSAGE_SIZE = 1024
QVSHEET_RULES_SPREADSHEET = 0
QVSHEET_RULES_ENGINE = 1


class QVSheetError(ctypes.Structure):
    _fields_ = [("part", ctypes.c_char * QVSHEET_PART_SIZE), ("line", ctypes.c_uint64),
                ("cell", ctypes.c_char * QVSHEET_CELL_SIZE),
                ("message", ctypes.c_char * QVSHEET_MESSAGE_SIZE)]


class QVSheetOptions(ctypes.Structure):
    _fields_ = [("locale", ctypes.c_char_p), ("raw", ctypes.c_int32), ("rules", ctypes.c_int32),
                ("firstRow", ctypes.c_uint32), ("firstColumn", ctypes.c_uint32),
                ("lastRow", ctypes.c_uint32), ("lastColumn", ctypes.c_uint32),
                ("threads", ctypes.c_uint32), ("runBytes", ctypes.c_uint32)]


class QVSheetRows(ctypes.Structure):
    _fields_ = [("rowCount", ctypes.c_size_t), ("rowNumbers", ctypes.c_void_p),
                ("rowCellEnds", ctypes.c_void_p), ("cellCount", ctypes.c_size_t),
                ("columns", ctypes.c_void_p), ("kinds", ctypes.c_void_p),
                ("texts", ctypes.c_void_p), ("textOffsets", ctypes.c_void_p),
                ("firstColumn", ctypes.c_uint32)]


QVSheetRowsCallback = ctypes.CFUNCTYPE(ctypes.c_int32, ctypes.c_void_p,
                                       ctypes.POINTER(QVSheetRows))


class QVFCScaledValue(ctypes.Structure):
    _fields_ = [("section", ctypes.c_int32), ("firstItem", ctypes.c_int32),
                ("value", ctypes.c_double)]


# name: (library, result type, argument types)
_SIGNATURES: Dict[str, Tuple[str, object, List[object]]] = {
    "QVCHCreate": ("qv_ch", Handle, []),
    "QVCHDestroy": ("qv_ch", None, [Handle]),
    "QVCHAppendTextRun": ("qv_ch", _i32, [Handle, ctypes.c_char_p, _i32]),
    "QVUTSetLanguage": ("qv_ut", _i32, [ctypes.c_char_p]),
    "QVDACreate": ("qv_da", Handle, []),
    "QVDADestroy": ("qv_da", None, [Handle]),
    "QVDASetOption": ("qv_da", _i32, [Handle, _i32, ctypes.c_void_p, _i32]),
    "QVDALocaleSettings": ("qv_da", _i32, [ctypes.c_char_p, ctypes.c_void_p]),
    "QVDASetLocalePatterns": ("qv_da", _i32, [Handle, ctypes.c_char_p]),
    "FMTFormatNumber": ("qv_fmt", _i32, [ctypes.c_void_p, Handle, _p_u16, _u32, _i32,
                                         ctypes.c_double, _u32, _i32, _i32, _p_i32, _p_i32,
                                         Handle, _p_u16, _i32, Handle]),
    "FMTFormatText": ("qv_fmt", ctypes.c_int, [ctypes.c_void_p, Handle, _p_u16, _i32, _i32,
                                               _i32, _u32]),
    "QVFCCompile": ("qv_formatcode", ctypes.c_void_p,
                    [ctypes.c_char_p, ctypes.c_size_t, ctypes.POINTER(QVFCError)]),
    "QVFCFree": ("qv_formatcode", None, [ctypes.c_void_p]),
    "QVFCTextSectionItem": ("qv_formatcode", _i32, [ctypes.c_void_p]),
    "QVFCTextSectionColor": ("qv_formatcode", _i32, [ctypes.c_void_p]),
    "QVFCTextOutputUnits": ("qv_formatcode", ctypes.c_size_t, [ctypes.c_void_p, ctypes.c_size_t]),
    "QVFCExplain": ("qv_formatcode", ctypes.c_size_t, [ctypes.c_void_p, ctypes.c_char_p,
                                                       ctypes.c_size_t, ctypes.c_char_p,
                                                       ctypes.c_size_t]),
    "QVFCSectionScale": ("qv_formatcode", ctypes.c_double, [ctypes.c_void_p, _i32]),
    "QVFCScaleValueFor": ("qv_formatcode", _i32, [ctypes.c_void_p, ctypes.c_double, _i32,
                                                  ctypes.POINTER(QVFCScaledValue)]),
    "QVFCWrite": ("qv_formatcode", _i32, [ctypes.c_void_p, Handle, _i32, _i32,
                                          ctypes.POINTER(QVFCPlacement)]),
    "QVFCFormatMany": ("qv_formatcode", ctypes.c_size_t,
                       [ctypes.c_void_p, ctypes.POINTER(QVFCBatchTarget), ctypes.c_void_p,
                        ctypes.c_size_t, ctypes.c_void_p, ctypes.c_size_t, ctypes.c_void_p,
                        ctypes.c_void_p]),
}

_p_error = ctypes.POINTER(QVSheetError)
_SHEET_SIGNATURES: Dict[str, Tuple[str, object, List[object]]] = {
    "QVSheetDefaultOptions": ("qv_sheet", None, [ctypes.POINTER(QVSheetOptions)]),
    "QVSheetParseRange": ("qv_sheet", _i32, [ctypes.c_char_p, ctypes.POINTER(QVSheetOptions)]),
    "QVSheetOpen": ("qv_sheet", ctypes.c_void_p, [ctypes.c_char_p, ctypes.c_uint64, _p_error]),
    "QVSheetOpenMemory": ("qv_sheet", ctypes.c_void_p, [ctypes.c_char_p, ctypes.c_size_t,
                                                        ctypes.c_uint64, _p_error]),
    "QVSheetClose": ("qv_sheet", None, [ctypes.c_void_p]),
    "QVSheetCount": ("qv_sheet", ctypes.c_size_t, [ctypes.c_void_p]),
    "QVSheetName": ("qv_sheet", ctypes.c_char_p, [ctypes.c_void_p, ctypes.c_size_t]),
    "QVSheetDateSystem": ("qv_sheet", _i32, [ctypes.c_void_p]),
    "QVSheetFind": ("qv_sheet", ctypes.c_int64, [ctypes.c_void_p, ctypes.c_char_p]),
    "QVSheetRead": ("qv_sheet", _i32, [ctypes.c_void_p, ctypes.c_size_t,
                                       ctypes.POINTER(QVSheetOptions), QVSheetRowsCallback,
                                       ctypes.c_void_p, _p_error]),
}


class Library:
    """The loaded libraries, with every function the package calls as an attribute."""

    def __init__(self, handles: Dict[str, ctypes.CDLL], where: str) -> None:
        self.where = where
        self.has_sheets = "qv_sheet" in handles
        signatures = dict(_SIGNATURES)
        if self.has_sheets:
            signatures.update(_SHEET_SIGNATURES)
        for name, (library, result, arguments) in signatures.items():
            function = getattr(handles[library], name)
            function.restype = result
            function.argtypes = arguments
            setattr(self, name, function)


def _file_names(name: str) -> Tuple[str, str]:
    return (f"lib{name}.so.{_SONAME_VERSION}", f"lib{name}.so")


def _load_from(directory: str) -> Optional[Dict[str, ctypes.CDLL]]:
    """The libraries of `directory`, or None when it lacks one of them."""
    paths = []
    for name in _LIBRARY_NAMES:
        found = [os.path.join(directory, f) for f in _file_names(name)
                 if os.path.isfile(os.path.join(directory, f))]
        if not found:
            return None
        paths.append((name, found[0]))
    for name in _OPTIONAL_LIBRARY_NAMES:
        found = [os.path.join(directory, f) for f in _file_names(name)
                 if os.path.isfile(os.path.join(directory, f))]
        if found:
            paths.append((name, found[0]))
    return {name: ctypes.CDLL(path) for name, path in paths}


def load() -> Library:
    """Loads the libraries from beside the package, else from ``$QVFMT_LIBRARY_DIR``, else
    through the system's search path.  Raises ImportError naming every place it looked."""
    looked = []
    package_dir = os.path.dirname(os.path.abspath(__file__))
    override = os.environ.get(LIBRARY_DIR_VARIABLE)
    candidates = [(package_dir, "next to the package"),
                  (os.path.abspath(override) if override else None, f"${LIBRARY_DIR_VARIABLE}")]
    for directory, label in candidates:
        if directory is None:
            looked.append(f"{label} (not set)")
            continue
        try:
            handles = _load_from(directory)
        except OSError as error:
            looked.append(f"{directory} ({label}: {error})")
            continue
        if handles is not None:
            return Library(handles, directory)
        looked.append(f"{directory} ({label}: not all of "
                      f"{', '.join(_file_names(n)[0] for n in _LIBRARY_NAMES)})")
    try:
        handles = {name: ctypes.CDLL(_file_names(name)[0]) for name in _LIBRARY_NAMES}
        for name in _OPTIONAL_LIBRARY_NAMES:
            try:
                handles[name] = ctypes.CDLL(_file_names(name)[0])
            except OSError:
                pass
        return Library(handles, "the system's search path")
    except OSError as error:
        looked.append(f"the system's library search path ({error})")
    raise ImportError("qvfmt cannot load the qv_fmt libraries; it looked in: " + "; ".join(looked))


class LanguageGate:
    """Serialises the language of the utility library's string resources.

    The language (month and day names) is set for the whole process, so calls that need
    different languages must not overlap: any number of calls in one language run together, and
    a call in another language waits until they are done before it switches.
    """

    def __init__(self, library: Library) -> None:
        self._library = library
        self._changed = threading.Condition()
        self._language = b"en"  # the utility library's default
        self._active = 0

    @contextmanager
    def speaking(self, language: bytes) -> Iterator[None]:
        with self._changed:
            while self._language != language and self._active:
                self._changed.wait()
            if self._language != language:
                self._library.QVUTSetLanguage(language)
                self._language = language
            self._active += 1
        try:
            yield
        finally:
            with self._changed:
                self._active -= 1
                if not self._active:
                    self._changed.notify_all()
