// FMTFormatNumber35: numbers, currency, percent, scientific, grouping, parentheses, colour mark,
// booleans, the date and time types, the exported globals, and hostile display items and
// settings, through the shared library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

constexpr uint16_t kGuardUnit = 0xBEEF;
constexpr uint8_t kGuardByte = 0xA5;
constexpr int kOutputUnits = 256;
constexpr int kScratchBytes = 512;
constexpr int kGuard = 64;

int32_t displayWord(uint32_t type, uint32_t decimals) { return int32_t((type << 16) | decimals); }

struct Shown {
    std::string text;
    int32_t count;
    int32_t color;
};

// A store for display items, an option handle with the en-US settings, and guarded buffers:
// every call checks that nothing was written past the output's 256 units or the 512 scratch bytes.
class Number35 : public ::testing::Test {
protected:
    Number35() : options_(QVDACreate()) {}
    ~Number35() override { QVDADestroy(options_); }

    void setSettings(const FMTIntlSettings &s) {
        ASSERT_EQ(QVDASetOption(options_, FMT_OPTION_INTL, &s, sizeof s), 0);
    }
    FMTIntlSettings enUS() const {
        FMTIntlSettings s;
        QVDALocaleSettings("en-US", &s);
        return s;
    }

    Shown show(uint32_t type, uint32_t decimals, uint32_t flags, double value,
               FMTHandle optionHandle, uint32_t dayOffset = 0, int32_t dateOptions = 0) {
        int32_t item = store.item(0, displayWord(type, decimals), int32_t(flags));
        std::vector<uint16_t> out(kOutputUnits + kGuard, kGuardUnit);
        std::vector<uint8_t> scratch(kScratchBytes + kGuard, kGuardByte);
        int32_t color = -7;
        int32_t n = FMTFormatNumber35(nullptr, store.handle(), out.data(), 0, item, value, 0,
                                      dayOffset, dateOptions, 0, &color, scratch.data(),
                                      optionHandle);
        checkGuards(out, scratch);
        return finish(out, n, color);
    }
    Shown show(uint32_t type, uint32_t decimals, uint32_t flags, double value) {
        return show(type, decimals, flags, value, options_);
    }

    static void checkGuards(const std::vector<uint16_t> &out, const std::vector<uint8_t> &scratch) {
        for (int i = kOutputUnits; i < kOutputUnits + kGuard; ++i)
            ASSERT_EQ(out[size_t(i)], kGuardUnit) << "output written at unit " << i;
        for (int i = kScratchBytes; i < kScratchBytes + kGuard; ++i)
            ASSERT_EQ(scratch[size_t(i)], kGuardByte) << "scratch written at byte " << i;
    }
    static Shown finish(const std::vector<uint16_t> &out, int32_t n, int32_t color) {
        size_t length = 0;
        while (length < kOutputUnits && out[length]) ++length;
        EXPECT_LT(length, size_t(kOutputUnits)) << "output not terminated";
        EXPECT_EQ(size_t(n), length) << "count disagrees with the terminated text";
        return Shown{qvtest::utf8(out.data(), length), n, color};
    }

    qvtest::Store store;
    FMTHandle options_;
};

struct Case {
    uint32_t type;
    uint32_t decimals;
    uint32_t flags;
    double value;
    const char *expected;
};

// Named fields instead of the raw bytes gtest would print, padding included.
void PrintTo(const Case &c, std::ostream *os) {
    *os << "type " << c.type << " decimals " << c.decimals << " flags 0x" << std::hex << c.flags
        << std::dec << " value " << c.value;
}

class Number35Cases : public Number35, public ::testing::WithParamInterface<Case> {};

TEST_P(Number35Cases, ShowsTheText) {
    const Case &c = GetParam();
    Shown s = show(c.type, c.decimals, c.flags, c.value);
    EXPECT_EQ(s.text, c.expected) << "type " << c.type << " decimals " << c.decimals
                                  << " flags " << c.flags << " value " << c.value;
}

constexpr uint32_t G = FMT_DISPLAY_GENERAL, CUR = FMT_DISPLAY_CURRENCY,
                   PCT = FMT_DISPLAY_PERCENT, SCI = FMT_DISPLAY_SCIENTIFIC,
                   FIX = FMT_DISPLAY_FIXED;
constexpr uint32_t PAREN = FMT_DISPLAY_PARENS, GROUP = FMT_DISPLAY_GROUPING;

INSTANTIATE_TEST_SUITE_P(
    General, Number35Cases,
    ::testing::Values(Case{G, 0, 0, 1234.5, "1234.5"}, Case{G, 0, 0, 0.5, "0.5"},
                      Case{G, 0, 0, 100.0, "100"}, Case{G, 0, 0, 0.0, "0"},
                      Case{G, 0, 0, -2.25, "-2.25"},
                      Case{G, 0, 0, 12345678901.0, "1.23E+10"},
                      Case{G, 0, 0, 0.0000012, "1.20E-06"},
                      Case{G, 0, 0, 0.000012, "0.000012"},
                      Case{G, 0, 0, 0.0001234, "0.0001234"},
                      Case{G, 0, 0, 1234567.891, "1234567.89"},
                      Case{G, 0, 0, 123456789.0, "123456789"},
                      Case{G, 0, 0, 1234567890.0, "1.23E+09"},
                      Case{G, 0, 0, 1.0 / 3.0, "0.33333333"},
                      Case{G, 0, 0, 2.0 / 3.0, "0.66666667"},
                      Case{G, 0, 0, 9.999996, "10"},
                      Case{G, 0, PAREN, -0.5, "(0.5)"},
                      Case{G, 0, GROUP, 1234567.0, "1,234,567"}));

INSTANTIATE_TEST_SUITE_P(
    Fixed, Number35Cases,
    ::testing::Values(Case{FIX, 2, 0, 0.0996, "0.10"}, Case{FIX, 0, 0, 0.7, "1"},
                      Case{FIX, 0, 0, 0.3, "0"}, Case{FIX, 2, 0, 0.996, "1.00"},
                      Case{FIX, 1, 0, 0.05, "0.1"}, Case{FIX, 1, 0, 0.07, "0.1"},
                      Case{FIX, 1, 0, 0.007, "0.0"}, Case{FIX, 3, 0, 0.0004, "0.000"},
                      Case{FIX, 0, 0, 2.5, "3"}, Case{FIX, 2, 0, 12.345, "12.35"},
                      Case{FIX, 0, 0, 999.5, "1000"}, Case{FIX, 2, 0, -0.001, "-0.00"},
                      Case{FIX, 2, GROUP, 1234567.891, "1,234,567.89"},
                      Case{FIX, 0, GROUP, 999999.5, "1,000,000"},
                      Case{FIX, 0, GROUP, 123.0, "123"}, Case{FIX, 2, GROUP, 0.5, "0.50"},
                      Case{FIX, 1, GROUP | PAREN, -1234.56, "(1,234.6)"}));

INSTANTIATE_TEST_SUITE_P(
    CurrencyPercentScientific, Number35Cases,
    ::testing::Values(Case{CUR, 2, PAREN, -5.5, "($5.50)"}, Case{CUR, 2, 0, -5.5, "-$5.50"},
                      Case{CUR, 0, GROUP, 1234567.0, "$1,234,567"},
                      Case{CUR, 2, FMT_DISPLAY_PARENS_MARK, -0.25, "($0.25)"},
                      Case{PCT, 1, 0, 0.123, "12.3%"}, Case{PCT, 0, PAREN, -0.5, "(50%)"},
                      Case{PCT, 2, 0, 0.00005, "0.01%"},
                      Case{SCI, 2, 0, 9.996, "1.00E+01"}, Case{SCI, 0, 0, 12345.0, "1E+04"},
                      Case{SCI, 2, 0, 0.00123, "1.23E-03"}, Case{SCI, 3, 0, 1.0, "1.000E+00"},
                      Case{SCI, 2, 0, 0.5, "5.00E-01"}, Case{SCI, 2, 0, 1.5e-100, "1.50E-100"},
                      Case{SCI, 1, PAREN, -25.0, "(2.5E+01)"},
                      Case{SCI, 2, GROUP, 123456.0, "1.23E+05"}));

// The selector scales the value before it is laid out; percent multiplies the factor by 100.
INSTANTIATE_TEST_SUITE_P(
    Scale, Number35Cases,
    ::testing::Values(Case{FIX, 2, 0x10, 1234.0, "12.34"}, Case{FIX, 0, 0x20, 2.0, "10000"},
                      Case{FIX, 0, 0x30, 3.0, "1500"}, Case{FIX, 2, 0x40, 3.0, "0.15"},
                      Case{FIX, 3, 0x50, 3.0, "0.015"}, Case{FIX, 4, 0x60, 3.0, "0.0015"},
                      Case{FIX, 5, 0x70, 3.0, "0.00015"}, Case{FIX, 4, 0x80, 1.0, "0.0625"},
                      Case{FIX, 6, 0x90, 1.0, "0.015625"}, Case{FIX, 4, 0xA0, 3.0, "0.0003"},
                      Case{FIX, 0, 0xB0, 120000.0, "2"}, Case{FIX, 0, 0xC0, 1200.0, "2"},
                      Case{FIX, 0, 0xD0, 1728000000000.0, "2"}, Case{FIX, 0, 0xE0, 7.0, "7"},
                      Case{FIX, 0, 0xF0, 7.0, "7"}, Case{PCT, 0, 0x10, 50.0, "50%"}));

// The factors are the doubles nearest to the decimals, seen through the digits they produce.
TEST_F(Number35, ScaleFactorsAreTheNearestDoubles) {
    EXPECT_EQ(show(SCI, 19, 0x10, 1.0).text, "1.0000000000000000208E-02");  // 0x3F847AE147AE147B
    EXPECT_EQ(show(SCI, 19, 0xD0, 1.0).text, "1.1574074074074073598E-12");  // 0x3D745C7FE3BC40B0
}

TEST_F(Number35, CurrencyPlacementAndSeparatorsComeFromTheSettings) {
    FMTIntlSettings de;
    QVDALocaleSettings("de-DE", &de);
    std::strcpy(de.currency, "EUR");
    setSettings(de);
    EXPECT_EQ(show(CUR, 2, GROUP, 1234.5).text, "1.234,50 EUR");
    EXPECT_EQ(show(CUR, 2, PAREN, -1.5).text, "(1,50) EUR");

    FMTIntlSettings before = enUS();
    before.currencyPlacement = FMT_CURRENCY_BEFORE | FMT_CURRENCY_BLANK;
    setSettings(before);
    EXPECT_EQ(show(CUR, 2, 0, -3.0).text, "-$ 3.00");
    // Only currency shows the currency text.
    EXPECT_EQ(show(FIX, 2, 0, 3.0).text, "3.00");
}

TEST_F(Number35, NegativeMarkGoesThroughColorOut) {
    EXPECT_EQ(show(FIX, 0, FMT_DISPLAY_MARK, -1.0).color, FMT_NEGATIVE_MARK);
    EXPECT_EQ(show(FIX, 0, FMT_DISPLAY_MARK, -1.0).text, "-1");
    EXPECT_EQ(show(FIX, 0, FMT_DISPLAY_PARENS_MARK, -1.0).color, FMT_NEGATIVE_MARK);
    EXPECT_EQ(show(FIX, 0, FMT_DISPLAY_MARK, 1.0).color, -7);
    EXPECT_EQ(show(FIX, 0, PAREN, -1.0).color, -7);
    // A null colorOut is allowed.
    int32_t item = store.item(0, displayWord(FIX, 0), FMT_DISPLAY_MARK);
    uint16_t out[kOutputUnits];
    uint8_t scratch[kScratchBytes];
    EXPECT_EQ(FMTFormatNumber35(nullptr, store.handle(), out, 0, item, -1.0, 0, 0, 0, 0, nullptr,
                                scratch, options_),
              2);
}

TEST_F(Number35, GlobalsKeepTheLastDecimalPositionAndSign) {
    show(G, 0, 0, 1234.5);
    EXPECT_EQ(locDecimal, 4);
    EXPECT_EQ(locSign, 0);
    show(SCI, 2, 0, -9.996);  // rounds up to 1.00E+01: the carry raises the position
    EXPECT_EQ(locDecimal, 2);
    EXPECT_NE(locSign, 0);
    show(FIX, 0, 0, 999.5);
    EXPECT_EQ(locDecimal, 4);
    show(FIX, 2, 0, 0.05);
    EXPECT_EQ(locDecimal, -1);
    // The date and boolean types leave them alone.
    show(FMT_DISPLAY_BOOLEAN, 0, 0, 1.0);
    EXPECT_EQ(locDecimal, -1);
}

TEST_F(Number35, BooleanTestsTheLowBitsOfTheTruncatedValue) {
    EXPECT_EQ(show(FMT_DISPLAY_BOOLEAN, 0, 0, 0.4).text, "FALSE");
    Shown t = show(FMT_DISPLAY_BOOLEAN, 0, 0, -1.0);
    EXPECT_EQ(t.text, "TRUE");
    EXPECT_EQ(t.count, 4);
    EXPECT_EQ(show(FMT_DISPLAY_BOOLEAN, 0, 0, 65536.0).text, "FALSE");
    EXPECT_EQ(show(FMT_DISPLAY_BOOLEAN, 0, 0, 65537.9).text, "TRUE");
    EXPECT_EQ(show(FMT_DISPLAY_BOOLEAN, 0, 0, 1e300).text, "FALSE");
    EXPECT_EQ(show(FMT_DISPLAY_BOOLEAN, 0, 0, NAN).text, "FALSE");
    EXPECT_EQ(show(FMT_DISPLAY_BOOLEAN, 0, 0, -INFINITY).text, "FALSE");
    // The scale does not apply: 1 scaled by 0.01 would be false.
    EXPECT_EQ(show(FMT_DISPLAY_BOOLEAN, 0, 0x10, 1.0).text, "TRUE");
}

TEST_F(Number35, LongBooleanTextStaysInsideEightyUnits) {
    std::string longText(120, 'T');
    QVUTSetString(FMT_STRING_TRUE, longText.c_str());
    int32_t item = store.item(0, displayWord(FMT_DISPLAY_BOOLEAN, 0), 0);
    std::vector<uint16_t> out(kOutputUnits, kGuardUnit);
    uint8_t scratch[kScratchBytes];
    int32_t n = FMTFormatNumber35(nullptr, store.handle(), out.data(), 0, item, 1.0, 0, 0, 0, 0,
                                  nullptr, scratch, options_);
    QVUTSetString(FMT_STRING_TRUE, nullptr);
    EXPECT_EQ(n, 78);
    EXPECT_EQ(out[78], 0);
    EXPECT_EQ(out[80], kGuardUnit);
}

TEST_F(Number35, TypesAboveNineShowNothing) {
    for (uint32_t type : {10u, 11u, 0x7FFFu, 0xFFFFu}) {
        Shown s = show(type, 2, 0xFFFFFFFF, -12.5);
        EXPECT_EQ(s.text, "");
        EXPECT_EQ(s.count, 0);
        EXPECT_EQ(s.color, -7);
    }
}

// Decimal positions from UTecvt beyond what the layout shows give an empty text.
TEST_F(Number35, DecimalPositionsBeyondTheLayoutShowNothing) {
    EXPECT_EQ(show(G, 0, 0, 1e125).text, "1.00E+125");
    EXPECT_EQ(show(G, 0, 0, 2e126).text, "");
    EXPECT_EQ(show(G, 0, 0, 1.5e-126).text, "1.50E-126");
    EXPECT_EQ(show(G, 0, 0, 1e-127).text, "1.00E-127");
    EXPECT_EQ(show(G, 0, 0, 1e-128).text, "");
    EXPECT_EQ(show(FIX, 2, 0, 1e300).count, 0);
}

// More places than the digits reach: the layout keeps to its buffer, the places past the 127
// generated digits show "0", and at most 200 places are shown.  From one on a request that
// reaches past the digits shows no places at all.
TEST_F(Number35, HugeDecimalsStayInsideTheBuffers) {
    Shown small = show(FIX, 0xFFFF, 0, 0.5);
    EXPECT_EQ(small.text, "0.5" + std::string(199, '0'));
    Shown tiny = show(FIX, 150, 0, 1.0 / 3.0 * 1e-100);
    EXPECT_EQ(tiny.text.substr(0, 104), "0." + std::string(100, '0') + "33");
    EXPECT_EQ(tiny.count, 152);
    Shown sci = show(SCI, 0xFFFF, PAREN, -1.5);
    EXPECT_EQ(sci.text, "(1.5" + std::string(199, '0') + "E+00)");
    // The 126 digits after the first are the double's (1e-100 has hundreds of nonzero digits);
    // the places after them are zeros.
    Shown sci150 = show(SCI, 150, 0, 1e-100);
    ASSERT_EQ(sci150.text.size(), 157u);
    EXPECT_EQ(sci150.text.substr(0, 24), "1.0000000000000000199918");
    EXPECT_NE(sci150.text.substr(110, 18), std::string(18, '0'));
    EXPECT_EQ(sci150.text.substr(128), std::string(24, '0') + "E-100");
    EXPECT_EQ(show(FIX, 0xFFFF, GROUP, 1234.5).text, "1,235");
    EXPECT_EQ(show(CUR, 0xFFFF, PAREN | GROUP, -0.25).text.size(), 205u);
}

// Settings whose texts fill their fields, and separators that are digits or zero: the text stays
// inside the output, grouping only separates integer digits, and no 0 unit ends it early.
TEST_F(Number35, HostileSettingsStayInsideTheOutput) {
    FMTIntlSettings s;
    std::memset(&s, 'X', sizeof s);
    s.decimalSep = '7';
    s.thousandSep = '5';
    s.currencyPlacement = 0xFFFF;
    setSettings(s);
    EXPECT_EQ(show(CUR, 2, GROUP, 1234.5).text, "XXXXXXXX 15234750");
    EXPECT_EQ(show(CUR, 0xFFFF, GROUP | PAREN, -0.5).text.size(), 1 + 8 + 1 + 202 + 1u);

    s.decimalSep = '0';
    setSettings(s);
    EXPECT_EQ(show(G, 0, 0, 100.0).text, "100");  // trimming stops at the separator
    EXPECT_EQ(show(G, 0, 0, 100.5).text, "10005");

    s.thousandSep = 0;
    setSettings(s);
    EXPECT_EQ(show(FIX, 0, GROUP, 1234567.0).text, "1234567");
}

// Without a context or an option handle the settings stay zero: the 0 decimal separator ends
// the layout text, and no currency text is shown.
TEST_F(Number35, MissingSettingsLeaveZeroSeparators) {
    EXPECT_EQ(show(FIX, 2, 0, 3.25, 0).text, "3");
    EXPECT_EQ(show(G, 0, 0, 100.0, 0).text, "100");
    EXPECT_EQ(show(CUR, 0, 0, 3.0, 0).text, "3");
    EXPECT_EQ(show(SCI, 2, 0, 12345.0, 0).text, "1E+04");
}

// Every flag word and a sweep of decimals and values: always terminated, inside the buffers.
TEST_F(Number35, AnyFlagsAndDecimalsStayInsideTheBuffers) {
    const double values[] = {0.0, -0.0, 1.0, -1.0, 0.5, 9.5, 99.95, 1e-5, -1e-9, 123456.789,
                             1e15, -1e20, 9.999999999e99, 1e-126, NAN, INFINITY, 5e-324};
    const uint32_t decimals[] = {0, 1, 2, 5, 17, 100, 126, 127, 128, 199, 200, 201, 0xFFFF};
    const uint32_t flags[] = {0, 0xF, 0xFF, 0xFFFFFFFF, 0x5A5A5A5A};
    for (uint32_t type = 0; type <= FMT_DISPLAY_FIXED; ++type)
        for (uint32_t d : decimals)
            for (uint32_t f : flags)
                for (double v : values) {
                    Shown s = show(type, d, f, v);
                    ASSERT_LE(s.count, kOutputUnits - 1);
                    if (HasFatalFailure()) return;
                }
}

// With a context the chunk handle, the value item, the settings and the work areas come from it.
TEST_F(Number35, ContextSuppliesStoreValueSettingsAndScratch) {
    FMTHandle contextOptions = QVDACreate();
    FMTIntlSettings de;
    QVDALocaleSettings("de-DE", &de);
    QVDASetOption(contextOptions, FMT_OPTION_INTL, &de, sizeof de);
    FMTContext *context = QVContextCreate(store.handle(), contextOptions);
    unsigned char *base = QVContextScratch(context);

    int32_t valueItem = store.doubleValue(1234.5);

    int32_t item = store.item(0, displayWord(FIX, 2), GROUP);
    qvtest::Store other;  // the chunk handle argument is ignored with a context
    std::vector<uint16_t> out(kOutputUnits, kGuardUnit);
    int32_t n = FMTFormatNumber35(context, other.handle(), out.data(), 0, item, 99.0, valueItem,
                                  0, 0, 0, nullptr, nullptr, options_);
    std::string text = qvtest::utf8(out.data(), size_t(n));
    std::string layout(reinterpret_cast<char *>(base) + FMT_SCRATCH_LAYOUT);
    std::string digits(reinterpret_cast<char *>(base) + FMT_SCRATCH_DIGIT_TEXT, 5);

    // A value item that cannot be read shows 0; the settings are still the context's.
    std::vector<uint16_t> zero(kOutputUnits, kGuardUnit);
    n = FMTFormatNumber35(context, other.handle(), zero.data(), 0, item, 99.0, -5, 0, 0, 0,
                          nullptr, nullptr, options_);
    EXPECT_EQ(qvtest::utf8(zero.data(), size_t(n)), "0,00");
    EXPECT_EQ(std::string(reinterpret_cast<char *>(base) + FMT_SCRATCH_LAYOUT), "0,00");
    QVContextDestroy(context);
    QVDADestroy(contextOptions);
    EXPECT_EQ(text, "1.234,50");
    // The digits and the layout were worked in the context's scratch area.
    EXPECT_EQ(layout, "1234,50");
    EXPECT_EQ(digits, "12345");
}

TEST_F(Number35, DateTimeAndDosDateTypesGoToTheDateFormatter) {
    const int32_t timeAtFirst = 1 << FMT_ORDER_TIME_SHIFT;
    Shown t = show(FMT_DISPLAY_TIME, timeAtFirst, FMT_DT_TIME_HM, 3600.0);
    EXPECT_EQ(t.text, "1:00 ");
    EXPECT_EQ(t.count, 5);
    // The scale goes along: 7200 seconds at 1/600 are 12 seconds.
    EXPECT_EQ(show(FMT_DISPLAY_TIME, timeAtFirst, FMT_DT_TIME_HMS | 0xC0, 7200.0).text,
              "0:00:12 ");

    const int32_t mdy = (1 << FMT_ORDER_MONTH_SHIFT) | (2 << FMT_ORDER_DAY_SHIFT) |
                        (3 << FMT_ORDER_YEAR_SHIFT);
    const uint32_t numeric = FMT_DT_MONTH_NUMBER | FMT_DT_DAY | FMT_DT_YEAR_4;
    EXPECT_EQ(show(FMT_DISPLAY_DATE, mdy, numeric, 36161.0, options_, 2415020).text,
              "1/2/1999 ");
    // 0x30210000 is 1 January 2004, 0:00; day 1 is 1 January 1980, JDN 2444240.
    EXPECT_EQ(show(FMT_DISPLAY_DOS_DATE, mdy | (4 << FMT_ORDER_TIME_SHIFT), numeric | FMT_DT_TIME_HM,
                   807469056.0, options_, 2444239)
                  .text,
              "1/1/2004 0:00 ");
    Shown bad = show(FMT_DISPLAY_DATE, mdy, numeric, 1e12);
    EXPECT_EQ(bad.text, "Invalid date");
}

}  // namespace
