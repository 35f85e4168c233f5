// Dates, times and durations written as format codes, through the compiler and the library:
// elapsed units, fractions of a second and their carries, A/P, one-digit seconds, the
// spreadsheet's serials 0 and 60, the settings' long date and time, and eras.  The 1900 date
// system, en-US settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "formatcode_support.h"

namespace {

using qvtest::qvfmtCall;
using qvtest::render;
using qvtest::spreadsheetCall;

using Case = qvtest::CodeCase;

class DateCodes : public qvtest::FormatterTest<Case> {};

TEST_P(DateCodes, Show) {
    const Case &c = GetParam();
    EXPECT_EQ(render(f, c.code, c.value, qvfmtCall()).text, c.text) << c.code << " " << c.value;
}

constexpr double kSecond = 1.0 / 86400;

// Elapsed time is a duration of the value's days, counted in 64 bits: no 1900 leap day taken
// off, no wrap at 2^32 seconds, and a date beside it carries at midnight as without it.
INSTANTIATE_TEST_SUITE_P(
    ElapsedCount, DateCodes,
    testing::Values(Case{"[h]:mm:ss", 123456.789, "2962962:56:10"},
                    Case{"[h]:mm:ss", 4294967295.0 * kSecond, "1193046:28:15"},
                    Case{"[h]:mm:ss", 4294967296.0 * kSecond, "1193046:28:16"},
                    Case{"[h]:mm:ss", 4294967297.0 * kSecond, "1193046:28:17"},
                    Case{"[h]:mm", 60, "1440:00"}, Case{"[h]:mm", 60.5, "1452:00"},
                    Case{"[h]:mm", 59.5, "1428:00"}, Case{"[h]:mm", 49711, "1193064:00"},
                    Case{"[h]:mm:ss yyyy-mm-dd", 37991.99999999, "911808:00:00 2004-01-06"},
                    Case{"[h]:mm:ss yyyy-mm-dd", 37991.5, "911796:00:00 2004-01-05"}));

// Years have four digits: a later date is a bad date, as a negative year is.
INSTANTIATE_TEST_SUITE_P(
    LastYear, DateCodes,
    testing::Values(Case{"m/d/yyyy", 123456789, "Invalid date"},
                    Case{"m/d/yyyy", 2958465, "12/31/9999"},
                    Case{"m/d/yyyy", 2958466, "Invalid date"}));

// Elapsed units count on past their clock range; the units after them show the remainder.
INSTANTIATE_TEST_SUITE_P(
    ElapsedUnits, DateCodes,
    testing::Values(Case{"[mm]:ss", 1.5, "2160:00"}, Case{"[ss]", 1, "86400"},
                    Case{"[hh]", 0.5, "12"}, Case{"[hh]:mm", 0.125, "03:00"},
                    Case{"[m]", 0.5, "720"}, Case{"[m]:ss", 0.75 / 1440, "0:45"},
                    Case{"[s]", 0.5 * kSecond, "1"}, Case{"[ss]", 0, "00"},
                    Case{"[h]:mm", 1.5, "36:00"},
                    // The engine counts no duration before 31 December 1899: a negative value
                    // keeps its time of day.
                    Case{"[h]:mm", -1.25, "18:00"}));

// Fractions of a second: the time is rounded to the places shown, and the carry runs through
// seconds, minutes, hours and a date shown beside them.
INSTANTIATE_TEST_SUITE_P(
    SecondFractions, DateCodes,
    testing::Values(Case{"mmss.0", 12345.6789, "1737.0"}, Case{"mm:ss.0", 0.5, "00:00.0"},
                    Case{"ss.000", 0.000011574, "01.000"}, Case{"ss.00", 1.234 * kSecond, "01.23"},
                    Case{"mm:ss.00", 59.996 * kSecond, "01:00.00"},
                    Case{"h:mm:ss.0", 3599.96 * kSecond, "1:00:00.0"},
                    Case{"[h]:mm:ss.00", 1.999999999, "48:00:00.00"},
                    Case{"hh:mm:ss.000", 0.99999999999, "00:00:00.000"},
                    Case{"yyyy-mm-dd hh:mm:ss.0", 37991.9999995, "2004-01-06 00:00:00.0"},
                    Case{"yyyy-mm-dd hh:mm:ss.000", 37991.99999999, "2004-01-05 23:59:59.999"},
                    Case{"[s].000", 0.5, "43200.000"}, Case{"mm:ss.0;@", 0.00001, "00:00.9"},
                    // The value's own fraction decides: its sum with the day offset would lose
                    // the bits that put these on the far side of a half.
                    Case{"hh:mm:ss.00", 0.8554626738142327, "20:31:51.98"},
                    Case{"hh:mm:ss.000", 0.9987925057856136, "23:58:15.672"},
                    Case{"[h]:mm:ss.000", 1.99999999999, "48:00:00.000"},
                    Case{"d hh:mm:ss.000", 1.99999999999, "2 00:00:00.000"}));

// A/P: the first letter of the AM/PM text in the case written, on a 12-hour clock; one-digit
// seconds, and m as minutes after h or before s.
INSTANTIATE_TEST_SUITE_P(
    ClockLetters, DateCodes,
    testing::Values(Case{"h A/P", 0.25, "6 A"}, Case{"h:mm a/p", 0.75, "6:00 p"},
                    Case{"hh:mm A/P", 0.5, "12:00 P"}, Case{"h:m:s", 0.5003, "12:0:26"},
                    Case{"m:s", 0.5003, "0:26"}, Case{"s", 9 * kSecond, "9"},
                    Case{"h m", 38000.5003, "12 0"}, Case{"m/d", 38000.5003, "1/14"}));

// The settings' long date and time (en-US); de-DE has its own order and a 24-hour clock.
INSTANTIATE_TEST_SUITE_P(
    SystemFormats, DateCodes,
    testing::Values(Case{"[$-F800]", 1, "Sunday, January 1, 1900"},
                    Case{"[$-F800]dddd, mmmm dd, yyyy", 38000, "Wednesday, January 14, 2004"},
                    Case{"[$-F400]", 0.55, "1:12:00 PM"},
                    Case{"[$-x-systime]h:mm:ss AM/PM", 0.01, "12:14:24 AM"},
                    // The long-date token of stored formats keeps its own spelling.
                    Case{"[LONGDATE]", 1, "Sunday,January 1, 1900"}));

// Eras: Japanese with [$-411] or [$-ja-JP] (Reiwa from 1 May 2019, Heisei from 8 January
// 1989, Showa from 25 December 1926, Taisho from 30 July 1912), the Taiwan year with [$-404],
// the Buddhist year anywhere.
INSTANTIATE_TEST_SUITE_P(
    Eras, DateCodes,
    testing::Values(Case{"[$-411]ggge\"年\"m\"月\"d\"日\"", 43586, "令和1年5月1日"},
                    Case{"[$-411]ge.m.d", 43585, "H31.4.30"},
                    Case{"[$-411]gge", 32516, "平1"}, Case{"[$-411]gge", 32515, "昭64"},
                    Case{"[$-ja-JP]gee", 9856, "S01"}, Case{"[$-411]ge", 9855, "T15"},
                    Case{"[$-411]ge", 4595, "T1"}, Case{"[$-411]ge", 4594, "M45"},
                    Case{"[$-411]ggg e", 1, "明治 33"},
                    Case{"[$-404]e/m/d", 38000, "93/1/14"},
                    Case{"bbbb-mm-dd", 38000, "2547-01-14"}, Case{"bb", 38000, "47"}));

// With the spreadsheet's display rules the 1900 serials show the two days the calendar has not,
// with the spreadsheet's weekdays, a negative duration shows a minus sign, and a negative date or
// time of day is not shown.
class SpreadsheetDates : public DateCodes {};

TEST_P(SpreadsheetDates, Show) {
    const Case &c = GetParam();
    EXPECT_EQ(render(f, c.code, c.value, spreadsheetCall()).text, c.text)
        << c.code << " " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Serials, SpreadsheetDates,
    testing::Values(Case{"m/d/yy", 0, "1/0/00"}, Case{"d-mmm", 0.5, "0-Jan"},
                    Case{"dddd yyyy-mm-dd", 0, "Saturday 1900-01-00"},
                    Case{"dddd m/d/yyyy", 1, "Sunday 1/1/1900"},
                    Case{"dddd m/d/yyyy", 59, "Tuesday 2/28/1900"},
                    Case{"dddd m/d/yyyy h:mm", 60.5, "Wednesday 2/29/1900 12:00"},
                    Case{"dddd m/d/yyyy", 61, "Thursday 3/1/1900"},
                    // Seconds from the value itself: 0.49999 s past noon, which its sum with the
                    // day offset would round up.
                    Case{"hh:mm:ss", 0.5000057870254629, "12:00:00"},
                    Case{"[h]:mm", 60, "1440:00"}, Case{"[h]:mm", -1.5, "-36:00"},
                    Case{"[mm]:ss", -0.5 / 1440, "-00:30"}, Case{"[h]:mm", -0.0, "0:00"},
                    // No date or time of day before the system starts: the bad-date text.
                    Case{"m/d/yyyy", -1, "Invalid date"}, Case{"h:mm", -0.25, "Invalid date"},
                    Case{"yyyy-mm-dd hh:mm", -1234.5, "Invalid date"}));

// The engine's rules keep both days as the calendar has them.
INSTANTIATE_TEST_SUITE_P(
    EngineSerials, DateCodes,
    testing::Values(Case{"m/d/yy", 0, "12/31/99"}, Case{"dddd m/d/yyyy", 60, "Tuesday 2/28/1900"},
                    Case{"hh:mm:ss", 0.5000057870254629, "12:00:01"}));

// The long date and time are the host's patterns, read at the call: their order, quoted text,
// separators and clock; without the options the en-US patterns stand.
TEST(SettingsPatterns, ShowTheHostsLongDateAndTime) {
    qvtest::Formatter f;
    auto setPattern = [&](int32_t id, const char *pattern) {
        char bytes[FMT_PATTERN_BYTES] = {};
        std::memcpy(bytes, pattern, std::min(sizeof bytes, std::strlen(pattern)));
        ASSERT_EQ(QVDASetOption(f.options(), id, bytes, sizeof bytes), 0);
    };
    setPattern(FMT_OPTION_LONG_DATE, "yyyy\"-\"mm/dd ddd (mmmm)");
    setPattern(FMT_OPTION_LONG_TIME, "\"at \"hh:mm:s Am/Pm \"a/p\"");
    EXPECT_EQ(render(f, "[$-F800]", 38000.75, qvfmtCall()).text, "2004-01/14 Wed (January)");
    EXPECT_EQ(render(f, "[$-F400]", 38000.75, qvfmtCall()).text, "at 06:00:0 PM a/p");
    // A pattern of 32 bytes without a terminator is read to its end.
    setPattern(FMT_OPTION_LONG_TIME, "h:mm h:mm h:mm h:mm h:mm h:mm h:mm");
    EXPECT_EQ(render(f, "[$-F400]", 0.75, qvfmtCall()).text,
              "18:00 18:00 18:00 18:00 18:00 18:00 18:");
    ASSERT_EQ(QVDARemoveOption(f.options(), FMT_OPTION_LONG_DATE), 0);
    ASSERT_EQ(QVDARemoveOption(f.options(), FMT_OPTION_LONG_TIME), 0);
    EXPECT_EQ(render(f, "[$-F800]", 38000.75, qvfmtCall()).text, "Wednesday, January 14, 2004");
    EXPECT_EQ(render(f, "[$-F400]", 38000.75, qvfmtCall()).text, "6:00:00 PM");
}

// The German settings: a comma before the fraction of a second, a 24-hour long time, no AM/PM
// text for A/P to take a letter of.
TEST(GermanSettings, FractionsLongFormatsAndAP) {
    qvtest::Formatter f;
    FMTIntlSettings de;
    ASSERT_EQ(QVDALocaleSettings("de-DE", &de), 0);
    f.setSettings(de);
    ASSERT_EQ(QVDASetLocalePatterns(f.options(), "de-DE"), 0);
    QVUTSetLanguage("de");
    EXPECT_EQ(render(f, "mm:ss.0", 5.3 * kSecond, qvfmtCall()).text, "00:05,3");
    EXPECT_EQ(render(f, "[$-F800]", 38000, qvfmtCall()).text, "Mittwoch, 14. Januar 2004");
    EXPECT_EQ(render(f, "[$-F400]", 0.55, qvfmtCall()).text, "13:12:00");
    EXPECT_EQ(render(f, "h A/P", 0.75, qvfmtCall()).text, "6 ");
    QVUTSetLanguage("en");
}

// A colour in the text section: the text shows without it (the text path returns none), and
// the compiler reports it.
TEST(TextSectionColour, TheCompilerReportsIt) {
    struct ColourCase {
        const char *code;
        int32_t colour;
        const char *text;
    };
    const ColourCase cases[] = {{"[Red]@", 3, "x"},
                                {"[Blue]\"Note: \"@", 5, "Note: x"},
                                {"0;0;0;[Color12]@", 12, "x"},
                                {"[Red]0;@", 0, "x"},
                                {"0", 0, "x"}};
    qvtest::Formatter f;
    for (const ColourCase &c : cases) {
        QVFCError error;
        QVFormatCode *p = QVFCCompile(c.code, strlen(c.code), &error);
        ASSERT_NE(p, nullptr) << c.code << ": " << error.message;
        EXPECT_EQ(QVFCTextSectionColor(p), c.colour) << c.code;
        QVFCFree(p);
        EXPECT_EQ(qvtest::renderText(f, c.code, "x"), c.text) << c.code;
    }
    EXPECT_EQ(QVFCTextSectionColor(nullptr), 0);
}

}  // namespace
