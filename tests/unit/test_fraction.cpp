// The fraction route: whole number and common fraction by the nine fraction codes.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "test_support.h"

namespace {

using qvtest::Formatter;
using qvtest::L;
using qvtest::T;

// The kBest codes limit the denominator to one, two or three digits: 3.14159 gives 1/7, 1/7 and
// 16/113. The others fix the denominator, and the fraction is not reduced, so 2.5 in quarters is
// "2 2/4".
constexpr int32_t kBest1 = FMT_TOKEN_FRACTION_1, kBest2 = FMT_TOKEN_FRACTION_2,
                  kBest3 = FMT_TOKEN_FRACTION_3, kHalves = FMT_TOKEN_FRACTION_HALVES,
                  kQuarters = FMT_TOKEN_FRACTION_QUARTERS, kEighths = FMT_TOKEN_FRACTION_EIGHTHS,
                  kSixteenths = FMT_TOKEN_FRACTION_SIXTEENTHS, kTenths = FMT_TOKEN_FRACTION_TENTHS,
                  kHundredths = FMT_TOKEN_FRACTION_HUNDREDTHS;

struct Case {
    double value;
    // Decides how a value half way between two steps goes. In quarters 0.375 drops to 1/4, but in
    // halves 2.75 goes up to the whole number 3. In hundredths 0.015 becomes 2/100.
    int32_t code;
    // A whole part of zero is left out but its blank stays, so 0.1 in halves is a single blank and
    // -0.01 is "- ". Zero itself gives an empty text.
    const char *text;
};

// The exact texts, blanks included: " 1/2" has no leading "0", "2 " keeps its blank.
const Case kCases[] = {
    {0.0, kHalves, ""},
    {0.0, kBest3, ""},
    {0.0, kHundredths, ""},
    {-0.0, kQuarters, ""},
    {5.0, kBest1, "5"},
    {5.0, kSixteenths, "5"},
    {5.0, kHundredths, "5"},
    {7.0, kBest1, "7"},
    {0.5, kHalves, " 1/2"},
    {-0.5, kHalves, "- 1/2"},
    {2.7, kHalves, "2 1/2"},
    {2.8, kHalves, "3"},
    {2.75, kHalves, "3"},
    {2.25, kHalves, "2 "},
    {2.1, kHalves, "2 "},
    {0.1, kHalves, " "},
    {-0.01, kHalves, "- "},
    {-2.25, kQuarters, "-2 1/4"},
    {2.5, kQuarters, "2 2/4"},
    {0.125, kQuarters, " "},
    {0.375, kQuarters, " 1/4"},
    {1.375, kEighths, "1 3/8"},
    {0.0625, kEighths, " "},
    {0.5, kEighths, " 4/8"},
    {1.40625, kSixteenths, "1 6/16"},
    {0.96, kSixteenths, " 15/16"},
    {0.5, kSixteenths, " 8/16"},
    {0.3, kTenths, " 3/10"},
    {0.7, kTenths, " 7/10"},
    {0.55, kTenths, " 5/10"},
    {0.05, kTenths, " "},
    {0.949, kTenths, " 9/10"},
    {0.95, kTenths, "1"},
    {0.5, kHundredths, " 50/100"},
    {0.014, kHundredths, " 1/100"},
    {0.015, kHundredths, " 2/100"},
    {12.345, kHundredths, "12 35/100"},
    {0.004, kHundredths, " "},
    {0.995, kHundredths, "1"},
    {3.14159, kBest1, "3 1/7"},
    {3.14159, kBest2, "3 1/7"},
    {3.14159, kBest3, "3 16/113"},
    {123.456, kBest2, "123 26/57"},
    {1.5, kBest1, "1 1/2"},
    {0.2, kBest1, " 1/5"},
    {0.9, kBest1, " 1/1"},
    {2.94, kBest1, "2 1/1"},
    {2.96, kBest1, "3"},
    // A best fraction of 0/1 shows the whole number alone, "0" below one.
    {3.01, kBest1, "3"},
    {5.01, kBest1, "5"},
    {-3.001, kBest1, "-3"},
    {0.04, kBest1, "0"},
    {-0.04, kBest1, "-0"},
    {0.75, kBest2, " 3/4"},
    {0.99, kBest2, " 98/99"},
    {0.01, kBest2, " 1/99"},
    {0.6666, kBest2, " 2/3"},
    {0.999, kBest3, " 998/999"},
    {0.001, kBest3, " 1/999"},
    {0.333, kBest3, " 332/997"},
    {0.0004, kBest3, "0"},
    // Beyond the 32-bit range the parts are still taken in doubles.
    {10000000000.5, kHalves, "10000000000 1/2"},
    {-4294967296.75, kQuarters, "-4294967296 3/4"},
    // A fraction so small that its partial quotient is beyond any integer.
    {1.0 + 0x1p-52, kBest3, "1"},
    {std::numeric_limits<double>::denorm_min(), kBest3, "0"},
};

// The table pins the route's own choice, which need not be the nearest fraction: 0.9 with kBest1
// is " 1/1", although 8/9 lies closer. A change to the search or its rounding limits shows up here
// first.
TEST(Fraction, EveryCodeGivesItsExactText) {
    Formatter f;
    for (const Case &c : kCases) {
        qvtest::Result r = f.format({T(c.code)}, c.value);
        EXPECT_EQ(r.text, c.text) << c.value << " with code " << c.code;
        // The byte length serves as the unit count because the expected texts are plain ASCII.
        EXPECT_EQ(r.count, int32_t(std::string(c.text).size()));
        EXPECT_EQ(r.units.size(), size_t(r.count));
    }
}

TEST(Fraction, OtherTokensAndTheSettingsHaveNoEffect) {
    Formatter f;
    // Swapped separators would show if the fraction route used them; 1234.5 must come out
    // ungrouped.
    FMTIntlSettings s = f.settings();
    s.decimalSep = ',';
    s.thousandSep = '.';
    f.setSettings(s);
    // One fraction token takes over the whole format: the literals vanish, and the percent token
    // neither multiplies by 100 nor prints its sign.
    qvtest::Result r = f.format({L("$"), T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_THOUSANDS),
                                 T(FMT_TOKEN_PERCENT), T(kHalves), L(" units")},
                                1234.5);
    EXPECT_EQ(r.text, "1234 1/2");
    // The last fraction token decides.
    EXPECT_EQ(f.format({T(kHalves), T(kQuarters)}, 1.25).text, "1 1/4");
}

// A fixed denominator without a code of its own is the word after its token; the engine's
// midpoint rule serves it as it serves halves.
TEST(Fraction, AWrittenDenominatorFollowsItsToken) {
    Formatter f;
    const int32_t word = FMT_DENOMINATOR_WORD | 3;
    EXPECT_EQ(f.format({T(FMT_TOKEN_FRACTION_DENOMINATOR), T(word)}, 2.7).text, "2 2/3");
    EXPECT_EQ(f.format({T(FMT_TOKEN_FRACTION_DENOMINATOR), T(word)}, 2.9).text, "3");
    EXPECT_EQ(f.format({T(FMT_TOKEN_FRACTION_DENOMINATOR), T(FMT_DENOMINATOR_WORD | 65535)},
                       0.5).text,
              " 32767/65535");
    // Without its word (or with a word that holds none) the denominator is 1: no fraction.
    EXPECT_EQ(f.format({T(FMT_TOKEN_FRACTION_DENOMINATOR)}, 2.4).text, "2 ");
    EXPECT_EQ(f.format({T(FMT_TOKEN_FRACTION_DENOMINATOR), T(FMT_TOKEN_DIGIT_ZERO)}, 2.6).text,
              "3");
}

qvtest::Call spreadsheetDisplay() {
    qvtest::Call call;
    call.numberOptions = FMT_NUMBER_SPREADSHEET_DISPLAY;
    return call;
}

// Records that hold no placeholders around their fraction token (stored by other writers) show
// as "# ?/?" of their denominator's width; the placeholders and text of a record laid out
// around the token show as they stand.
TEST(Fraction, SpreadsheetDisplayReadsTheLayoutAroundTheToken) {
    Formatter f;
    const qvtest::Call call = spreadsheetDisplay();
    const int32_t blank = FMT_TOKEN_DIGIT_SPACE, zero = FMT_TOKEN_DIGIT_ZERO;
    EXPECT_EQ(f.format({T(kBest2)}, 1.2, call).text, "1  1/5 ");
    EXPECT_EQ(f.format({T(kSixteenths)}, 0.5, call).text, "  8/16");
    EXPECT_EQ(f.format({T(kHundredths)}, 3, call).text, "3       ");
    EXPECT_EQ(f.format({L("$"), T(kHalves), L(" units")}, 1234.5, call).text, "1234 1/2");
    EXPECT_EQ(f.format({L("$"), T(blank), L(" "), T(blank), T(kHalves), L(" units")}, 1234.5,
                       call)
                  .text,
              "$1234 1/2 units");
    // A quoted character among the text shows its character.
    EXPECT_EQ(f.format({T(zero), T(kQuarters), T(FMT_TOKEN_QUOTED_CHAR), T(0x200 | '/')}, 0.75,
                       call)
                  .text,
              "3/4/");
    // Best fractions without denominator placeholders take those of their width.
    EXPECT_EQ(f.format({T(blank), T(kBest3)}, 0.5, call).text, "1/2  ");
    // A written denominator's word is not text.
    EXPECT_EQ(f.format({T(blank), T(FMT_TOKEN_FRACTION_DENOMINATOR),
                        T(FMT_DENOMINATOR_WORD | 'x')}, 1.5, call)
                  .text,
              "180/120");
}

// A thousands token among the whole part's placeholders groups the whole number with the
// settings' separator; one elsewhere in the program groups nothing.  The engine's rules show the
// whole digits ungrouped (OtherTokensAndTheSettingsHaveNoEffect).
TEST(Fraction, SpreadsheetDisplayGroupsTheWholePartOnly) {
    Formatter f;
    FMTIntlSettings s = f.settings();
    s.thousandSep = '.';
    f.setSettings(s);
    const qvtest::Call call = spreadsheetDisplay();
    const int32_t optional = FMT_TOKEN_DIGIT_OPTIONAL, blank = FMT_TOKEN_DIGIT_SPACE,
                  zero = FMT_TOKEN_DIGIT_ZERO, thousands = FMT_TOKEN_THOUSANDS;
    const int32_t grouped = f.store.format({T(optional), T(thousands), T(optional), T(optional),
                                            T(zero), L(" "), T(blank), T(kBest1), T(blank)});
    EXPECT_EQ(f.format(grouped, 1234567.5, call).text, "1.234.567 1/2");
    EXPECT_EQ(f.format(grouped, -999.96, call).text, "-1.000    ");
    EXPECT_EQ(f.format(grouped, 0.5, call).text, "0 1/2");
    EXPECT_EQ(f.format(grouped, 1234567.5).text, "1234567 1/2");
    EXPECT_EQ(
        f.format({T(zero), L(" "), T(blank), T(kHalves), T(blank), T(thousands)}, 12345.5, call)
            .text,
        "12345 1/2");
}

// The spreadsheet's display rounds a value to its 15 significant digits alike in fractions and
// in numbers, an exact tie at the 16th digit up in both.
TEST(Fraction, SpreadsheetDisplayRoundsAsNumbersDo) {
    Formatter f;
    const qvtest::Call call = spreadsheetDisplay();
    for (const double v : {100000000000000.5, 100000000000001.5, 999999999999999.5}) {
        const std::string number = f.format({T(FMT_TOKEN_DIGIT_ZERO)}, v, call).text;
        const std::string fraction = f.format({T(kBest2)}, v, call).text;
        EXPECT_EQ(fraction.substr(0, number.size()), number) << v;
        EXPECT_EQ(fraction.find_first_not_of(' ', number.size()), std::string::npos) << v;
    }
    EXPECT_EQ(f.format({T(FMT_TOKEN_DIGIT_ZERO)}, 100000000000000.5, call).text,
              "100000000000001");
}

// One compiled record serves both rule sets: the bit changes the run, not the cached record.
TEST(Fraction, BothRuleSetsShareACachedRecord) {
    Formatter f;
    const int32_t id = f.store.format({T(FMT_TOKEN_DIGIT_OPTIONAL), L(" "),
                                         T(FMT_TOKEN_DIGIT_SPACE), T(FMT_TOKEN_DIGIT_SPACE),
                                         T(kBest2), T(FMT_TOKEN_DIGIT_SPACE),
                                         T(FMT_TOKEN_DIGIT_SPACE)});
    qvtest::Call engine, shown = spreadsheetDisplay();
    engine.cacheKey = shown.cacheKey = 0xF4AC7105;  // no other test caches under it
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(f.format(id, 0.5, shown).text, "  1/2 ");
        EXPECT_EQ(f.format(id, 0.5, engine).text, " 1/2");
        EXPECT_EQ(f.format(id, 7, shown).text, "7      ");
        EXPECT_EQ(f.format(id, 7, engine).text, "7");
    }
}

TEST(Fraction, NonFiniteValuesShowTheInvalidText) {
    Formatter f;
    for (double v : {std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
        for (int32_t code : {kBest3, kHalves, kHundredths}) {
            EXPECT_EQ(f.format({T(code)}, v).text, "Invalid value") << v << " code " << code;
            EXPECT_EQ(f.format({T(code)}, v, spreadsheetDisplay()).text, "Invalid value");
        }
}

TEST(Fraction, LongResultsStopAt255Units) {
    Formatter f;
    const double big = -std::numeric_limits<double>::max();  // "-" and 309 digits
    qvtest::Result r = f.format({T(kBest3)}, big);
    ASSERT_EQ(r.count, 255);
    EXPECT_EQ(r.text[0], '-');
    EXPECT_EQ(r.text.substr(1, 10), "1797693134");
    EXPECT_EQ(r.text.find_first_not_of("0123456789", 1), std::string::npos);
    // The double nearest 1e255 has 255 digits: the longest text without a sign.
    r = f.format({T(kHalves)}, 1e255);
    EXPECT_EQ(r.count, 255);
    EXPECT_EQ(r.text.find_first_not_of("0123456789"), std::string::npos);
    // Shown as a spreadsheet shows it: 15 significant digits, then "0"s, cut at 255 units.
    r = f.format({T(kBest3)}, big, spreadsheetDisplay());
    ASSERT_EQ(r.count, 255);
    EXPECT_EQ(r.text.substr(0, 17), "-1797693134862320");
    EXPECT_EQ(r.text.find_first_not_of("0", 16), std::string::npos);
}

}  // namespace
