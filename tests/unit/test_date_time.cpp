// FMTFormatDateTime: date orders and separators, month, year and weekday forms, the clock forms
// with AM/PM texts and the 12-hour fallback, the range checks and their error texts, the option
// routes, and hostile flags, field orders and settings, through the shared library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

constexpr uint16_t kGuardUnit = 0xBEEF;
constexpr int kOutputUnits = FMT_DATETIME_OUTPUT_UNITS;
constexpr int kGuard = 64;

// JDNs: 2 January 1999 (a Saturday) and 2 January 2004 (a Friday).
constexpr double kJan2_1999 = 2451181.0;
constexpr double kJan2_2004 = 2453007.0;

int32_t order(int32_t weekday, int32_t month, int32_t day, int32_t year, int32_t time) {
    return weekday << FMT_ORDER_WEEKDAY_SHIFT | month << FMT_ORDER_MONTH_SHIFT |
           day << FMT_ORDER_DAY_SHIFT | year << FMT_ORDER_YEAR_SHIFT | time << FMT_ORDER_TIME_SHIFT;
}

struct Call {
    uint32_t type = FMT_DISPLAY_DATE;
    uint32_t flags = 0;
    int32_t fieldOrder = 0;
    uint32_t dayOffset = 0;
    int32_t dateOptions = 0;
    double scale = 1.0;
};

// An option handle with the en-US settings; every call checks that nothing was written past the
// 105 units of the output and that the text is terminated inside them.
class DateTime : public ::testing::Test {
protected:
    DateTime() : options_(QVDACreate()) {}
    ~DateTime() override { QVDADestroy(options_); }

    FMTIntlSettings enUS() const {
        FMTIntlSettings s;
        QVDALocaleSettings("en-US", &s);
        return s;
    }
    void setSettings(FMTHandle handle, const FMTIntlSettings &s) {
        ASSERT_EQ(QVDASetOption(handle, FMT_OPTION_INTL, &s, sizeof s), 0);
    }
    void setTimeFormat(FMTHandle handle, uint32_t option) {
        ASSERT_EQ(QVDASetOption(handle, FMT_OPTION_TIMEFORMAT, &option, sizeof option), 0);
    }

    std::string show(double value, const Call &c, FMTContext *context, FMTHandle handle) {
        std::vector<uint16_t> out(kOutputUnits + kGuard, kGuardUnit);
        FMTFormatDateTime(context, out.data(), value, c.type, c.flags, c.fieldOrder, c.dayOffset,
                          c.dateOptions, c.scale, handle);
        for (int i = kOutputUnits; i < kOutputUnits + kGuard; ++i)
            EXPECT_EQ(out[size_t(i)], kGuardUnit) << "output written at unit " << i;
        size_t length = 0;
        while (length < size_t(kOutputUnits) && out[length]) ++length;
        EXPECT_LT(length, size_t(kOutputUnits)) << "output not terminated";
        return qvtest::utf8(out.data(), length);
    }
    std::string show(double value, const Call &c) { return show(value, c, nullptr, options_); }

    FMTHandle options_;
};

// Numeric months take the separator and the order of the date fields from the settings.
TEST_F(DateTime, NumericMonthFollowsTheSettingsDateOrder) {
    Call c;
    c.flags = FMT_DT_MONTH_NUMBER | FMT_DT_DAY | FMT_DT_YEAR_2_IN_1900S;
    c.fieldOrder = order(0, 1, 2, 3, 0);
    EXPECT_EQ(show(kJan2_1999, c), "1/2/99 ");
    EXPECT_EQ(show(kJan2_2004, c), "1/2/2004 ");  // two digits only for the 1900s

    // The caller's positions only say which fields are present.
    c.fieldOrder = order(0, 5, 4, 1, 0);
    EXPECT_EQ(show(kJan2_1999, c), "1/2/99 ");

    // Without a year form the 1900s year is empty, and the separator before it stays.
    c.flags = FMT_DT_MONTH_NUMBER | FMT_DT_DAY;
    EXPECT_EQ(show(kJan2_1999, c), "1/2/");

    FMTIntlSettings s = enUS();
    s.dateOrder = FMT_DATE_ORDER_DMY;
    s.dateSep = '.';
    setSettings(options_, s);
    c.flags = FMT_DT_MONTH_NUMBER | FMT_DT_DAY | FMT_DT_YEAR_4 | FMT_DT_WEEKDAY_NAME;
    c.fieldOrder = order(3, 4, 1, 2, 0);
    EXPECT_EQ(show(kJan2_1999, c), "Saturday 2.1.1999 ");

    s.dateOrder = FMT_DATE_ORDER_YMD;
    setSettings(options_, s);
    c.flags = FMT_DT_MONTH_NUMBER | FMT_DT_DAY | FMT_DT_YEAR_4 | FMT_DT_WEEKDAY_NAME2 |
              FMT_DT_TIME_HM;
    c.type = FMT_DISPLAY_DATE_TIME;
    c.fieldOrder = order(2, 2, 2, 2, 1);
    EXPECT_EQ(show(kJan2_1999 + 0.75, c), "Sat 1999.1.2 18:00 ");

    // An unknown order shows no date field; the time follows the weekday.
    s.dateOrder = 3;
    setSettings(options_, s);
    EXPECT_EQ(show(kJan2_1999 + 0.75, c), "Sat 18:00 ");
}

TEST_F(DateTime, SeparatorBitsAndNamesOtherwise) {
    Call c;
    c.flags = FMT_DT_SEP_DASH | FMT_DT_MONTH_NAME | FMT_DT_DAY | FMT_DT_YEAR_4;
    c.fieldOrder = order(0, 2, 1, 3, 0);
    EXPECT_EQ(show(kJan2_1999, c), "2-January-1999 ");
    // The first separator bit set wins; none gives no separator.
    c.flags |= FMT_DT_SEP_SLASH | FMT_DT_SEP_DOT | FMT_DT_SEP_BLANK;
    EXPECT_EQ(show(kJan2_1999, c), "2/January/1999 ");
    c.flags = FMT_DT_MONTH_NAME2 | FMT_DT_DAY | FMT_DT_YEAR_4 | FMT_DT_SEP_BLANK;
    EXPECT_EQ(show(kJan2_1999, c), "2 Jan 1999 ");
    c.flags = FMT_DT_MONTH_NAME2 | FMT_DT_DAY | FMT_DT_YEAR_2_IN_1900S;
    EXPECT_EQ(show(kJan2_1999, c), "2Jan99 ");
    // A field between two date fields that is not a date field gets blanks.
    c.flags = FMT_DT_MONTH_NAME | FMT_DT_DAY | FMT_DT_YEAR_4 | FMT_DT_SEP_DOT | FMT_DT_WEEKDAY_NAME;
    c.fieldOrder = order(2, 3, 1, 4, 0);
    EXPECT_EQ(show(kJan2_2004, c), "2 Friday January.2004 ");
    // Two fields at one position: the later one (month, day, year, time, weekday) stays.
    c.fieldOrder = order(1, 1, 1, 1, 0);
    EXPECT_EQ(show(kJan2_2004, c), "Friday ");
    // The 1900 leap-day option goes to the calendar.
    c.flags = FMT_DT_MONTH_NAME2 | FMT_DT_DAY | FMT_DT_SEP_BLANK;
    c.fieldOrder = order(0, 2, 1, 0, 0);
    c.dateOptions = FMT_DATE_1900_LEAP_DAY;
    EXPECT_EQ(show(2415080.0, c), "28 Feb ");
}

TEST_F(DateTime, LongNamesAreCutToElevenCharacters) {
    QVUTSetString(FMT_STRING_MONTH_NAME + 1, "Januaryuaryuary");
    QVUTSetString(FMT_STRING_WEEKDAY_NAME + 5, "Saturdayyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy");
    Call c;
    c.flags = FMT_DT_MONTH_NAME | FMT_DT_WEEKDAY_NAME;
    c.fieldOrder = order(1, 2, 0, 0, 0);
    std::string text = show(kJan2_1999, c);
    QVUTSetString(FMT_STRING_MONTH_NAME + 1, nullptr);
    QVUTSetString(FMT_STRING_WEEKDAY_NAME + 5, nullptr);
    EXPECT_EQ(text, "Saturdayyyy Januaryuary ");
}

struct ClockCase {
    uint32_t form;
    double value;
    const char *expected;
};

// Named fields instead of the raw bytes gtest would print, padding included.
void PrintTo(const ClockCase &c, std::ostream *os) {
    *os << "form 0x" << std::hex << c.form << std::dec << " value " << c.value;
}

class Clock : public DateTime, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(Clock, ShowsTheForm) {
    const ClockCase &k = GetParam();
    Call c;
    c.type = FMT_DISPLAY_TIME;
    c.flags = k.form;
    c.fieldOrder = order(0, 0, 0, 0, 1);
    EXPECT_EQ(show(k.value, c), k.expected) << "form " << std::hex << k.form;
}

constexpr double kSeconds13_05_07 = 13 * 3600 + 5 * 60 + 7;
constexpr double kSeconds9_05 = 9 * 3600 + 5 * 60;

// A whole number counts seconds; anything else is a day fraction.
INSTANTIATE_TEST_SUITE_P(
    Forms, Clock,
    ::testing::Values(ClockCase{FMT_DT_TIME_HM, 3600.0, "1:00 "},
                      ClockCase{FMT_DT_TIME_HM, 0.5, "12:00 "},
                      ClockCase{FMT_DT_TIME_HM, 90061.0, "1:01 "},
                      ClockCase{FMT_DT_TIME_HMS, kSeconds13_05_07, "13:05:07 "},
                      ClockCase{FMT_DT_TIME_HM_12, kSeconds13_05_07, "1:05 PM "},
                      ClockCase{FMT_DT_TIME_HM_12, 0.0, "12:00 AM "},
                      ClockCase{FMT_DT_TIME_HM_12, 43200.0, "12:00 PM "},
                      ClockCase{FMT_DT_TIME_HMS_12, kSeconds9_05, "9:05:00 AM "},
                      ClockCase{FMT_DT_TIME_HM_LETTERS, kSeconds9_05, "9h05m "},
                      ClockCase{FMT_DT_TIME_HMS_LETTERS, kSeconds13_05_07, "13h05m07s "},
                      ClockCase{FMT_DT_TIME_MASK, kSeconds9_05, ""},
                      ClockCase{0, kSeconds9_05, ""},
                      ClockCase{FMT_DT_TIME_HM, -0.25, "18:38 "},
                      ClockCase{FMT_DT_TIME_HM, -3600.0, "5:28 "},
                      ClockCase{FMT_DT_TIME_HM, 2.5e9, "0:00 "}));

TEST_F(DateTime, TwelveHourFormsNeedAmPmTextsOrTheOption) {
    Call c;
    c.type = FMT_DISPLAY_TIME;
    c.flags = FMT_DT_TIME_HM_12;
    c.fieldOrder = order(0, 0, 0, 0, 1);
    FMTIntlSettings s = enUS();
    std::memset(s.amText, 0, sizeof s.amText);
    std::memset(s.pmText, 0, sizeof s.pmText);
    setSettings(options_, s);
    EXPECT_EQ(show(kSeconds13_05_07, c), "13:05 ");
    setTimeFormat(options_, FMT_TIMEFORMAT_KEEP_12_HOUR);
    EXPECT_EQ(show(kSeconds13_05_07, c), "1:05  ");
    // A failed fetch of the option counts as 0.
    QVDARemoveOption(options_, FMT_OPTION_TIMEFORMAT);
    EXPECT_EQ(show(kSeconds13_05_07, c), "13:05 ");
}

TEST_F(DateTime, AmPmTextsAsBytesOrBigEndianUnits) {
    Call c;
    c.type = FMT_DISPLAY_TIME;
    c.flags = FMT_DT_TIME_HM_12;
    c.fieldOrder = order(0, 0, 0, 0, 1);
    FMTIntlSettings s = enUS();
    // Longer than two bytes: big-endian UTF-16, "PM" and then U+5348.
    const char pm[8] = {0, 'P', 0, 'M', 0x53, 0x48, 0, 0};
    std::memcpy(s.pmText, pm, sizeof pm);
    s.pmLength = 6;
    // Two bytes or less: a byte string, here one that fills its field.
    std::memcpy(s.amText, "ABCDEFGH", 8);
    s.amLength = 1;
    setSettings(options_, s);
    EXPECT_EQ(show(kSeconds13_05_07, c), "1:05 PM\u5348 ");
    EXPECT_EQ(show(kSeconds9_05, c), "9:05 ABCDEFGH ");
    // A length past the field reads only the field; a 0 unit ends the text.
    s.pmLength = 0xFFFFFFFF;
    setSettings(options_, s);
    EXPECT_EQ(show(kSeconds13_05_07, c), "1:05 PM\u5348 ");
    // Only the time's slot gets the text, wherever it is.
    c.type = FMT_DISPLAY_DATE_TIME;
    c.flags |= FMT_DT_DAY | FMT_DT_SEP_SLASH | FMT_DT_MONTH_NAME2;
    c.fieldOrder = order(0, 3, 2, 0, 1);
    EXPECT_EQ(show(kJan2_1999 + 0.25, c), "6:00 ABCDEFGH 2/Jan ");
}

// A time that rounds up to midnight shows 0:00:00 of the next day, weekday included; the time
// type alone wraps to 0:00:00.
TEST_F(DateTime, TimeRoundedToMidnightIsTheNextDay) {
    Call dated;
    dated.type = FMT_DISPLAY_DATE_TIME;
    dated.flags = FMT_DT_MONTH_NUMBER | FMT_DT_DAY | FMT_DT_YEAR_4 | FMT_DT_TIME_HMS |
                  FMT_DT_WEEKDAY_NAME2;
    dated.fieldOrder = order(1, 2, 3, 4, 5);
    Call clock;
    clock.type = FMT_DISPLAY_TIME;
    clock.flags = FMT_DT_TIME_HMS;
    clock.fieldOrder = order(0, 0, 0, 0, 1);
    const struct {
        uint32_t type;
        double secondsPastMidnight;  // of 2 January 1999, a Saturday
        const char *text;
    } cases[] = {
        {FMT_DISPLAY_DATE_TIME, 86399.6, "Sun 1/3/1999 0:00:00 "},
        {FMT_DISPLAY_DATE_TIME, 86399.4, "Sat 1/2/1999 23:59:59 "},
        {FMT_DISPLAY_DATE_TIME, 43200.0, "Sat 1/2/1999 12:00:00 "},
        {FMT_DISPLAY_TIME, 86399.6, "0:00:00 "},
    };
    for (const auto &k : cases) {
        const Call &c = k.type == FMT_DISPLAY_TIME ? clock : dated;
        EXPECT_EQ(show(kJan2_1999 + k.secondsPastMidnight / 86400.0, c), k.text)
            << k.secondsPastMidnight;
    }
}

// The number engine's AM/PM token and the fixed formatter's 12-hour clock write the same AM/PM
// text from the same settings: a UTF-16 text ends at its first 0 unit in both.
TEST_F(DateTime, AmPmTextIsTheSameInTheNumberEngine) {
    const struct {
        const char pm[8];
        uint32_t pmLength;
        const char *text;
    } cases[] = {
        {{0, 'P', 0, 'M', 0x53, 0x48}, 6, "PM\u5348"},
        {{0, 'P', 0, 0, 0x53, 0x48}, 6, "P"},
        {{0, 0, 0, 'M'}, 4, ""},
        {{'p', 'm'}, 2, "pm"},
    };
    qvtest::Formatter f;
    for (const auto &c : cases) {
        FMTIntlSettings s = enUS();
        std::memcpy(s.pmText, c.pm, sizeof c.pm);
        s.pmLength = c.pmLength;
        f.setSettings(s);
        EXPECT_EQ(f.format({qvtest::T(FMT_TOKEN_AMPM)}, 0.75).text, c.text) << c.text;
        Call clock;
        clock.type = FMT_DISPLAY_TIME;
        clock.flags = FMT_DT_TIME_HM_12;
        clock.fieldOrder = order(0, 0, 0, 0, 1);
        EXPECT_EQ(show(0.75, clock, nullptr, f.options()), "6:00 " + std::string(c.text) + " ")
            << c.text;
    }
}

TEST_F(DateTime, OutOfRangeValuesShowTheErrorTexts) {
    Call date;
    date.flags = FMT_DT_DAY;
    date.fieldOrder = order(0, 0, 1, 0, 0);
    EXPECT_EQ(show(4026531840.0, date), "Invalid date");  // still a JDN, but no valid year
    EXPECT_EQ(show(4026531841.0, date), "Invalid date");
    EXPECT_EQ(show(-4026531841.0, date), "Invalid date");
    EXPECT_EQ(show(NAN, date), "Invalid date");
    EXPECT_EQ(show(INFINITY, date), "Invalid date");
    EXPECT_EQ(show(1721423.0, date), "Invalid date");  // before 1 January 1: a zero date
    EXPECT_EQ(show(0.0, date), "Invalid date");
    EXPECT_EQ(show(5373484.0, date), "31 ");            // 31 December 9999
    EXPECT_EQ(show(5373485.0, date), "Invalid date");  // a year of five digits
    // The day offset moves the value before the check.
    date.dayOffset = 2415020;
    EXPECT_EQ(show(36161.0, date), "2 ");
    EXPECT_EQ(show(4026531840.0 - 2415020.0 + 1.0, date), "Invalid date");

    Call both = date;
    both.type = FMT_DISPLAY_DATE_TIME;
    both.dayOffset = 0;
    EXPECT_EQ(show(1000.5, both), "Invalid date");

    // Time: every value gives a time, as the clock fields are always in range.  A value too
    // large to count seconds in 32 bits is a day number without a fraction.
    Call time;
    time.type = FMT_DISPLAY_TIME;
    time.flags = FMT_DT_TIME_HMS;
    time.fieldOrder = order(0, 0, 0, 0, 1);
    EXPECT_EQ(show(1e300, time), "0:00:00 ");
    EXPECT_EQ(show(0.99999999, time), "0:00:00 ");

    // The error text is cut inside the output.
    QVUTSetString(FMT_STRING_BAD_DATE, std::string(200, 'E').c_str());
    std::string cut = show(NAN, date);
    QVUTSetString(FMT_STRING_BAD_DATE, nullptr);
    EXPECT_EQ(cut, std::string(78, 'E'));
}

// The scale applies before everything: to the day number, and to the seconds of a time.
TEST_F(DateTime, ScaleComesFirst) {
    Call c;
    c.type = FMT_DISPLAY_TIME;
    c.flags = FMT_DT_TIME_HMS;
    c.fieldOrder = order(0, 0, 0, 0, 1);
    c.scale = 0.001;  // milliseconds: 3 723 000 ms is 1:02:03
    EXPECT_EQ(show(3723000.0, c), "1:02:03 ");
    c.scale = 0.5;  // 1.5 is not whole: a day number, at noon
    EXPECT_EQ(show(3.0, c), "12:00:00 ");
}

// The settings come from the context first; the time-format option from the handle first.
TEST_F(DateTime, OptionRoutes) {
    FMTHandle contextOptions = QVDACreate();
    FMTIntlSettings s = enUS();
    s.timeSep = '.';
    std::memset(s.amText, 0, sizeof s.amText);
    std::memset(s.pmText, 0, sizeof s.pmText);
    setSettings(contextOptions, s);
    FMTContext *context = QVContextCreate(0, contextOptions);

    Call c;
    c.type = FMT_DISPLAY_TIME;
    c.flags = FMT_DT_TIME_HM_12;
    c.fieldOrder = order(0, 0, 0, 0, 1);
    // Settings: the context's (no AM/PM texts, "." separator), not the handle's.
    EXPECT_EQ(show(kSeconds13_05_07, c, context, options_), "13.05 ");
    // The option: the handle's, which keeps the 12-hour form.
    setTimeFormat(options_, FMT_TIMEFORMAT_KEEP_12_HOUR);
    EXPECT_EQ(show(kSeconds13_05_07, c, context, options_), "1.05  ");
    // Without a handle the context's callback answers the option too.
    EXPECT_EQ(show(kSeconds13_05_07, c, context, 0), "13.05 ");
    setTimeFormat(contextOptions, FMT_TIMEFORMAT_KEEP_12_HOUR);
    EXPECT_EQ(show(kSeconds13_05_07, c, context, 0), "1.05  ");
    // A handle whose option fetch fails counts as 0; the context is not asked.
    QVDARemoveOption(options_, FMT_OPTION_TIMEFORMAT);
    EXPECT_EQ(show(kSeconds13_05_07, c, context, options_), "13.05 ");

    // Neither: zero settings.  The 0 time separator ends the clock after the hours.
    c.flags = FMT_DT_TIME_HM | FMT_DT_DAY | FMT_DT_MONTH_NUMBER;
    c.type = FMT_DISPLAY_DATE_TIME;
    c.fieldOrder = order(0, 1, 2, 0, 3);
    EXPECT_EQ(show(kJan2_1999 + 0.75, c, nullptr, 0), "12 18 ");
    QVContextDestroy(context);
    QVDADestroy(contextOptions);
}

// Display types other than 5, 6 and 7 decompose nothing: every field is 1 and there is no
// weekday.
TEST_F(DateTime, OtherTypesShowTheFieldsAsOne) {
    Call c;
    c.type = 0;
    c.flags = FMT_DT_TIME_HMS | FMT_DT_DAY | FMT_DT_MONTH_NUMBER | FMT_DT_WEEKDAY_NAME |
              FMT_DT_YEAR_4;
    c.fieldOrder = order(1, 2, 3, 4, 5);
    EXPECT_EQ(show(kJan2_1999, c), "1/1/0001 1:01:01 ");
    c.type = 0xFFFFFFFF;
    EXPECT_EQ(show(NAN, c), "1/1/0001 1:01:01 ");
    // The time type has no weekday either.
    c.type = FMT_DISPLAY_TIME;
    EXPECT_EQ(show(3600.0, c), "1/1/0001 1:00:00 ");
}

// Any flags, field orders and settings bytes: the text stays inside its 105 units.
TEST_F(DateTime, HostileInputsStayInsideTheOutput) {
    FMTIntlSettings s;
    std::memset(&s, 0xE9, sizeof s);
    s.amLength = 2;
    s.pmLength = 0x7FFFFFFF;
    setSettings(options_, s);
    setTimeFormat(options_, 0xFFFFFFFF);
    const double values[] = {kJan2_1999 + 0.5, 0.0, 3600.0, -1.0, 1e15, 4026531840.0, 0.75};
    const uint32_t flags[] = {0xFFFFFFFF, 0xFFFFEFFF, 0x00FFFF00, 0x55555555, 0xAAAAAAAA,
                              FMT_DT_TIME_HMS_12 | FMT_DT_MONTH_NAME | FMT_DT_WEEKDAY_NAME};
    for (uint32_t type : {0u, 5u, 6u, 7u, 8u})
        for (uint32_t f : flags)
            for (int32_t fieldOrder = 0; fieldOrder < 0x8000; fieldOrder += 0x123)
                for (double v : values) {
                    Call c;
                    c.type = type;
                    c.flags = f;
                    c.fieldOrder = fieldOrder | int32_t(0xFFFF8000u * (fieldOrder & 1));
                    c.dayOffset = 0xFFFFFFFF * uint32_t(fieldOrder & 2);
                    std::string text = show(v, c);
                    ASSERT_LE(text.size(), size_t(kOutputUnits) * 3);
                    if (HasFailure()) return;
                }
    // The widest text: every field named or numbered, twelve-hour clock with an 8-byte AM text.
    s = enUS();
    std::memcpy(s.amText, "\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9", 8);
    s.amLength = 2;
    setSettings(options_, s);
    QVUTSetString(FMT_STRING_MONTH_NAME + 1, std::string(40, 'M').c_str());
    QVUTSetString(FMT_STRING_WEEKDAY_NAME + 5, std::string(40, 'W').c_str());
    Call wide;
    wide.type = FMT_DISPLAY_DATE_TIME;
    wide.flags = FMT_DT_MONTH_NAME | FMT_DT_WEEKDAY_NAME | FMT_DT_DAY | FMT_DT_YEAR_4 |
                 FMT_DT_TIME_HMS_12 | FMT_DT_SEP_SLASH;
    wide.fieldOrder = order(1, 2, 3, 4, 5);
    std::string text = show(kJan2_1999 + 0.25, wide);
    QVUTSetString(FMT_STRING_MONTH_NAME + 1, nullptr);
    QVUTSetString(FMT_STRING_WEEKDAY_NAME + 5, nullptr);
    std::string eAcute8;
    for (int i = 0; i < 8; ++i) eAcute8 += "\u00E9";
    EXPECT_EQ(text, std::string(11, 'W') + " " + std::string(11, 'M') + "/2/1999 6:00:00 " +
                        eAcute8 + " ");
}

}  // namespace
