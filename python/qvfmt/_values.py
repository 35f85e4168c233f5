"""Python values as the numbers the engine formats: serial day numbers for dates and times."""
from __future__ import annotations

import datetime
import decimal
import math
import numbers
from typing import Union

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
