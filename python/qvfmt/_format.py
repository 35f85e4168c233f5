"""Compiled format codes and the per-thread state that formats through them."""
from __future__ import annotations

import ctypes
import sys
import threading
import weakref
from typing import Iterable, List, Optional, Union

from . import _library as lib
from ._values import DATE_SYSTEMS, DAY_OFFSET_1900, DAY_OFFSET_1904, Value, to_number

_C = lib.load()
_GATE = lib.LanguageGate(_C)

_UTF16 = "utf-16-le" if sys.byteorder == "little" else "utf-16-be"
# The tag keys of the compiled code in each thread's store: the number format and its text
# section.
_FORMAT_KEY = 1
_TEXT_KEY = 2
# What FMTFormatNumber may write: 256 units plus the longest token, and a margin.
_CAPACITY = 256
_NUMBER_OUTPUT_UNITS = _CAPACITY + 64
# Every text becomes a text item of the store; the store is renewed after this many, so that a
# long run keeps its memory bounded.
_TEXTS_PER_STORE = 4096
# FMTFormatText counts its output in 16 bits.
_MAX_TEXT_OUTPUT = 0xFFFF
_NO_COLOUR = -1
_COLOUR_NAMES = ("Black", "White", "Red", "Green", "Blue", "Yellow", "Magenta", "Cyan")
# The locales the option library has settings for, and the language of their names.
_LANGUAGES = {"en-US": b"en", "de-DE": b"de"}


class FormatError(ValueError):
    """A format code the compiler refuses: `construct` says what it is and `column` where it
    starts (1-based, in characters; None when the refusal has no place in the code)."""

    def __init__(self, code: str, column: Optional[int], construct: str) -> None:
        where = f", column {column}" if column else ""
        super().__init__(f"format code {code!r}{where}: {construct}")
        self.column = column
        self.construct = construct


class _Program:
    """A compiled format code; freed when no Format and no thread's state holds it."""

    def __init__(self, code: str) -> None:
        self.code = code
        self.utf8 = code.encode("utf-8", "surrogatepass")
        error = lib.QVFCError()
        self.handle = _C.QVFCCompile(self.utf8, len(self.utf8), ctypes.byref(error))
        if not self.handle:
            message = error.message.decode("utf-8", "replace")
            raise FormatError(code, error.column or None, message)
        self.has_text_section = _C.QVFCTextSectionItem(self.handle) >= 0
        self.text_colour = _C.QVFCTextSectionColor(self.handle)
        # Most codes have no trailing-comma scale: their values go to the engine as they are,
        # in one call each.
        self.scales = any(_C.QVFCSectionScale(self.handle, section) != 1
                          for section in range(lib.QVFC_MAX_SECTIONS))
        weakref.finalize(self, _C.QVFCFree, self.handle)


class _ThreadState:
    """One thread's chunk store holding the compiled items, its option handle and its buffers:
    what a context is for a host.  Nothing in it is shared with another thread."""

    def __init__(self, program: _Program, settings: ctypes.Array, locale: str) -> None:
        self.program = program
        self.options = _C.QVDACreate()
        # The store changes when it is renewed; the finalizer frees whatever the list holds.
        self._handles = [0, self.options]
        weakref.finalize(self, _ThreadState._release, self._handles)
        if not self.options or _C.QVDASetOption(self.options, lib.FMT_OPTION_INTL, settings,
                                                 lib.FMT_INTL_SETTINGS_SIZE) != 0 or \
                _C.QVDASetLocalePatterns(self.options, locale.encode("ascii")) != 0:
            raise MemoryError("the option library refused the settings")
        self.store = 0
        self.placement = lib.QVFCPlacement(-1, -1)
        self.texts_in_store = 0
        self._renew_store()
        self.output = (ctypes.c_uint16 * _NUMBER_OUTPUT_UNITS)()
        self.digits = (ctypes.c_uint16 * lib.FMT_DIGIT_TEXT_UNITS)()
        self.attribute = ctypes.c_int32(0)
        self.colour = ctypes.c_int32(_NO_COLOUR)
        self.attribute_ref = ctypes.byref(self.attribute)
        self.colour_ref = ctypes.byref(self.colour)
        self.scaled = lib.QVFCScaledValue()
        self.scaled_ref = ctypes.byref(self.scaled)
        self.text_output = (ctypes.c_uint16 * 0)()

    @staticmethod
    def _release(handles: List[int]) -> None:
        store, options = handles
        if store:
            _C.QVCHDestroy(store)
        if options:
            _C.QVDADestroy(options)

    def _renew_store(self) -> None:
        if self.store:
            _C.QVCHDestroy(self.store)
        self.store = self._handles[0] = _C.QVCHCreate()
        self.texts_in_store = 0
        if not self.store or _C.QVFCWrite(self.program.handle, self.store, _FORMAT_KEY, _TEXT_KEY,
                                          ctypes.byref(self.placement)) != 0:
            raise MemoryError("the chunk store refused the format")

    def number(self, value: float, day_offset: int, date_options: int) -> str:
        # Trailing-comma scaling: the section is chosen by the value itself, then formatted on
        # its own with the value divided by its scale.
        format_id = self.placement.formatId
        if self.program.scales:
            _C.QVFCScaleValue(self.program.handle, value, self.scaled_ref)
            format_id += self.scaled.firstItem
            value = self.scaled.value
        self.colour.value = _NO_COLOUR
        n = _C.FMTFormatNumber(None, self.store, self.output, _CAPACITY, format_id, value,
                               day_offset, date_options, lib.FMT_NUMBER_ONE_EXPONENT_DIGIT,
                               self.attribute_ref, self.colour_ref, 0, self.digits, 0,
                               self.options)
        return ctypes.string_at(self.output, 2 * max(n, 0)).decode(_UTF16, "surrogatepass")

    def text(self, text: str) -> str:
        units = text.encode(_UTF16, "surrogatepass")
        count = len(units) // 2
        room = _C.QVFCTextOutputUnits(self.program.handle, count)
        if room > _MAX_TEXT_OUTPUT:
            raise ValueError("a text too long for this format")
        if len(self.text_output) < room + 1:
            self.text_output = (ctypes.c_uint16 * (room + 1))()
        if self.texts_in_store == _TEXTS_PER_STORE:
            self._renew_store()
        cell = _C.QVCHAppendTextRun(self.store, units, count)
        self.texts_in_store += 1
        if cell == lib.QVCH_ERROR:
            raise MemoryError("the chunk store refused the text")
        flags = lib.FMT_TEXT_APPLY_FORMAT if self.program.has_text_section else 0
        n = _C.FMTFormatText(None, self.store, self.text_output, 0, _TEXT_KEY, cell, flags)
        return ctypes.string_at(self.text_output, 2 * max(n, 0)).decode(_UTF16, "surrogatepass")


def _colour_name(colour: int) -> Optional[str]:
    if colour == _NO_COLOUR:
        return None
    if 1 <= colour <= len(_COLOUR_NAMES):
        return _COLOUR_NAMES[colour - 1]
    return f"Color{colour}"


class Format:
    """A format code compiled once, for formatting many values.

    >>> Format("#,##0.00;[Red](#,##0.00)").format(-1234.5)
    '(1,234.50)'

    Values are ints, floats, decimal.Decimal and other real numbers, datetime.date,
    datetime.datetime, datetime.time and datetime.timedelta (dates and times as serial day
    numbers of `date_system`, 1900 or 1904), or str, which goes through the code's text
    section (and is shown as it is when the code has none).  `locale` is "en-US" or "de-DE":
    separators, currency, AM/PM texts, and the names of months and days.  A Format may be used
    from many threads at once: each thread formats through a store and settings of its own.
    """

    def __init__(self, code: str, *, locale: str = "en-US", date_system: int = 1900) -> None:
        if not isinstance(code, str):
            raise TypeError(f"a format code is a str, not {type(code).__name__}")
        if date_system not in DATE_SYSTEMS:
            raise ValueError(f"date_system is 1900 or 1904, not {date_system!r}")
        self._language = _LANGUAGES.get(locale)
        self._settings = ctypes.create_string_buffer(lib.FMT_INTL_SETTINGS_SIZE)
        if self._language is None or _C.QVDALocaleSettings(locale.encode("ascii"),
                                                           self._settings) != 0:
            raise ValueError(f"no settings for the locale {locale!r} (there are "
                             f"{', '.join(_LANGUAGES)})")
        self._program = _Program(code)
        self._locale = locale
        self._date_system = date_system
        if date_system == 1900:
            self._day_offset, self._date_options = DAY_OFFSET_1900, lib.FMT_DATE_1900_LEAP_DAY
        else:
            self._day_offset, self._date_options = DAY_OFFSET_1904, 0
        self._threads = threading.local()

    @property
    def code(self) -> str:
        """The format code."""
        return self._program.code

    @property
    def locale(self) -> str:
        """The locale whose settings and names the values are shown with."""
        return self._locale

    @property
    def date_system(self) -> int:
        """1900 or 1904: the day that dates and times count from."""
        return self._date_system

    def __repr__(self) -> str:
        return (f"qvfmt.Format({self.code!r}, locale={self._locale!r}, "
                f"date_system={self._date_system})")

    def _state(self) -> _ThreadState:
        state = getattr(self._threads, "state", None)
        if state is None:
            state = _ThreadState(self._program, self._settings, self._locale)
            self._threads.state = state
        return state

    def _one(self, state: _ThreadState, value: Union[Value, str]) -> str:
        if isinstance(value, str):
            return state.text(value)
        return state.number(to_number(value, self._date_system), self._day_offset,
                            self._date_options)

    def format(self, value: Union[Value, str]) -> str:
        """The display text of `value`.  TypeError for a value of another type, ValueError
        for one beyond what a double or the date system holds."""
        state = self._state()
        with _GATE.speaking(self._language):
            return self._one(state, value)

    def format_many(self, values: Iterable[Union[Value, str]]) -> List[str]:
        """The display texts of `values`, in order, through the code compiled once: one call
        into the library per number (two when a section of the code scales), three per text."""
        state = self._state()
        one = self._one
        with _GATE.speaking(self._language):
            return [one(state, value) for value in values]

    def color(self, value: Union[Value, str]) -> Optional[str]:
        """The colour the section chosen for `value` asks for ("Red", "Blue", "Color12", ...),
        or None when it names none.  A text gets the text section's colour."""
        if isinstance(value, str):
            return _colour_name(self._program.text_colour) if self._program.text_colour else None
        state = self._state()
        with _GATE.speaking(self._language):
            self._one(state, value)
            return _colour_name(state.colour.value)

    def explain(self) -> str:
        """A listing of the items the code compiled to: one line each, with the token names and
        the columns they came from."""
        handle, utf8 = self._program.handle, self._program.utf8
        size = _C.QVFCExplain(handle, utf8, len(utf8), None, 0) + 1
        buffer = ctypes.create_string_buffer(size)
        _C.QVFCExplain(handle, utf8, len(utf8), buffer, size)
        return buffer.value.decode("utf-8", "replace")


def format(code: str, value: Union[Value, str], *, locale: str = "en-US",
           date_system: int = 1900) -> str:
    """The display text of `value` through the format code `code` (compiled for this call; use
    Format to format many values through one code)."""
    return Format(code, locale=locale, date_system=date_system).format(value)
