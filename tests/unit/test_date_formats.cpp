// Date, time and elapsed-time formats through FMTFormatNumber: stored formats of date and time
// tokens, the day offset, the 1900 leap-day compensation and the settings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using qvtest::Call;
using qvtest::Formatter;
using qvtest::L;
using qvtest::Piece;
using qvtest::T;

// Added to a value, this gives the day number: 37990 + 2415020 = 2453010, which is 5 January 2004.
constexpr uint32_t kOffset1900 = 2415020;  // value 1 is 1 January 1900
// 5 January 2004, a Monday, 13:07:09 and a quarter second, with kOffset1900.
constexpr double kMonday = 37990 + (13 * 3600 + 7 * 60 + 9.25) / 86400.0;

// One table row. Because dateOrder comes last and has a default, only the rows that test the order
// of a short date need to spell it out.
struct Case {
    std::vector<Piece> pieces;
    double value;
    uint32_t offset;
    int32_t options;
    std::string want;
    uint16_t dateOrder = FMT_DATE_ORDER_MDY;
};

// Stores the row's pieces as a new format in f, then formats the value from the position where
// that format starts. Rows share one formatter, so its store grows with each call.
std::string render(Formatter &f, const Case &c) {
    int32_t first = f.store.format(c.pieces);
    FMTIntlSettings settings = f.settings();
    // Set on every call, default included, because the settings stay in f and the order of an
    // earlier row would otherwise carry over.
    settings.dateOrder = c.dateOrder;
    f.setSettings(settings);
    Call call;
    call.dayOffset = c.offset;
    call.dateOptions = c.options;
    return f.format(first, c.value, call).text;
}

const std::vector<Piece> kIsoDate = {T(FMT_TOKEN_YEAR_4), L("-"), T(FMT_TOKEN_MONTH_2), L("-"),
                                     T(FMT_TOKEN_DAY_2), L(" "), T(FMT_TOKEN_WEEKDAY_NAME2)};
// The 24-hour token writes no text itself. Without it the hour is on the 12-hour clock, so 13:00
// would start with 01.
const std::vector<Piece> kClock24 = {T(FMT_TOKEN_24_HOUR), T(FMT_TOKEN_HOUR_2),
                                     T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2),
                                     T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_SECOND_2)};

// With option 1, values below 60 keep their date but get the weekday before, 60 repeats 28
// February, and from 61 on the date moves back one day: 61 is 1 March instead of 2 March. A clock
// value rounds to the nearest second, so 0.6 s past noon gives 12:00:01, and 0.99999999 wraps to
// 00:00:00 where the elapsed form carries on to 48:00:00. The offset is added before the fraction
// is taken: -0.25 + 2415020 leaves 0.75 of a day, or 18:00.
TEST(DateFormats, SerialDates) {
    const Case cases[] = {
        {kIsoDate, 1, kOffset1900, 1, "1900-01-01 Sun"},
        {kIsoDate, 1, kOffset1900, 0, "1900-01-01 Mon"},
        {kIsoDate, 59, kOffset1900, 1, "1900-02-28 Tue"},
        {kIsoDate, 60, kOffset1900, 1, "1900-02-28 Tue"},
        {kIsoDate, 61, kOffset1900, 1, "1900-03-01 Thu"},
        {kIsoDate, 61, kOffset1900, 0, "1900-03-02 Fri"},
        {kClock24, 1.75, 0, 0, "18:00:00"},
        {kClock24, -0.25, 0, 0, "00:00:00"},
        {kClock24, -0.25, kOffset1900, 0, "18:00:00"},
        {kClock24, 0.5 + 0.6 / 86400, 0, 0, "12:00:01"},
        {kClock24, 0.99999999, 0, 0, "00:00:00"},
        {{T(FMT_TOKEN_ELAPSED), T(FMT_TOKEN_HOUR), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2)},
         1.5, kOffset1900, 0, "36:00"},
        {{T(FMT_TOKEN_ELAPSED), T(FMT_TOKEN_HOUR), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2),
          T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_SECOND_2)}, 1.99999999, kOffset1900, 0,
         "48:00:00"},
        {kIsoDate, 0, 0, 0, "Invalid date"},
        {kIsoDate, 4026531841.0, 0, 0, "Invalid date"},
        // Negative values with a fraction, and values past 32 bits, are not decomposed.
        {{T(FMT_TOKEN_DAY), L("|"), T(FMT_TOKEN_HOUR)}, -1.5, 0, 0, "0|12"},
        {{T(FMT_TOKEN_DAY), L("|"), T(FMT_TOKEN_HOUR)}, 3e9, 0, 0, "0|12"},
    };
    Formatter f;
    for (const Case &c : cases) EXPECT_EQ(render(f, c), c.want) << c.want;
}

// The 24-hour token acts on the whole format, so 13:07 comes out the same whether it stands before
// the hour or at the end. Separate day and month tokens keep the order they are stored in, while
// the short date follows dateOrder.
TEST(DateFormats, Tokens) {
    // 00:30, the hour that the 12-hour clock must show as 12 and not 0.
    const double halfPastMidnight = 37990 + 0.5 / 24;
    const double nine = 37990 + 9 / 24.0;
    // 36 hours and 5 minutes: elapsed hours count the whole day as well, so 1.5 gives 36 and not
    // 12.
    const double elapsed = 1.5 + 5 / 1440.0;
    const Case cases[] = {
        {{T(FMT_TOKEN_MONTH), T(FMT_TOKEN_DATE_SEP), T(FMT_TOKEN_DAY), T(FMT_TOKEN_DATE_SEP),
          T(FMT_TOKEN_YEAR_2)}, kMonday, kOffset1900, 0, "1/5/04"},
        {{T(FMT_TOKEN_DAY_2), T(FMT_TOKEN_DATE_SEP), T(FMT_TOKEN_MONTH_2), T(FMT_TOKEN_DATE_SEP),
          T(FMT_TOKEN_YEAR_4)}, kMonday, kOffset1900, 0, "05/01/2004"},
        {{T(FMT_TOKEN_HOUR), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2), L(" "),
          T(FMT_TOKEN_AMPM)}, kMonday, kOffset1900, 0, "1:07 PM"},
        {{T(FMT_TOKEN_HOUR), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2), L(" "),
          T(FMT_TOKEN_AMPM), T(FMT_TOKEN_24_HOUR)}, kMonday, kOffset1900, 0,
         "13:07 PM"},
        {{T(FMT_TOKEN_24_HOUR), T(FMT_TOKEN_HOUR), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2),
          L(" "), T(FMT_TOKEN_AMPM)}, kMonday, kOffset1900, 0,
         "13:07 PM"},
        {{T(FMT_TOKEN_HOUR_2)}, halfPastMidnight, kOffset1900, 0, "12"},
        {{T(FMT_TOKEN_HOUR)}, nine, kOffset1900, 0, "9"},
        {{T(FMT_TOKEN_HOUR), L(" "), T(FMT_TOKEN_AMPM)}, nine, kOffset1900, 0, "9 AM"},
        {{T(FMT_TOKEN_HOUR_2), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE), T(FMT_TOKEN_TIME_SEP),
          T(FMT_TOKEN_SECOND_2)}, kMonday, kOffset1900, 0, "01:7:09"},
        {{T(FMT_TOKEN_LONG_DATE)}, kMonday, kOffset1900, 0, "Monday,January 5, 2004"},
        {{T(FMT_TOKEN_SHORT_DATE)}, kMonday, kOffset1900, 0, "1/5/04", FMT_DATE_ORDER_MDY},
        {{T(FMT_TOKEN_SHORT_DATE)}, kMonday, kOffset1900, 0, "5/1/04", FMT_DATE_ORDER_DMY},
        {{T(FMT_TOKEN_SHORT_DATE)}, kMonday, kOffset1900, 0, "04/1/5", FMT_DATE_ORDER_YMD},
        {{T(FMT_TOKEN_MONTH_INITIAL), L("x")}, kMonday, kOffset1900, 0, "Jx"},
        {{T(FMT_TOKEN_WEEKDAY_NAME), L(" "), T(FMT_TOKEN_MONTH_NAME), L(" "),
          T(FMT_TOKEN_MONTH_NAME2), L(" "), T(FMT_TOKEN_WEEKDAY_NAME2)}, kMonday, kOffset1900, 0,
         "Monday January Jan Mon"},
        {{T(FMT_TOKEN_ELAPSED), T(FMT_TOKEN_HOUR), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2)},
         elapsed, kOffset1900, 0, "36:05"},
        // A decimal point in a date format is a plain ".".
        {{T(FMT_TOKEN_HOUR_2), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2), T(FMT_TOKEN_TIME_SEP),
          T(FMT_TOKEN_SECOND_2), T(FMT_TOKEN_DECIMAL_POINT)}, kMonday, kOffset1900, 0,
         "01:07:09."},
    };
    Formatter f;
    // The expected text is streamed as well, to tell which row failed.
    for (const Case &c : cases) EXPECT_EQ(render(f, c), c.want) << c.want;
}

// Two sources are combined here: the separators come from the settings held by the formatter, the
// day and month names from the language set through QVUTSetLanguage.
TEST(DateFormats, GermanSettingsAndNames) {
    Formatter f;
    FMTIntlSettings de;
    // Zeroed first so that no field can be read with an indeterminate value.
    std::memset(&de, 0, sizeof de);
    QVDALocaleSettings("de-DE", &de);
    f.setSettings(de);
    QVUTSetLanguage("de");
    Call call;
    call.dayOffset = kOffset1900;
    std::string text =
        f.format({T(FMT_TOKEN_WEEKDAY_NAME), L(", "), T(FMT_TOKEN_DAY), T(FMT_TOKEN_DATE_SEP),
                  T(FMT_TOKEN_MONTH_NAME), T(FMT_TOKEN_DATE_SEP), T(FMT_TOKEN_YEAR_4), L(" "),
                  T(FMT_TOKEN_HOUR), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2)},
                 kMonday, call)
            .text;
    // The language is not tied to f, so it is put back before the check; other tests expect
    // English names such as Monday.
    QVUTSetLanguage("en");
    // The separators are read from de, so the test does not depend on which characters the locale
    // uses. The chain must begin with a std::string: adding a char to a plain literal would move
    // the pointer instead of appending.
    EXPECT_EQ(text, std::string("Montag, 5") + de.dateSep + "Januar" + de.dateSep + "2004 " +
                        "1" + de.timeSep + "07");
}

TEST(DateFormats, LongDatesStayWithinTheOutput) {
    // Long dates repeated past the capacity: the result is cut to 255 units and nothing is
    // written past max(capacity, 256) + 31 units (the formatter's buffer has a guard there).
    Formatter f;
    // The position of the first token is kept, as formatting starts there. With the 20 that
    // follow, the format holds 21 dates of 22 characters, 462 in all, which is more than the
    // largest capacity below.
    int32_t first = f.store.token(FMT_TOKEN_LONG_DATE);
    for (int i = 0; i < 20; ++i) f.store.token(FMT_TOKEN_LONG_DATE);
    f.store.end();
    // The first three capacities share the 256 floor of the write limit; only 400 raises it.
    for (uint32_t capacity : {1u, 100u, 256u, 400u}) {
        Call call;
        call.capacity = capacity;
        call.dayOffset = kOffset1900;
        qvtest::Result r = f.format(first, kMonday, call);
        // The limit is 255 for 400 as well, so a larger capacity does not lengthen the result.
        EXPECT_LE(r.count, 255) << capacity;
        // Even a capacity of 1 must give the whole first date, 22 characters long.
        EXPECT_EQ(r.text.substr(0, 22), "Monday,January 5, 2004") << capacity;
    }
}

}  // namespace
