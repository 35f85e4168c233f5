// Digit generation and the General format: layout, noise clean-up, exponent text and the
// General text, seen through FMTFormatNumber.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using qvtest::Call;
using qvtest::Formatter;
using qvtest::L;
using qvtest::Piece;
using qvtest::T;

struct ValueCase {
    double value;
    const char *text;
};

// The General format (no stored format): the examples that pin each rule.
TEST(General, ShowsTheCleanedDigits) {
    const ValueCase cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.5, "1.5"},
        {-1.5, "-1.5"},
        {123456.789, "123456.789"},
        // Noise: 0.1000000000000000055... loses its zeros; 2/3 has no run and is rounded to 5.
        {0.1, "0.1"},
        {2.0 / 3.0, "0.66667"},
        {0.000123456789, "0.00012"},
        // A run of zeros from the second fraction digit is noise, a genuine one too.
        {1.000001, "1.0"},
        // Runs of nines round the digit before them; from the second fraction digit on they
        // carry into the integer part.
        {0.12399997, "0.124"},
        {3.999991234, "4"},
        {9.99999, "10"},
        {99.999999, "100"},
        // Stored as 99.9999899999999968...: three nines, then the run that rounds the "8".
        {99.99999, "99.99999"},
        // The layout switches at decimal positions beyond 19 either way.
        {1e18, "1000000000000000000"},
        {1e19, "1.0E+19"},
        {1e-21, "1E-21"},  // 9.99999...E-22: the carry raises the exponent
        {-2.5e30, "-2.5E+30"},
        // Scientific fractions longer than five digits keep two, rounded half up.
        {1.2345e25, "1.2345E+25"},
        {1.234567e25, "1.23E+25"},
        {9.996123e25, "10E+25"},
        {1.7976931348623157e308, "1.80E+308"},
        {4.9406564584124654e-324, "4.94E-324"},
    };
    Formatter f;
    for (const ValueCase &c : cases) {
        qvtest::Result r = f.format(-1, c.value);
        EXPECT_EQ(r.text, c.text) << "value " << c.value;
        EXPECT_EQ(r.count, int32_t(std::strlen(c.text))) << "value " << c.value;
    }
}

// Digits far beyond the 17th decide where the noise ends: the exact expansion of the double is
// shown up to its first run, not a 17-digit approximation padded with zeros.
TEST(General, ExactDigitsDecideTheNoiseCut) {
    Formatter f;
    std::vector<Piece> pieces = {T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DECIMAL_POINT)};
    for (int i = 0; i < 30; ++i) pieces.push_back(T(FMT_TOKEN_DIGIT_OPTIONAL));
    int32_t id = f.store.format(pieces);
    const ValueCase cases[] = {
        // 0.66666666666666662965923251249478198587894439697265625: no run at all.
        {2.0 / 3.0, "0.666666666666666629659232512495"},
        // 0.1000000000000000055511151231257827...: cut at the zeros after the "1".
        {0.1, "0.1"},
        // 1234567.89100000006146728992462158203125: cut at the zeros after "891".
        {1234567.891, "1234567.891"},
        // 3.14158999999999988261834005243144929...: the nines round the "8".
        {3.14159, "3.14159"},
        // 0.333333333333333314829616256247390992939472198486328125: exact to the last digit.
        {1.0 / 3.0, "0.333333333333333314829616256247"},
    };
    for (const ValueCase &c : cases) EXPECT_EQ(f.format(id, c.value).text, c.text) << c.value;
}

// The number-text token shows the digit text itself (point ".", sign in front).
TEST(DigitText, FixedLayoutAndPercent) {
    Formatter f;
    int32_t text = f.store.format({T(FMT_TOKEN_NUMBER_TEXT)});
    int32_t percent = f.store.format({T(FMT_TOKEN_NUMBER_TEXT), T(FMT_TOKEN_PERCENT)});
    int32_t padded = f.store.format({T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DECIMAL_POINT),
                                     T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DIGIT_ZERO)});
    int32_t whole = f.store.format({T(FMT_TOKEN_DIGIT_ZERO)});
    EXPECT_EQ(f.format(text, -3.0).text, "-3");
    EXPECT_EQ(f.format(text, 0.00001).text, "0.00001");
    EXPECT_EQ(f.format(text, 1.25).text, "1.25");
    EXPECT_EQ(f.format(percent, 0.5).text, "50%");
    EXPECT_EQ(f.format(percent, 0.0).text, "0%");
    EXPECT_EQ(f.format(percent, 0.0123).text, "1.23%");
    EXPECT_EQ(f.format(padded, 1.5).text, "1.50");
    EXPECT_EQ(f.format(whole, 2.0).text, "2");
}

TEST(DigitText, ExponentDigits) {
    Formatter f;
    // 0.0E+00 and 0.0E+0
    int32_t two = f.store.format({T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DECIMAL_POINT),
                                  T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_EXPONENT),
                                  T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DIGIT_ZERO)});
    int32_t one = f.store.format({T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DECIMAL_POINT),
                                  T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_EXPONENT),
                                  T(FMT_TOKEN_DIGIT_ZERO)});
    Call single;
    single.numberOptions = FMT_NUMBER_ONE_EXPONENT_DIGIT;
    EXPECT_EQ(f.format(two, 0.0).text, "0.0E+00");
    EXPECT_EQ(f.format(two, 0.0, single).text, "0.0E+00");  // two placeholders ask for two
    EXPECT_EQ(f.format(one, 0.0, single).text, "0.0E+0");
    EXPECT_EQ(f.format(one, 0.0).text, "0.0E+00");
    EXPECT_EQ(f.format(one, 5e-7, single).text, "5.0E-7");
    EXPECT_EQ(f.format(two, 1.5e123).text, "1.5E+123");
    EXPECT_EQ(f.format(two, -2.5e-200).text, "-2.5E-200");
    // Without tokens the format is General and the option bit is cleared.
    EXPECT_EQ(f.format(f.store.format({}), 2e25, single).text, "2.0E+25");
}

// Integer placeholders in front of the exponent group it: the exponent becomes a multiple of
// their count.
TEST(DigitText, ScientificGroupsByIntegerPlaceholders) {
    Formatter f;
    // ##0.0##E+00
    int32_t id = f.store.format({T(FMT_TOKEN_DIGIT_OPTIONAL), T(FMT_TOKEN_DIGIT_OPTIONAL),
                                 T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DECIMAL_POINT),
                                 T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DIGIT_OPTIONAL),
                                 T(FMT_TOKEN_DIGIT_OPTIONAL), T(FMT_TOKEN_EXPONENT),
                                 T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DIGIT_ZERO)});
    const ValueCase cases[] = {
        {12345.0, "12.345E+03"}, {0.00123, "1.23E-03"}, {0.0123, "12.3E-03"},
        {123.0, "123.0E+00"},    {0.0, "0.0E+00"},      {1e-300, "1.0E-300"},
    };
    for (const ValueCase &c : cases) EXPECT_EQ(f.format(id, c.value).text, c.text) << c.value;
}

// With other tokens the General text stands where the General token is.
TEST(General, WithOtherTokens) {
    Formatter f;
    int32_t id = f.store.format({L("x"), T(FMT_TOKEN_GENERAL), L("y")});
    EXPECT_EQ(f.format(id, 1.5).text, "x1.5y");
    EXPECT_EQ(f.format(id, -2.0 / 3.0).text, "x-0.66667y");
    EXPECT_EQ(f.format(id, 1e20).text, "x1.0E+20y");
    int32_t twice = f.store.format({T(FMT_TOKEN_GENERAL), L(" "), T(FMT_TOKEN_GENERAL)});
    EXPECT_EQ(f.format(twice, 0.25).text, "0.25 0.25");
}

TEST(General, OtherSettings) {
    Formatter f;
    FMTIntlSettings de;
    ASSERT_EQ(QVDALocaleSettings("de-DE", &de), 0);
    f.setSettings(de);
    EXPECT_EQ(f.format(-1, -1234.5).text, "-1234,5");
    EXPECT_EQ(f.format(-1, 2.0 / 3.0).text, "0,66667");
    EXPECT_EQ(f.format(-1, 1.234567e25).text, "1,23E+25");

    // A failed fetch leaves zeros: the separator is a 0 unit.
    FMTIntlSettings zero;
    std::memset(&zero, 0, sizeof zero);
    f.setSettings(zero);
    qvtest::Result r = f.format(-1, 1.5);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.units, (std::vector<uint16_t>{'1', 0, '5'}));
}

// The General text stops at the capacity and is returned as it stands.
TEST(General, CapacityCutsTheText) {
    Formatter f;
    Call small;
    small.capacity = 3;
    qvtest::Result r = f.format(-1, -1234.5, small);
    EXPECT_EQ(r.text, "-12");
    EXPECT_EQ(r.count, 3);
    small.capacity = 0;
    EXPECT_EQ(f.format(-1, 7.0, small).count, 0);
}

// Without a context the option handle serves the settings and the caller's digit buffer holds
// the digit text.
TEST(General, WithoutContext) {
    Formatter f;
    FMTIntlSettings de;
    ASSERT_EQ(QVDALocaleSettings("de-DE", &de), 0);
    FMTHandle options = QVDACreate();
    QVDASetOption(options, FMT_OPTION_INTL, &de, sizeof de);
    uint16_t out[300], digits[263];
    int32_t attribute = 0, color = 0;
    int32_t n = FMTFormatNumber(nullptr, f.store.handle(), out, 256, -1, 2.5, 0, 0, 0, &attribute,
                                &color, 0, digits, 0, options);
    EXPECT_EQ(qvtest::utf8(out, size_t(n)), "2,5");
    QVDADestroy(options);
}

// A text that fits the capacity is written without a test of the bound at each unit, one that
// may not fit unit by unit up to the capacity: at every capacity the text is the whole text cut
// there, with the terminator after it and nothing written beyond, under both rule sets.  Random
// amounts of up to 16 digits and 0 to 5 decimals, and random values of 1 to 17 digits from
// 1E-30 to 1E+30, under a point and a comma separator, give texts of every length and form.
TEST(General, EveryCapacityCutsTheSameText) {
    Formatter f;
    FMTIntlSettings de;
    ASSERT_EQ(QVDALocaleSettings("de-DE", &de), 0);
    const FMTIntlSettings us = f.settings();
    constexpr uint16_t kGuard = 0xAAAA;
    std::mt19937_64 rng(2026);
    for (int i = 0; i < 800; ++i) {
        f.setSettings(i % 2 ? de : us);
        char decimal[64];
        if (i % 4 < 2) {
            std::snprintf(decimal, sizeof decimal, "%.*f", int(rng() % 6),
                          (rng() % 2 ? -1.0 : 1.0) * double(rng() % 10000000000000000ull) /
                              double(uint64_t(1) << (rng() % 54)));
        } else {
            std::snprintf(decimal, sizeof decimal, "%.*fe%d", int(rng() % 17),
                          double(rng() % 9 + 1) + double(rng() % 1000) / 1000.0,
                          int(rng() % 61) - 30);
        }
        const double value = std::strtod(decimal, nullptr);
        Call call;
        call.numberOptions = i % 8 < 4 ? 0 : FMT_NUMBER_SPREADSHEET_DISPLAY;
        const std::vector<uint16_t> whole = f.format(-1, value, call).units;
        std::vector<uint32_t> capacities = {256};  // and every one around the text's length
        for (uint32_t c = 0; c <= whole.size() + 1; ++c) capacities.push_back(c);
        for (uint32_t capacity : capacities) {
            std::vector<uint16_t> out(256 + 16, kGuard);
            int32_t attribute = 0, color = 0;
            const int32_t n =
                FMTFormatNumber(f.context(), 0, out.data(), capacity, -1, value, 0, 0,
                                call.numberOptions, &attribute, &color, 0, nullptr, 0, 0);
            const size_t shown = capacity < whole.size() ? capacity : whole.size();
            const std::string where = std::string(decimal) + " at " + std::to_string(capacity) +
                                      (call.numberOptions ? " (spreadsheet)" : "");
            ASSERT_EQ(size_t(n), shown) << where;
            EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + long(shown), out.begin()))
                << where;
            EXPECT_EQ(out[shown], 0) << where;
            for (size_t k = shown + 1; k < out.size(); ++k)
                ASSERT_EQ(out[k], kGuard) << where << ", unit " << k;
        }
    }
}

// Values whose General texts take every route: carries through the point and out of the first
// digit, zero of both signs, the ends of the fixed and the scientific forms, denormals, decimal
// amounts and any bit pattern.
std::vector<double> generalValues() {
    std::vector<double> v = {
        0.0,        -0.0,         9.995,         99.995,        0.995,
        999999.995, 9.9999995,    0.99999999999, 99999999999.5, 9999999999.6,
        0.999999,   9.999996e-20, 5e-10,         1e-10,         1.7976931348623157e308,
        1e100,      1e-300,       5e-324,        1e-310,        2.2250738585072014e-308,
        0.1 + 0.2,  2.0 / 3.0,    123456.7890123};
    for (double p = 1e15; p <= 1e22; p *= 10) {
        v.push_back(p);
        v.push_back(std::nextafter(p, 0.0));
        v.push_back(std::nextafter(p, 1e300));
    }
    for (int e = -20; e <= 20; ++e) {
        const double p = std::pow(10.0, e);
        v.push_back(p);
        v.push_back(p * (1 - 5e-16));  // "9"s that round up into the next power
        v.push_back(p * 9.99999);
    }
    std::mt19937_64 rng(2028);
    for (int i = 0; i < 4000; ++i) {
        char decimal[64];
        std::snprintf(decimal, sizeof decimal, "%.*f", int(rng() % 10),
                      double(rng() % 100000000000000ull) / std::pow(10.0, double(rng() % 20)));
        v.push_back(std::strtod(decimal, nullptr));
        uint64_t bits = rng() & 0x7FEFFFFFFFFFFFFFull;
        double x;
        std::memcpy(&x, &bits, sizeof x);
        v.push_back(x);
    }
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) v.push_back(-v[i]);
    return v;
}

// A capacity the text just fits takes the writer that tests the bound at each unit, an ample
// one the writers that make the text at once: both give one text, and one unit less cuts it,
// under both rule sets and with a point and a comma separator.
TEST(General, AmpleAndTightCapacitiesGiveOneText) {
    Formatter f;
    FMTIntlSettings de;
    ASSERT_EQ(QVDALocaleSettings("de-DE", &de), 0);
    const FMTIntlSettings us = f.settings();
    for (int variant = 0; variant < 4; ++variant) {
        f.setSettings(variant % 2 ? de : us);
        Call call;
        call.numberOptions = variant < 2 ? 0 : FMT_NUMBER_SPREADSHEET_DISPLAY;
        for (double value : generalValues()) {
            const std::vector<uint16_t> whole = f.format(-1, value, call).units;
            char where[64];
            std::snprintf(where, sizeof where, "%.17g (variant %d)", value, variant);
            Call tight = call;
            tight.capacity = uint32_t(whole.size());
            ASSERT_EQ(f.format(-1, value, tight).units, whole) << where;
            tight.capacity = uint32_t(whole.size() - 1);
            ASSERT_EQ(f.format(-1, value, tight).units,
                      std::vector<uint16_t>(whole.begin(), whole.end() - 1))
                << where;
        }
    }
}

// General alone is written straight from the generated digits where it can be; General with
// another token lays the digit text out first and copies the General text from there.  Both
// give one text, under both rule sets and with a point and a comma separator.
TEST(General, AloneAndAmongTokensGiveOneText) {
    Formatter f;
    FMTIntlSettings de;
    ASSERT_EQ(QVDALocaleSettings("de-DE", &de), 0);
    const FMTIntlSettings us = f.settings();
    const int32_t alone = f.store.format({T(FMT_TOKEN_GENERAL)});
    const int32_t marked = f.store.format({T(FMT_TOKEN_GENERAL), L("|")});
    for (int variant = 0; variant < 4; ++variant) {
        f.setSettings(variant % 2 ? de : us);
        Call call;
        call.numberOptions = variant < 2 ? 0 : FMT_NUMBER_SPREADSHEET_DISPLAY;
        for (double value : generalValues()) {
            char where[64];
            std::snprintf(where, sizeof where, "%.17g (variant %d)", value, variant);
            const std::string text = f.format(alone, value, call).text;
            ASSERT_EQ(f.format(-1, value, call).text, text) << where;
            ASSERT_EQ(f.format(marked, value, call).text, text + "|") << where;
        }
    }
}

}  // namespace
