// The numeric and text tokens of the token interpreter: placeholders, separators, grouping,
// rounding carries, literals, currency, booleans, capacity and the write bound.
#include <gtest/gtest.h>

#include <cmath>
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

constexpr int32_t Z = FMT_TOKEN_DIGIT_ZERO;      // 0
constexpr int32_t H = FMT_TOKEN_DIGIT_OPTIONAL;  // #
constexpr int32_t Q = FMT_TOKEN_DIGIT_SPACE;     // ?
constexpr int32_t P = FMT_TOKEN_DECIMAL_POINT;
constexpr int32_t G = FMT_TOKEN_THOUSANDS;
constexpr int32_t E = FMT_TOKEN_EXPONENT;

std::vector<Piece> tokens(std::initializer_list<int32_t> codes) {
    std::vector<Piece> pieces;
    for (int32_t c : codes) pieces.push_back(T(c));
    return pieces;
}

// #,##0.00
const std::vector<Piece> kGroupedTwoDecimals = tokens({H, G, H, H, Z, P, Z, Z});

struct Case {
    std::vector<Piece> pieces;
    double value;
    const char *text;
};

void expectCases(Formatter &f, const std::vector<Case> &cases, const Call &call = Call()) {
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        qvtest::Result r = f.format(f.store.format(c.pieces), c.value, call);
        EXPECT_EQ(r.text, c.text) << "case " << i << ", value " << c.value;
        EXPECT_EQ(r.count, int32_t(qvtest::utf16(c.text).size())) << "case " << i;
    }
}

TEST(NumericTokens, Placeholders) {
    Formatter f;
    expectCases(f, {
        {tokens({Z, P, Z, Z}), 3.14159, "3.14"},
        {tokens({Z, P, Z, Z}), -1.5, "-1.50"},
        {tokens({Z, Z, Z}), 5, "005"},
        {tokens({Q, Q, Z}), 5, "  5"},
        {tokens({H, H, Z}), 5, "5"},
        {tokens({H, P, Z, Z}), 0.5, "0.50"},  // the digit text has a "0" before the point
        // The digit text is padded with "0"s to the fraction placeholders, which show them.
        {tokens({Z, P, H, H}), 2, "2.00"},
        {tokens({Z, P, Q, Q}), 2.5, "2.50"},
        {tokens({Z}), 123456, "123456"},  // the last placeholder shows every digit left
        {tokens({Z, FMT_TOKEN_PERCENT}), 0.5, "50%"},
        {tokens({Z, P, Z, FMT_TOKEN_PERCENT}), 0.1234, "12.3%"},
        {tokens({H, G, H, H, Z}), 1234567, "1,234,567"},
        {tokens({H, G, H, H, Z}), 123, "123"},
        {tokens({H, G, H, H, Z}), -1234, "-1,234"},
        {kGroupedTwoDecimals, 1234567.891, "1,234,567.89"},
        {kGroupedTwoDecimals, 0, "0.00"},
        {tokens({Z, P, Z, E, Z, Z}), 12345, "1.2E+04"},
        {tokens({Z, P, Z, E, Z, Z, Z}), 12345, "1.2E+004"},
        {tokens({Z, P, Z, E, H}), 1.5e-7, "1.5E-07"},  // more exponent digits than placeholders
    });
}

// Each path of the rounding carry.
TEST(NumericTokens, RoundingCarries) {
    Formatter f;
    expectCases(f, {
        {tokens({Z, P, Z, Z}), 9.999, "10.00"},       // in front of the first digit
        {tokens({Z, P, Z}), -9.99, "-10.0"},          // into the sign in front
        {{L("$"), T(Z), T(P), T(Z)}, 9.99, "$10.0"},  // into a literal in front
        {tokens({Z}), 2.5, "3"},                      // at the first fraction digit
        {tokens({Z}), 2.4999, "2"},
        {tokens({Z}), 9.5, "10"},
        // Stored as 1.00499999999999989...: the noise clean-up gives 1.005 first.
        {tokens({Z, P, Z, Z}), 1.005, "1.01"},
        {tokens({Z, P, Z, Z}), 0.125, "0.13"},  // half up
        // Grouped: the carry passes the thousands separators and regroups the new lead.
        {kGroupedTwoDecimals, 999999.999, "1,000,000.00"},
        {kGroupedTwoDecimals, 999.999, "1,000.00"},
        {kGroupedTwoDecimals, 99999.999, "100,000.00"},
        {kGroupedTwoDecimals, -999.995, "-1,000.00"},
        {kGroupedTwoDecimals, 1999.995, "2,000.00"},
        // Scientific: the length stays, the separator moves and the exponent goes up.
        {tokens({Z, P, Z, Z, E, Z, Z}), 9.996, "1.00E+01"},
        {tokens({Z, P, Z, Z, E, Z, Z}), 0.9996, "1.00E+00"},
        {tokens({Z, P, Z, Z, E, Z, Z}), 9.996e-5, "1.00E-04"},
        {tokens({Z, P, Z, Z, E, Z, Z}), 9.996e-10, "1.00E-09"},
        {tokens({Z, P, Z, Z, E, Z, Z}), 9.9996e99, "1.00E+100"},  // all-nine exponent
        {tokens({Z, E, Z, Z}), 9.6, "1E+01"},
        {tokens({Z, P, E, Z, Z}), 9.6, "1.E+01"},  // rounded once, not again at the exponent
        // The exponent token's own rounding always grows the text.
        {tokens({P, E, Z, Z}), 9.6, "10.E+00"},
        {tokens({P, E, Z, Z}), 1.6, "2.E+00"},
        {tokens({Z, Z, Z, P, Z, E, Z, Z}), 99999, "100.0E+03"},
    });
}

// A carry steps over literal text inside the integer part as over the grouping's separators;
// text in front of the number still ends it, and the blank of a "?" takes the carried digit.
TEST(NumericTokens, CarryStepsOverLiteralsInTheIntegerPart) {
    Formatter f;
    const std::vector<Piece> spaced = {T(H), L(" "), T(H), T(H), T(Z)};     // # ##0
    const std::vector<Piece> fourDigits = {T(Z), L(" "), T(Z), T(Z), T(Z)};  // 0 000
    const std::vector<Piece> ssn = {T(Z), T(Z), T(Z), L("-"), T(Z), T(Z), L("-"),
                                    T(Z), T(Z), T(Z), T(Z)};                 // 000-00-0000
    expectCases(f, {
        {spaced, 999999.995, "1000 000"},
        {spaced, -999999.995, "-1000 000"},
        {fourDigits, 9999.5, "10 000"},
        {fourDigits, 999.5, "1 000"},  // on into the "0" fill in front
        {ssn, 99999999.5, "100-00-0000"},
        {ssn, 123456789.5, "123-45-6790"},
        {{T(Z), L(" x"), T(P), T(Z)}, 9.96, "10 x.0"},  // up to the decimal separator
        {{T(Z), L(" "), T(Z), T(Z), T(Z), T(P), T(Z), T(Z)}, 9999.999, "10 000.00"},
        {{L("$"), T(Z), L(" "), T(Z)}, 99.5, "$10 0"},
        {tokens({Q, Q, Z}), 9.5, " 10"},  // the blank the carry reaches shows its digit
        {tokens({Z, Q, Z}), 9.5, "010"},
        {{T(Z), T(P), T(Z), L("x"), T(Z)}, 0.996, "0.9x10"},  // the fraction is not stepped
    });
}

// A carry out of the first digit of a scientific mantissa, whatever stands in front of it: the
// mantissa keeps 1 to k integer digits for an exponent that is a multiple of k (k integer
// placeholders), so the exponent goes up by k only when the carry makes k + 1 of them.
TEST(NumericTokens, ScientificCarryRenormalises) {
    Formatter f;
    const std::vector<Piece> twoDecimals = tokens({Z, P, Z, Z, E, Z, Z});  // 0.00E+00
    const std::vector<Piece> engineering = tokens({H, H, Z, P, Z, E, Z});  // ##0.0E+0
    expectCases(f, {
        {twoDecimals, 9.9999, "1.00E+01"},
        {twoDecimals, -9.9999, "-1.00E+01"},
        {twoDecimals, -9.996e-5, "-1.00E-04"},
        {{L("x"), T(Z), T(P), T(Z), T(Z), T(E), T(Z), T(Z)}, -9.9999, "-x1.00E+01"},
        {tokens({Z, E, Z, Z}), -9.6, "-1E+01"},
        {engineering, 999.96, "1.0E+03"},
        {engineering, -999.96, "-1.0E+03"},
        {engineering, 9.995, "10.0E+00"},
        {engineering, -9.995, "-10.0E+00"},
        {engineering, 99.96, "100.0E+00"},
        {engineering, 0.00099996, "1.0E-03"},  // 999.96E-06
        {engineering, 9.9996e8, "1.0E+09"},
        {tokens({H, H, Z, E, Z}), 999.6, "1E+03"},
        // #,##0.0E+0: four integer digits, grouped; the separator goes with the carried digits.
        {tokens({H, G, H, H, Z, P, Z, E, Z}), 999.96, "1,000.0E+00"},
        {tokens({H, G, H, H, Z, P, Z, E, Z}), 9999.96, "1.0E+04"},
    });
}

// Text in front of the number ends a carry even when it is a digit, a "9" or a "." of its own:
// the carried "1" goes after it.  The scientific mantissa renormalises as behind any text.
TEST(NumericTokens, CarryStopsAtDigitsInFrontOfTheNumber) {
    Formatter f;
    expectCases(f, {
        {{L("1"), T(Z)}, 9.5, "110"},
        {{L("1"), T(Z)}, -9.6, "-110"},
        {{L("9"), T(Z)}, 9.5, "910"},
        {{L("FY20"), T(Z), T(Z)}, 99.5, "FY20100"},
        {{L("."), T(Z)}, 9.5, ".10"},
        {{L("5"), T(P), T(Z), T(Z)}, 0.996, "51.00"},  // no integer placeholder: the point starts it
        {{L("1"), T(Z), T(P), T(Z)}, 9.96, "110.0"},
        {{L("1"), T(Z), T(P), T(Z), T(Z), T(E), T(Z), T(Z)}, 999.5, "11.00E+03"},
        {{L("1"), T(Z)}, 9.4, "19"},
    });
}

// The same rule when the carry comes from the noise clean-up, before any text is written: a
// fraction of "9"s that ends the digits early carries into the mantissa, which keeps 1 to k
// integer digits.  The fixed layout simply grows.
TEST(NumericTokens, NoiseCarryRenormalisesTheMantissa) {
    Formatter f;
    const std::vector<Piece> twoDecimals = tokens({Z, P, Z, Z, E, Z, Z});  // 0.00E+00
    const std::vector<Piece> engineering = tokens({H, H, Z, P, Z, E, Z});  // ##0.0E+0
    expectCases(f, {
        {twoDecimals, 9.99999999, "1.00E+01"},
        {twoDecimals, -9.99999999, "-1.00E+01"},
        {twoDecimals, 99999.9999999, "1.00E+05"},
        {twoDecimals, 0.999999999, "1.00E+00"},
        {engineering, 9.9999999, "10.0E+00"},
        {engineering, 99.9999999, "100.0E+00"},
        {engineering, 999999.99999, "1.0E+06"},
        {engineering, 9999.9999999, "10.0E+03"},
        {tokens({H, Z, P, Z, E, Z}), 99.9999999, "1.0E+02"},  // #0.0E+0
        {tokens({Z, P, Z, Z}), 99.9999999, "100.00"},
    });
}

// Carries that meet grouping outside the integer part.  Grouping counts from the first digit it
// saw to the end of the integer part, so a carry that stops at literal text among the fraction
// digits makes a "1000" there that is not grouped; the thousands separator is stepped over only
// where grouping put it, so a literal of the same unit in the fraction ends the carry too, and
// only the separators that grouping wrote change with the setting.  A carry in front of the
// grouped digits regroups them.
TEST(NumericTokens, CarriesOutsideTheGroupedIntegerPart) {
    struct Carry {
        std::vector<Piece> pieces;
        double value;
        const char *withComma;  // thousands separator ","
        const char *withBlank;  // thousands separator " "
    };
    const std::vector<Carry> cases = {
        // , . # "  " ? 0 0 " " "ab"
        {{T(G), T(P), T(H), L("  "), T(Q), T(Z), T(Z), L(" "), L("ab")}, 99.99999,
         "99.9  1000 ab", "99.9  1000 ab"},
        // # 0 , 0 # . # "x" ? # 0, and with "," for "x"
        {{T(H), T(Z), T(G), T(Z), T(H), T(P), T(H), L("x"), T(Q), T(H), T(Z)}, -129.99999,
         "-129.9x1000", "-129.9x1000"},
        {{T(H), T(Z), T(G), T(Z), T(H), T(P), T(H), L(","), T(Q), T(H), T(Z)}, -129.99999,
         "-129.9,1000", "-129.9,1000"},
        // , . # 0 "-" 0 # 0 E # ? 0
        {{T(G), T(P), T(H), T(Z), L("-"), T(Z), T(H), T(Z), T(E), T(H), T(Q), T(Z)}, 107.9999,
         "1.07-1000E+02", "1.07-1000E+02"},
        {tokens({G, P, Z, Z}), 999999.999, "1,000,000.00", "1 000 000.00"},
        {tokens({G, P, Z, Z}), 99999.999, "100,000.00", "100 000.00"},
    };
    Formatter f;
    FMTIntlSettings comma = f.settings();
    comma.decimalSep = '.';
    comma.thousandSep = ',';
    FMTIntlSettings blank = comma;
    blank.thousandSep = ' ';
    for (size_t i = 0; i < cases.size(); ++i) {
        const Carry &c = cases[i];
        const int32_t id = f.store.format(c.pieces);
        f.setSettings(comma);
        EXPECT_EQ(f.format(id, c.value).text, c.withComma) << "case " << i;
        f.setSettings(blank);
        EXPECT_EQ(f.format(id, c.value).text, c.withBlank) << "case " << i;
    }
}

TEST(NumericTokens, LiteralsAndTexts) {
    Formatter f;
    FMTIntlSettings s = f.settings();
    std::memcpy(s.currency, "ABCDEFGH", 8);  // all eight bytes, no terminator
    std::vector<Case> cases = {
        {{L("("), T(Z), L(")")}, 12, "(12)"},
        {{L("("), T(Z), L(")")}, -12, "-(12)"},
        {{T(Z), L("-"), T(Z), T(Z)}, 12345, "123-45"},  // surplus digits before the literal
        {{T(Z), L("-"), T(Z), T(Z)}, 5, "0-05"},
        {{L("x"), T(Z)}, 42, "x42"},
        {{T(FMT_TOKEN_QUOTED_CHAR), L("q"), T(Z)}, 7, "q7"},
        {{T(FMT_TOKEN_REPEAT_CHAR), L("*"), T(Z)}, 2.5, "***3"},
        {{T(FMT_TOKEN_REPEAT_CHAR), L("*"), T(Z)}, -1, "-1"},
        {{T(FMT_TOKEN_REPEAT_CHAR)}, 3, ""},  // no character word after it
        {{T(FMT_TOKEN_CURRENCY), T(Z), T(P), T(Z), T(Z)}, 1.5, "ABCDEFGH1.50"},
        {tokens({FMT_TOKEN_NUMBER_TEXT}), -2.5, "-2.5"},
        {tokens({FMT_TOKEN_MASK_DIGITS, FMT_TOKEN_NUMBER_TEXT}), 12.5, "**.*"},
        {tokens({FMT_TOKEN_BOOLEAN}), 0, "FALSE"},
        {tokens({FMT_TOKEN_BOOLEAN}), 1, "TRUE"},
        {tokens({FMT_TOKEN_GENERAL + 1, Z}), 3, "3"},  // unknown codes are passed over
    };
    f.setSettings(s);
    expectCases(f, cases);
}

TEST(NumericTokens, OtherSettings) {
    Formatter f;
    FMTIntlSettings de;
    ASSERT_EQ(QVDALocaleSettings("de-DE", &de), 0);
    f.setSettings(de);
    expectCases(f, {
        {kGroupedTwoDecimals, 1234567.891, "1.234.567,89"},
        {kGroupedTwoDecimals, 999999.999, "1.000.000,00"},
        {tokens({Z, P, Z, Z, E, Z, Z}), 9.996, "1,00E+01"},
    });

    FMTIntlSettings zero;
    std::memset(&zero, 0, sizeof zero);
    f.setSettings(zero);
    qvtest::Result r = f.format(f.store.format(kGroupedTwoDecimals), 1234.5);
    EXPECT_EQ(r.units, (std::vector<uint16_t>{'1', 0, '2', '3', '4', 0, '5', '0'}));
}

TEST(NumericTokens, CapacitySmallerThanTheText) {
    Formatter f;
    Call call;
    call.capacity = 4;
    expectCases(f, {
        {tokens({Z, P, Z, Z}), 12345.678, "123."},
        {tokens({Z, P, Z, Z}), 1.5, "1.50"},
        {{T(FMT_TOKEN_REPEAT_CHAR), L("*"), T(Z)}, 100, "****"},
        {tokens({FMT_TOKEN_NUMBER_TEXT}), 123456, "1234"},
    }, call);
    call.capacity = 1;
    expectCases(f, {{tokens({Z, P, Z, Z}), 98.5, "9"}}, call);
}

// Huge values: every output stays within max(capacity, 256) + 31 units, and the visible text is
// cut to 255 units.
class WriteBound : public ::testing::Test {
protected:
    Formatter f;
    static constexpr uint16_t kGuard = 0xAAAA;

    // Formats into a guarded buffer; fails when a unit at or past the bound was touched.
    std::string formatGuarded(const std::vector<Piece> &pieces, double value, uint32_t capacity,
                              int32_t *count) {
        const size_t bound = (capacity > 256 ? capacity : 256) + 31;
        std::vector<uint16_t> out(bound + 600, kGuard);
        int32_t attribute = 0, color = 0;
        *count = FMTFormatNumber(f.context(), 0, out.data(), capacity,
                                 f.store.format(pieces), value, 0, 0, 0, &attribute, &color,
                                 0, nullptr, 0, 0);
        for (size_t i = bound; i < out.size(); ++i)
            if (out[i] != kGuard) {
                ADD_FAILURE() << "unit " << i << " written, bound " << bound;
                break;
            }
        return qvtest::utf8(out.data(), size_t(*count > 0 ? *count : 0));
    }
};

std::string grouped(const std::string &digits) {
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

TEST_F(WriteBound, GroupingOfHugeValues) {
    // 1E+250 is the 251-digit integer 10000000000000000304...; grouped it needs 334 units.
    char exact[400];
    std::snprintf(exact, sizeof exact, "%.0f", 1e250);
    const std::string expected = grouped(exact).substr(0, 255);
    for (uint32_t capacity : {256u, 300u}) {
        int32_t count = 0;
        std::string text = formatGuarded(tokens({H, G, H, H, Z}), 1e250, capacity, &count);
        EXPECT_EQ(count, 255) << capacity;
        EXPECT_EQ(text, expected) << capacity;
    }
    // A capacity of 100 stops the digits at 99; grouped they take 131 units.
    int32_t count = 0;
    std::string text = formatGuarded(tokens({H, G, H, H, Z}), 1e250, 100, &count);
    EXPECT_EQ(text, grouped(std::string(exact).substr(0, 99)));
    formatGuarded(kGroupedTwoDecimals, -1.7976931348623157e308, 256, &count);
    EXPECT_EQ(count, 255);
}

TEST_F(WriteBound, SurplusDigitsBeforeALiteral) {
    // 200 literal units, then 0"x"0: the literal after the first digit takes 254 surplus
    // digits of 1E+300, far past the bound.
    std::vector<Piece> pieces = {L(std::string(200, 'a')), T(Z), L("x"), T(Z)};
    int32_t count = 0;
    std::string text = formatGuarded(pieces, 1e300, 256, &count);
    char exact[400];
    std::snprintf(exact, sizeof exact, "%.0f", 1e300);
    EXPECT_EQ(count, 255);
    EXPECT_EQ(text, std::string(200, 'a') + std::string(exact).substr(0, 55));
}

// Values beyond 255 integer digits in fixed layout keep 256 of them; the visible 255 units are
// the value's own digits.
TEST_F(WriteBound, MoreIntegerDigitsThanTheDigitText) {
    int32_t count = 0;
    std::string text = formatGuarded(tokens({Z, P, Z, Z}), 1e300, 256, &count);
    char exact[400];
    std::snprintf(exact, sizeof exact, "%.0f", 1e300);
    EXPECT_EQ(count, 255);
    // The digit generator rounds to 255 digits; the first 254 are the value's own.
    EXPECT_EQ(text.substr(0, 254), std::string(exact).substr(0, 254));
    std::vector<Piece> many;
    for (int i = 0; i < 250; ++i) many.push_back(T(Z));
    many.push_back(T(P));
    many.push_back(T(Z));
    text = formatGuarded(many, 1e-300, 256, &count);
    EXPECT_EQ(count, 252);
    EXPECT_EQ(text, std::string(250, '0') + ".0");
}

}  // namespace
