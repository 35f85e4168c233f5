// Serial-date decomposition and the date and time tokens, driven directly: a format is compiled
// from stored items, the value decomposed, and the tokens written by a minimal loop that copies
// literals and hands the date codes to writeDateToken.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_steps.h"
#include "test_support.h"

namespace {

using qvtest::L;
using qvtest::Piece;
using qvtest::Store;
using qvtest::T;

constexpr uint32_t kOffset1900 = 2415020;  // value 1 is 1 January 1900
constexpr uint16_t kGuard = 0xAAAA;

FMTIntlSettings enUS() {
    FMTIntlSettings s;
    std::memset(&s, 0, sizeof s);
    QVDALocaleSettings("en-US", &s);
    return s;
}

struct Request {
    double value = 0;
    uint32_t dayOffset = 0;
    int32_t dateOptions = 0;
    uint32_t capacity = 256;
    FMTIntlSettings settings = enUS();
};

struct Outcome {
    bool ended = false;  // an error text ended the call
    int32_t result = 0;
    std::string text;
    qv::DateFields date{};
    uint32_t out = 0;
};

class DateSteps : public ::testing::Test {
protected:
    std::vector<uint16_t> output = std::vector<uint16_t>(512, kGuard);
    uint16_t digits[qv::kDigitTextUnits] = {};
    Store store;

    qv::FormatState state(int32_t formatId, const Request &r) {
        qv::FormatState s{};
        s.req = qv::NumberRequest{nullptr, store.handle(), output.data(), r.capacity, formatId,
                                  r.value, r.dayOffset, r.dateOptions, 0, &attribute, &color, 0,
                                  digits, 256, 0};
        int32_t ignored = 0, itemsLeft = qv::kMaxItemWalk;
        s.itemsLeft = &itemsLeft;
        EXPECT_FALSE(qv::obtainCompiledFormat(s, &ignored));
        s.digits.text = digits;
        s.settings = r.settings;
        return s;
    }

    // Literals are copied and date codes written; the capacity check between tokens is the
    // interpreter's, as is the advance of the token index.
    void interpret(qv::FormatState &s) {
        for (int32_t i = 0; i < s.format.tokenCount && s.out < s.req.capacity; ++i) {
            uint32_t word = s.format.tokens[i];
            if (word & FMT_TOKEN_CODED)
                qv::writeDateToken(s, word & ~FMT_TOKEN_CODED);
            else
                s.req.output[s.out++] = uint16_t(word);
        }
    }

    int32_t formatOf(const std::vector<Piece> &pieces) {
        return store.format(pieces);
    }

    Outcome run(const std::vector<Piece> &pieces, const Request &r) {
        qv::FormatState s = state(formatOf(pieces), r);
        Outcome out;
        out.ended = qv::decomposeSerialDate(s, &out.result);
        out.date = s.date;
        if (out.ended) {
            out.text = qvtest::utf8(output.data(), size_t(out.result));
            return out;
        }
        interpret(s);
        out.out = s.out;
        out.text = qvtest::utf8(output.data(), s.out);
        return out;
    }

    int32_t attribute = 0;
    int32_t color = 0;
};

// ---- Decomposition ---------------------------------------------------------------------------

struct SerialCase {
    const char *name;
    bool timeOnly;  // the format has time tokens only
    double value;
    uint32_t offset;
    int32_t options;
    struct {
        int32_t day, month, year, weekday, hours, minutes, seconds, hundredths;
    } want;
};

TEST_F(DateSteps, SerialDates) {
    const SerialCase cases[] = {
        {"1 with compensation is a Sunday", false, 1, kOffset1900, 1, {1, 1, 1900, 6, 0, 0, 0, 0}},
        // Up to 28 February the weekday is the one before: that day was a Wednesday.
        {"59 with compensation", false, 59, kOffset1900, 1, {28, 2, 1900, 1, 0, 0, 0, 0}},
        {"60, the leap day, shows 28 Feb", false, 60, kOffset1900, 1, {28, 2, 1900, 1, 0, 0, 0, 0}},
        {"61 with compensation", false, 61, kOffset1900, 1, {1, 3, 1900, 3, 0, 0, 0, 0}},
        {"61 without compensation", false, 61, kOffset1900, 0, {2, 3, 1900, 4, 0, 0, 0, 0}},
        {"1 without compensation", false, 1, kOffset1900, 0, {1, 1, 1900, 0, 0, 0, 0, 0}},
        {"date and time", false, 37990 + 47229.253 / 86400, kOffset1900, 0,
         {5, 1, 2004, 0, 13, 7, 9, 25}},
        {"time only reads the fraction", true, 1.75, 0, 0, {0, 0, 0, 0, 18, 0, 0, 0}},
        {"negative fraction is not decomposed", true, -0.25, 0, 0, {}},
        {"negative fraction with an offset", true, -0.25, kOffset1900, 0,
         {0, 0, 0, 0, 18, 0, 0, 0}},
        {"seconds round, hundredths do not", true, 0.5 + 0.6 / 86400, 0, 0,
         {0, 0, 0, 0, 12, 0, 1, 60}},
        {"a whole day rounds to midnight", true, 0.99999999, 0, 0, {0, 0, 0, 0, 0, 0, 0, 99}},
        {"past 32 bits nothing is decomposed", false, 3e9, 0, 0, {}},
        {"at the range limit", false, 4026531840.0, 0, 0, {}},
    };
    for (const SerialCase &c : cases) {
        Request r;
        r.value = c.value;
        r.dayOffset = c.offset;
        r.dateOptions = c.options;
        Outcome got = c.timeOnly ? run({T(FMT_TOKEN_HOUR)}, r) : run({T(FMT_TOKEN_DAY)}, r);
        const qv::DateFields &d = got.date;
        const auto &w = c.want;
        EXPECT_FALSE(got.ended) << c.name;
        EXPECT_EQ(std::vector<int32_t>({d.day, d.month, d.year, d.weekday, d.hours, d.minutes,
                                        d.seconds, d.hundredths}),
                  std::vector<int32_t>({w.day, w.month, w.year, w.weekday, w.hours, w.minutes,
                                        w.seconds, w.hundredths}))
            << c.name;
    }
}

TEST_F(DateSteps, ElapsedHoursCountFrom1899) {
    Request r;
    r.value = 1.5;
    r.dayOffset = kOffset1900;
    Outcome got = run({T(FMT_TOKEN_ELAPSED), T(FMT_TOKEN_HOUR)}, r);
    EXPECT_EQ(got.date.hours, 36);
    EXPECT_EQ(got.date.minutes, 0);
    // A fraction that rounds to a whole day adds 24 hours, where a clock shows 0:00.
    r.value = 1.99999999;
    got = run({T(FMT_TOKEN_ELAPSED), T(FMT_TOKEN_HOUR)}, r);
    EXPECT_EQ(got.date.hours, 48);
    // Before 1900 the days count nothing: only the time of day is left.
    r.dayOffset = 0;
    r.value = 2415000.25;
    got = run({T(FMT_TOKEN_ELAPSED), T(FMT_TOKEN_HOUR)}, r);
    EXPECT_EQ(got.date.hours, 6);
}

TEST_F(DateSteps, BadDatesEndTheCallWithTheirText) {
    // A long text shows which limit each error takes: 255 for the range, 79 for a bad date.
    const std::string longText(100, 'D');
    QVUTSetString(FMT_STRING_BAD_DATE, longText.c_str());
    struct Case {
        double value;
        bool timeOnly;
        int32_t count;
    };
    const Case cases[] = {
        {4026531840.5, false, 100}, {-4026531841.0, false, 100}, {1e300, false, 100},
        {0, false, 78},             // JDN 0
        {-5, false, 78},            // a negative whole number leaves the calendar's range
        {1, false, 78},             // the truncating reckoning gives day 0, month 0
        {1721100, false, 78},       // early in year 0: a day below 1
    };
    for (const Case &c : cases) {
        Request r;
        r.value = c.value;
        Outcome got = run({T(FMT_TOKEN_DAY)}, r);
        EXPECT_TRUE(got.ended) << c.value;
        EXPECT_EQ(got.result, c.count) << c.value;
        EXPECT_EQ(got.text, longText.substr(0, size_t(c.count))) << c.value;
    }
    QVUTSetString(FMT_STRING_BAD_DATE, nullptr);
    Request r;
    Outcome got = run({T(FMT_TOKEN_DAY)}, r);
    EXPECT_EQ(got.text, "Invalid date");
    EXPECT_EQ(got.result, 12);
    // A time-only format never has a range error: the fraction is all it reads.
    r.value = 1e300;
    got = run({T(FMT_TOKEN_HOUR)}, r);
    EXPECT_FALSE(got.ended);
}

// ---- Tokens ----------------------------------------------------------------------------------

// 5 January 2004, a Monday, at 13:07:09 (with offset kOffset1900).
constexpr double kMonday = 37990 + (13 * 3600 + 7 * 60 + 9) / 86400.0;

struct TokenCase {
    std::vector<Piece> pieces;
    double value;
    std::string want;
    uint16_t dateOrder = FMT_DATE_ORDER_MDY;
};

TEST_F(DateSteps, Tokens) {
    const double halfPastMidnight = 37990 + 0.5 / 24;
    const double nine = 37990 + 9 / 24.0;
    const double elapsed = 1.5 + 5 / 1440.0;  // 36:05 with the 1900 offset
    const TokenCase cases[] = {
        {{T(FMT_TOKEN_MONTH), T(FMT_TOKEN_DATE_SEP), T(FMT_TOKEN_DAY), T(FMT_TOKEN_DATE_SEP),
          T(FMT_TOKEN_YEAR_2)}, kMonday, "1/5/04"},
        {{T(FMT_TOKEN_DAY_2), T(FMT_TOKEN_DATE_SEP), T(FMT_TOKEN_MONTH_2), T(FMT_TOKEN_DATE_SEP),
          T(FMT_TOKEN_YEAR_4)}, kMonday, "05/01/2004"},
        {{T(FMT_TOKEN_HOUR), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2), L(" "),
          T(FMT_TOKEN_AMPM)}, kMonday, "1:07 PM"},
        {{T(FMT_TOKEN_24_HOUR), T(FMT_TOKEN_HOUR), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2),
          L(" "), T(FMT_TOKEN_AMPM)}, kMonday, "13:07 PM"},
        {{T(FMT_TOKEN_HOUR), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2), L(" "),
          T(FMT_TOKEN_AMPM), T(FMT_TOKEN_24_HOUR)}, kMonday, "13:07 PM"},
        {{T(FMT_TOKEN_HOUR_2), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE), T(FMT_TOKEN_TIME_SEP),
          T(FMT_TOKEN_SECOND_2)}, kMonday, "01:7:09"},
        {{T(FMT_TOKEN_HOUR_2)}, halfPastMidnight, "12"},
        {{T(FMT_TOKEN_HOUR)}, nine, "9"},
        {{T(FMT_TOKEN_HOUR), L(" "), T(FMT_TOKEN_AMPM)}, nine, "9 AM"},
        {{T(FMT_TOKEN_LONG_DATE)}, kMonday, "Monday,January 5, 2004"},
        {{T(FMT_TOKEN_SHORT_DATE)}, kMonday, "1/5/04", FMT_DATE_ORDER_MDY},
        {{T(FMT_TOKEN_SHORT_DATE)}, kMonday, "5/1/04", FMT_DATE_ORDER_DMY},
        {{T(FMT_TOKEN_SHORT_DATE)}, kMonday, "04/1/5", FMT_DATE_ORDER_YMD},
        {{T(FMT_TOKEN_SHORT_DATE)}, kMonday, "1/5/04", 7},
        {{T(FMT_TOKEN_MONTH_INITIAL), L("x")}, kMonday, "Jx"},
        {{T(FMT_TOKEN_WEEKDAY_NAME), L(" "), T(FMT_TOKEN_WEEKDAY_NAME2), L(" "),
          T(FMT_TOKEN_MONTH_NAME), L(" "), T(FMT_TOKEN_MONTH_NAME2)}, kMonday,
         "Monday Mon January Jan"},
        {{T(FMT_TOKEN_ELAPSED), T(FMT_TOKEN_HOUR), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2)},
         elapsed, "36:05"},
        // The two-digit hour keeps its 12-hour step in an elapsed format.
        {{T(FMT_TOKEN_ELAPSED), T(FMT_TOKEN_HOUR_2), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2)},
         elapsed, "24:05"},
        {{T(FMT_TOKEN_ELAPSED), T(FMT_TOKEN_24_HOUR), T(FMT_TOKEN_HOUR_2), T(FMT_TOKEN_TIME_SEP),
          T(FMT_TOKEN_MINUTE_2)}, elapsed, "36:05"},
        // Codes of the range that no token has write nothing.
        {{T(FMT_TOKEN_SECOND_2 + 1), T(FMT_TOKEN_SHORT_DATE + 1), T(FMT_TOKEN_MONTH_INITIAL + 1),
          T(FMT_TOKEN_DAY)}, kMonday, "5"},
    };
    for (const TokenCase &c : cases) {
        Request r;
        r.value = c.value;
        r.dayOffset = kOffset1900;
        r.settings.dateOrder = c.dateOrder;
        Outcome got = run(c.pieces, r);
        EXPECT_FALSE(got.ended);
        EXPECT_EQ(got.text, c.want) << c.want;
    }
}

TEST_F(DateSteps, AmPmTexts) {
    Request r;
    r.value = kMonday;
    r.dayOffset = kOffset1900;
    struct Case {
        const char am[8];
        const char pm[8];
        uint32_t amLength, pmLength;
        double value;
        std::string want;
    };
    const Case cases[] = {
        // Big-endian UTF-16: U+5348 U+524D and U+5348 U+5F8C.
        {{0x53, 0x48, 0x52, 0x4D}, {0x53, 0x48, 0x5F, char(0x8C)}, 4, 4, kMonday, "午後"},
        {{0x53, 0x48, 0x52, 0x4D}, {0x53, 0x48, 0x5F, char(0x8C)}, 4, 4, 37990.25, "午前"},
        // A byte string ends at its 0 byte, its length aside.
        {{'a', 'm'}, {'p', '.', 'm', '.'}, 2, 1, kMonday, "p.m."},
        // Neither form reads past its 8-byte field, whatever the length claims.
        {{'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A'}, {'P'}, 0, 2, 37990.25, "AAAAAAAA"},
        {{0, 'a', 0, 'b', 0, 'c', 0, 'd'}, {'P'}, 1000000, 2, 37990.25, "abcd"},
        // A 0 unit ends a UTF-16 text, as in the fixed date formatter.
        {{0, 'a', 0, 0, 0x53, 0x48}, {'P'}, 6, 2, 37990.25, "a"},
        {{0, 0, 0, 'a'}, {'P'}, 4, 2, 37990.25, ""},
        {{}, {}, 0, 0, kMonday, ""},
    };
    for (const Case &c : cases) {
        r.value = c.value;
        std::memcpy(r.settings.amText, c.am, 8);
        std::memcpy(r.settings.pmText, c.pm, 8);
        r.settings.amLength = c.amLength;
        r.settings.pmLength = c.pmLength;
        EXPECT_EQ(run({T(FMT_TOKEN_AMPM)}, r).text, c.want) << c.want;
    }
}

TEST_F(DateSteps, SeparatorsComeFromTheSettings) {
    Request r;
    r.value = kMonday;
    r.dayOffset = kOffset1900;
    QVDALocaleSettings("de-DE", &r.settings);
    EXPECT_EQ(run({T(FMT_TOKEN_DAY), T(FMT_TOKEN_DATE_SEP), T(FMT_TOKEN_MONTH),
                   T(FMT_TOKEN_DATE_SEP), T(FMT_TOKEN_YEAR_4), L(" "), T(FMT_TOKEN_HOUR),
                   T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2)}, r)
                  .text,
              std::string("5") + r.settings.dateSep + "1" + r.settings.dateSep + "2004 1" +
                  r.settings.timeSep + "07");
}

TEST_F(DateSteps, YearsAfter9999AreBadDates) {
    Request r;
    // 10000 Gregorian years after 5 January 2004: its four digits would show 2004.
    r.value = 2453010.0 + 146097.0 * 25;
    Outcome got = run({T(FMT_TOKEN_YEAR_4), L(" "), T(FMT_TOKEN_WEEKDAY_NAME)}, r);
    EXPECT_TRUE(got.ended);
    EXPECT_EQ(got.text, "Invalid date");
    // 31 December 9999 is the last date shown.
    r.value = 5373484.0;  // its JDN
    EXPECT_EQ(run({T(FMT_TOKEN_YEAR_4), T(FMT_TOKEN_MONTH_2), T(FMT_TOKEN_DAY_2)}, r).text,
              "99991231");
}

TEST_F(DateSteps, ElapsedHoursPast99KeepTheLowestDigitsInTwoPlaces) {
    Request r;
    r.value = 40000.25;
    r.dayOffset = kOffset1900;
    Outcome got = run({T(FMT_TOKEN_ELAPSED), T(FMT_TOKEN_24_HOUR), T(FMT_TOKEN_HOUR_2), L(" "),
                       T(FMT_TOKEN_HOUR)}, r);
    // A duration of 40000.25 days, whatever the leap-day compensation says of the dates.
    EXPECT_EQ(got.text, "06 960006");
}

TEST_F(DateSteps, MonthInitialOfAnEmptyNameLeavesNothing) {
    QVUTSetString(FMT_STRING_MONTH_NAME + 1, "");
    Request r;
    r.value = kMonday;
    r.dayOffset = kOffset1900;
    Outcome got = run({T(FMT_TOKEN_MONTH_INITIAL), L("x")}, r);
    QVUTSetString(FMT_STRING_MONTH_NAME + 1, nullptr);
    EXPECT_EQ(got.text, "x");
}

TEST_F(DateSteps, LongDateIsCutAtTheOutputBound) {
    // Names of 30 units and a start just inside a capacity of 256: nothing may be written past
    // unit 256 + 31.
    const std::string name(30, 'N');
    QVUTSetString(FMT_STRING_WEEKDAY_NAME, name.c_str());
    QVUTSetString(FMT_STRING_MONTH_NAME + 1, name.c_str());
    for (uint32_t capacity : {0u, 100u, 256u, 300u}) {
        Request r;
        r.value = kMonday;
        r.dayOffset = kOffset1900;
        r.capacity = capacity;
        std::fill(output.begin(), output.end(), kGuard);
        qv::FormatState s = state(store.format({T(FMT_TOKEN_LONG_DATE)}), r);
        int32_t ignored = 0;
        ASSERT_FALSE(qv::decomposeSerialDate(s, &ignored));
        const uint32_t bound = (capacity > 256 ? capacity : 256) + 31;
        s.out = (capacity > 256 ? capacity : 256) - 1;
        qv::writeDateToken(s, FMT_TOKEN_LONG_DATE);
        EXPECT_EQ(s.out, bound) << capacity;
        for (size_t i = bound; i < output.size(); ++i)
            ASSERT_EQ(output[i], kGuard) << "capacity " << capacity << " unit " << i;
        // The weekday name and the comma fit whole; the month name has room only for its
        // terminator, which the blank after it overwrites at the last unit.
        EXPECT_EQ(qvtest::utf8(output.data() + s.out - 32, 32), name + ", ");
        // A token called at the bound writes nothing.
        qv::writeDateToken(s, FMT_TOKEN_WEEKDAY_NAME);
        qv::writeDateToken(s, FMT_TOKEN_YEAR_4);
        EXPECT_EQ(s.out, bound);
        ASSERT_EQ(output[bound], kGuard);
    }
    QVUTSetString(FMT_STRING_WEEKDAY_NAME, nullptr);
    QVUTSetString(FMT_STRING_MONTH_NAME + 1, nullptr);
}

}  // namespace
