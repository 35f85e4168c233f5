"""Compiled format codes and the per-thread state that formats through them."""
from __future__ import annotations

import ctypes
import itertools
import math
import sys
import threading
import weakref
from typing import Any, Dict, Iterable, List, Optional, Tuple, Union

from . import _library as lib
from ._values import (DATE_SYSTEMS, DAY_OFFSET_1900, DAY_OFFSET_1904, Value, as_doubles,
                      to_number)

_C = lib.load()
_GATE = lib.LanguageGate(_C)

_UTF16 = "utf-16-le" if sys.byteorder == "little" else "utf-16-be"
# The tag keys of the compiled code in each thread's store: the number format and its text
# section.
_FORMAT_KEY = 1
_TEXT_KEY = 2
# Values go to the library in batches of at most this many, their texts into a buffer of this
# many bytes (a batch stops early when it is full): memory stays the same for any count.
_BATCH_VALUES = 65536
_BATCH_BYTES = 1 << 20
_DOUBLE_BYTES = 8
# Every text becomes a text item of the store; the store is renewed after this many, so that a
# long run keeps its memory bounded.
_TEXTS_PER_STORE = 4096
# FMTFormatText counts its output in 16 bits.
_MAX_TEXT_OUTPUT = 0xFFFF
_NO_COLOUR = -1
_COLOUR_NAMES = ("Black", "White", "Red", "Green", "Blue", "Yellow", "Magenta", "Cyan")
# The locales the option library has settings for, and the language of their names.
_LANGUAGES = {"en-US": b"en", "de-DE": b"de"}
# The rule sets numbers are shown by: as the spreadsheet displays them, or the engine's own.
_RULES = {"spreadsheet": lib.FMT_NUMBER_ONE_EXPONENT_DIGIT | lib.FMT_NUMBER_SPREADSHEET_DISPLAY,
          "engine": lib.FMT_NUMBER_ONE_EXPONENT_DIGIT}
# Keys of the compiled-format cache, one for each code with its settings (see _ThreadState).
_CACHE_KEYS: Dict[Tuple[str, str, int], int] = {}
_CACHE_KEYS_LOCK = threading.Lock()
_NEXT_CACHE_KEY = itertools.count(1)


def _cache_key(code: str, locale: str, date_system: int) -> int:
    with _CACHE_KEYS_LOCK:
        return _CACHE_KEYS.setdefault((code, locale, date_system), next(_NEXT_CACHE_KEY))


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

    def __init__(self, program: _Program, settings: ctypes.Array, locale: str, cache_key: int,
                 day_offset: int, date_options: int, number_options: int) -> None:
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
        # The compiled-format cache keeps what it is given for the whole process, keyed by the
        # format's first item and a key of ours.  The key names the code with its settings, and
        # every store holds nothing but that code's items, so an entry is right for any store
        # that has the same first item id, whatever became of the store it was made for.
        self.target = lib.QVFCBatchTarget(None, 0, -1, self.options, cache_key, day_offset,
                                          date_options, number_options)
        self.target_ref = ctypes.byref(self.target)
        self._renew_store()
        # Room for one value; format_many makes it a batch's on its first call.
        self.utf8 = (ctypes.c_char * lib.QVFC_MAX_NUMBER_BYTES)()
        self.offsets = (ctypes.c_size_t * 2)()
        self.colours = (ctypes.c_int32 * 1)()
        self.one = ctypes.c_double(0)
        self.one_address = ctypes.addressof(self.one)
        self.format_many = _C.QVFCFormatMany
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
        self.target.store = self.store
        self.target.formatId = self.placement.formatId

    def numbers(self, values, count: int, out: List[str]) -> int:
        """Appends the texts of `count` doubles at the address `values` to `out`; returns how
        many were done (fewer than count when the next is not finite)."""
        done = 0
        address = values
        if count > 1 and len(self.offsets) < _BATCH_VALUES + 1:
            self.utf8 = (ctypes.c_char * _BATCH_BYTES)()
            self.offsets = (ctypes.c_size_t * (_BATCH_VALUES + 1))()
        batch_values, batch_bytes = len(self.offsets) - 1, len(self.utf8)
        while done < count:
            n = _C.QVFCFormatMany(self.program.handle, self.target_ref, address,
                                  min(count - done, batch_values),
                                  self.utf8, batch_bytes, self.offsets, None)
            if n == 0:
                return done
            self._texts(n, out)
            done += n
            address += n * _DOUBLE_BYTES
            if done < count and not math.isfinite(ctypes.c_double.from_address(address).value):
                return done
        return done

    def _texts(self, n: int, out: List[str]) -> None:
        end = self.offsets[n]
        parts = ctypes.string_at(self.utf8, end - 1).decode("utf-8", "surrogatepass").split("\0")
        if len(parts) != n:  # a text holds a 0 of its own
            raw = ctypes.string_at(self.utf8, end)
            offsets = self.offsets
            parts = [raw[offsets[i]:offsets[i + 1] - 1].decode("utf-8", "surrogatepass")
                     for i in range(n)]
        out.extend(parts)

    def number(self, value: float) -> Tuple[str, int]:
        """The text of one value and the colour its section chose."""
        self.one.value = value
        self.format_many(self.program.handle, self.target_ref, self.one_address, 1, self.utf8,
                         len(self.utf8), self.offsets, self.colours)
        return (ctypes.string_at(self.utf8, self.offsets[1] - 1).decode("utf-8", "surrogatepass"),
                self.colours[0])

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
    separators, currency, AM/PM texts, and the names of months and days.  `rules` is
    "spreadsheet" (numbers as the spreadsheet displays them: General in 11 characters, 15
    significant digits, optional digits that show nothing) or "engine" (the library's own
    rules).  A Format may be used
    from many threads at once: each thread formats through a store and settings of its own.
    """

    def __init__(self, code: str, *, locale: str = "en-US", date_system: int = 1900,
                 rules: str = "spreadsheet") -> None:
        if not isinstance(code, str):
            raise TypeError(f"a format code is a str, not {type(code).__name__}")
        if rules not in _RULES:
            raise ValueError(f"rules is \"spreadsheet\" or \"engine\", not {rules!r}")
        self._rules = rules
        self._number_options = _RULES[rules]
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
        self._cache_key = _cache_key(code, locale, date_system)
        self._threads = threading.local()

    @property
    def code(self) -> str:
        """The format code."""
        return self._program.code

    @property
    def rules(self) -> str:
        """The rule set numbers are shown by: "spreadsheet" or "engine"."""
        return self._rules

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
            state = _ThreadState(self._program, self._settings, self._locale, self._cache_key,
                                 self._day_offset, self._date_options, self._number_options)
            self._threads.state = state
        return state

    def _one(self, state: _ThreadState, value: Union[Value, str]) -> Tuple[str, int]:
        if isinstance(value, str):
            return state.text(value), _NO_COLOUR
        return state.number(to_number(value, self._date_system))

    def format(self, value: Union[Value, str]) -> str:
        """The display text of `value`.  TypeError for a value of another type, ValueError
        for one beyond what a double or the date system holds."""
        state = self._state()
        with _GATE.speaking(self._language):
            return self._one(state, value)[0]

    def format_many(self, values: Union[Iterable[Union[Value, str]], Any]) -> List[str]:
        """The display texts of `values`, in order, through the code compiled once.  `values` is
        any iterable of what format takes, or, read in place without a copy, any object with the
        buffer protocol holding float64 (array('d'), a NumPy array, a pandas Series'
        .to_numpy()); NumPy and buffer integers are converted as float() does, NumPy datetime64
        values become serial numbers of the date system, and other item types (float32
        included) raise TypeError.  The numbers go to the library in batches, not one call
        each."""
        doubles = as_doubles(values, self._date_system)  # taken whole before the gate
        state = self._state()
        out: List[str] = []
        with _GATE.speaking(self._language):
            done = state.numbers(doubles.address, doubles.count, out)
            if done < doubles.count:
                self._refuse(doubles, done)
            if doubles.texts:
                numbers = iter(out)
                out = [state.text(doubles.texts[i]) if i in doubles.texts else next(numbers)
                       for i in range(doubles.count + len(doubles.texts))]
        return out

    def format_array(self, values: Union[Iterable[Union[Value, str]], Any]) -> Any:
        """format_many's texts as a NumPy array of str (NumPy must be installed)."""
        try:
            import numpy
        except ImportError:
            raise ImportError("format_array needs NumPy; format_many gives a list") from None
        return numpy.array(self.format_many(values), dtype=str)

    def _refuse(self, doubles: Any, index: int) -> None:
        """Raises for the value the library stopped at: not finite."""
        value = doubles.values[index]
        try:
            to_number(float(value), self._date_system)
        except ValueError as error:
            raise ValueError(f"value {index}: {error}") from None
        raise ValueError(f"value {index}: {value!r} is not a number to show")

    def color(self, value: Union[Value, str]) -> Optional[str]:
        """The colour the section chosen for `value` asks for ("Red", "Blue", "Color12", ...),
        or None when it names none.  A text gets the text section's colour."""
        if isinstance(value, str):
            return _colour_name(self._program.text_colour) if self._program.text_colour else None
        state = self._state()
        with _GATE.speaking(self._language):
            return _colour_name(self._one(state, value)[1])

    def explain(self) -> str:
        """A listing of the items the code compiled to: one line each, with the token names and
        the columns they came from; the last line names the rule set, as qvfmt --explain does."""
        handle, utf8 = self._program.handle, self._program.utf8
        size = _C.QVFCExplain(handle, utf8, len(utf8), None, 0) + 1
        buffer = ctypes.create_string_buffer(size)
        _C.QVFCExplain(handle, utf8, len(utf8), buffer, size)
        rules = "spreadsheet display" if self._rules == "spreadsheet" else "engine rules"
        return buffer.value.decode("utf-8", "replace") + f"numbers shown by: {rules}\n"


def format(code: str, value: Union[Value, str], *, locale: str = "en-US",
           date_system: int = 1900, rules: str = "spreadsheet") -> str:
    """The display text of `value` through the format code `code` (compiled for this call; use
    Format to format many values through one code)."""
    return Format(code, locale=locale, date_system=date_system, rules=rules).format(value)
