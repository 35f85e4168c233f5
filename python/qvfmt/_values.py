"""Python values as the numbers the engine formats: serial day numbers for dates and times."""
from __future__ import annotations

import array
import ctypes
import datetime
import decimal
import math
import numbers
import sys
from typing import Optional, Union

Value = Union[int, float, numbers.Real, decimal.Decimal, datetime.date, datetime.datetime,
              datetime.time, datetime.timedelta]

# Julian day numbers: 2415020 is 31 December 1899, so day 1 of the 1900 system is 1 January
# 1900; 2416481 is 1 January 1904, day 0 of the 1904 system.  The engine adds them back.
DAY_OFFSET_1900 = 2415020
DAY_OFFSET_1904 = 2416481
DATE_SYSTEMS = (1900, 1904)
# The last real day the 1900 system counts before its phantom 29 February 1900.
_JDN_28_FEBRUARY_1900 = 2415079
# date.toordinal() is 1 for 1 January of year 1, Julian day 1721426.
_ORDINAL_TO_JDN = 1721425
_SECONDS_PER_DAY = 86400.0
_MICROSECONDS_PER_SECOND = 1e6
_ONE_DAY = datetime.timedelta(days=1)


def _serial_day(day: datetime.date, date_system: int) -> int:
    jdn = day.toordinal() + _ORDINAL_TO_JDN
    if date_system == 1900:
        serial = jdn - DAY_OFFSET_1900
        if serial < 1:
            raise ValueError(f"{day.isoformat()} is before 1900-01-01 (the 1900 date system "
                             "starts there)")
        # The 1900 system counts a 29 February 1900 that never was.
        return serial + 1 if jdn > _JDN_28_FEBRUARY_1900 else serial
    serial = jdn - DAY_OFFSET_1904
    if serial < 0:
        raise ValueError(f"{day.isoformat()} is before 1904-01-01 (the 1904 date system starts "
                         "there)")
    return serial


def _seconds_of_day(t: Union[datetime.time, datetime.datetime]) -> float:
    # Whole seconds, then the fraction, as qvfmt reads "hh:mm:ss.fff".
    whole = t.hour * 3600 + t.minute * 60 + t.second
    return float(whole) + t.microsecond / _MICROSECONDS_PER_SECOND


def to_number(value: Value, date_system: int) -> float:
    """The double the engine formats for `value`.  Dates and times become serial numbers of
    `date_system` (wall-clock fields; a time zone is not applied); any other real number
    (numbers.Real) its float.  TypeError for a value of another type (bool included: it is no
    number to show), ValueError for one out of range."""
    if isinstance(value, float):
        number = value
    elif isinstance(value, bool):
        raise TypeError("qvfmt formats numbers, dates and times, not bool")
    elif isinstance(value, numbers.Real):
        # int, and the other real numbers: fractions.Fraction, and the integer and float scalars
        # of numpy that a pandas column hands over (numpy.int64 is no int).
        try:
            number = float(value)
        except OverflowError:
            raise ValueError("a number beyond the range of doubles") from None
    elif isinstance(value, decimal.Decimal):
        if not value.is_finite():
            raise ValueError(f"{value} is not a finite number")
        number = float(value)
    elif isinstance(value, datetime.datetime):
        number = _serial_day(value.date(), date_system) + _seconds_of_day(value) / _SECONDS_PER_DAY
    elif isinstance(value, datetime.date):
        number = float(_serial_day(value, date_system))
    elif isinstance(value, datetime.time):
        number = _seconds_of_day(value) / _SECONDS_PER_DAY
    elif isinstance(value, datetime.timedelta):
        number = value / _ONE_DAY
    else:
        raise TypeError(f"qvfmt cannot format a value of type {type(value).__name__}")
    if not math.isfinite(number):
        raise ValueError("a number beyond the range of doubles" if not math.isnan(number)
                         else "NaN is not a number to show")
    return number + 0.0  # -0 is shown as 0


# Buffers of these item types are integers, taken exactly as float() takes them.
_INTEGER_ITEMS = frozenset("bBhHiIlLqQnN")
_DOUBLE_ITEMS = frozenset(("d", "@d", "=d", "<d" if sys.byteorder == "little" else ">d"))
_NUMBER_TYPES = (float, int)


class Doubles:
    """Values as contiguous doubles for the library: `address` and `count`, held alive by
    `owner`; `texts` maps the places of str values (which go through the text section) to
    them, and `values` is what the doubles came from, for naming a value that cannot be
    shown."""

    def __init__(self, owner, address: int, count: int, values, texts=None) -> None:
        self.owner, self.address, self.count = owner, address, count
        self.values, self.texts = values, texts


def _of_array(numbers: array.array, values, texts=None) -> Doubles:
    address, count = numbers.buffer_info()
    return Doubles(numbers, address, count, values, texts)


def _numpy_doubles(values, date_system: int) -> Optional[Doubles]:
    """A NumPy array (or anything with a NumPy dtype, such as a pandas Series) as doubles, or
    None when it is not one."""
    numpy = sys.modules.get("numpy")
    dtype = getattr(values, "dtype", None)
    if numpy is None or not isinstance(dtype, numpy.dtype):
        return None
    array_ = numpy.asarray(values)
    if array_.ndim != 1:
        raise TypeError(f"qvfmt formats one-dimensional arrays, not {array_.ndim}-dimensional")
    kind = array_.dtype.kind
    if kind == "M":
        array_ = _serials_of_datetime64(numpy, array_, date_system)
    elif kind in "iu":
        array_ = array_.astype(numpy.float64)
    elif kind == "O":
        return None  # objects: one at a time, as any iterable
    elif kind != "f" or array_.dtype.itemsize != 8:
        raise TypeError(f"qvfmt formats arrays of float64, integers and datetime64, not "
                        f"{array_.dtype}: convert it first (values.astype('float64') shows "
                        f"the digits of the {array_.dtype} values as doubles)")
    array_ = numpy.ascontiguousarray(array_, dtype=numpy.float64)
    return Doubles(array_, array_.ctypes.data, len(array_), array_)


def _serials_of_datetime64(numpy, days, date_system: int):
    """datetime64 values as serial day numbers of the date system, as to_number makes them."""
    if numpy.isnat(days).any():
        raise ValueError("NaT is not a date to show")
    micro = days.astype("datetime64[us]").astype(numpy.int64)
    epoch = numpy.datetime64("1899-12-31" if date_system == 1900 else "1904-01-01", "us")
    micro = micro - epoch.astype(numpy.int64)
    whole, rest = numpy.divmod(micro, 86_400_000_000)
    first = 1 if date_system == 1900 else 0
    if len(whole) and whole.min() < first:
        start = "1900-01-01" if date_system == 1900 else "1904-01-01"
        raise ValueError(f"a date before {start} (the {date_system} date system starts there)")
    if date_system == 1900:
        # The 1900 system counts a 29 February 1900 that never was.
        whole = whole + (whole > _JDN_28_FEBRUARY_1900 - DAY_OFFSET_1900)
    seconds = (rest // 1_000_000).astype(numpy.float64) + (rest % 1_000_000) / \
        _MICROSECONDS_PER_SECOND
    return whole.astype(numpy.float64) + seconds / _SECONDS_PER_DAY


def _buffer_doubles(values) -> Optional[Doubles]:
    """An object with the buffer protocol as doubles (without a copy when it holds doubles),
    or None when it has no buffer."""
    if isinstance(values, (str, bytes, bytearray)):
        return None  # characters and bytes are iterated, as before
    try:
        view = memoryview(values)
    except TypeError:
        return None
    if view.ndim != 1:
        raise TypeError(f"qvfmt formats one-dimensional buffers, not {view.ndim}-dimensional")
    if view.format in _DOUBLE_ITEMS:
        if view.c_contiguous and not view.readonly:
            holder = (ctypes.c_char * view.nbytes).from_buffer(view)
            return Doubles((holder, view), ctypes.addressof(holder), len(view), view)
        numbers = array.array("d")
        numbers.frombytes(view.tobytes())
        return _of_array(numbers, view)
    if view.format in _INTEGER_ITEMS:
        return _of_array(array.array("d", view), view)
    raise TypeError(f"qvfmt formats buffers of doubles or integers, not of items {view.format!r}"
                    " (convert them to doubles first: float32 values would show their binary "
                    "digits)")


def as_doubles(values, date_system: int) -> Doubles:
    """The values of format_many as doubles: a NumPy array or any buffer of doubles without a
    copy, any other iterable taken whole first (so that nothing is pulled from it while the
    library's language is held).  str values are left for the text section."""
    found = _numpy_doubles(values, date_system)
    if found is None:
        found = _buffer_doubles(values)
    if found is not None:
        return found
    items = values if isinstance(values, (list, tuple)) else list(values)
    # float, int and their subclasses (numpy.float64 is a float) but not bool, which is no
    # number to show.
    if all(issubclass(kind, _NUMBER_TYPES) and not issubclass(kind, bool)
           for kind in set(map(type, items))):
        try:
            return _of_array(array.array("d", items), items)
        except OverflowError:
            pass  # an int beyond doubles: named below
    numbers = array.array("d")
    texts = {}
    for i, value in enumerate(items):
        if isinstance(value, str):
            texts[i] = value
        else:
            numbers.append(to_number(value, date_system))
    return _of_array(numbers, items, texts)
