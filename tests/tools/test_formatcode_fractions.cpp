// Fraction codes from the compiler through the library, by both rule sets: the spreadsheet's
// display (padding, codes without a whole part, text around the fraction, written
// denominators, a grouped whole part) and the engine's rules for the same compiled items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "formatcode_support.h"

namespace {

using qvtest::qvfmtCall;
using qvtest::render;
using qvtest::spreadsheetCall;

struct Case {
    const char *code;
    double value;
    const char *shown;   // with FMT_NUMBER_SPREADSHEET_DISPLAY
    const char *engine;  // without it
};

class Fractions : public qvtest::FormatterTest<Case> {};

TEST_P(Fractions, ShowTheirTextByEachRuleSet) {
    const Case &c = GetParam();
    EXPECT_EQ(render(f, c.code, c.value, spreadsheetCall()).text, c.shown)
        << c.code << " " << c.value;
    EXPECT_EQ(render(f, c.code, c.value, qvfmtCall()).text, c.engine) << c.code << " " << c.value;
}

// The spreadsheet's choice of fraction: the last convergent within the denominator's digits,
// where the engine also weighs one more candidate at the limit (512/903).
INSTANTIATE_TEST_SUITE_P(
    BestFraction, Fractions,
    testing::Values(Case{"# ?/?", 1234.567, "1234 4/7", "1234 4/7"},
                    Case{"# ?\?/??", 1234.567, "1234 55/97", "1234 55/97"},
                    Case{"# ??\?/???", 1234.567, "1234  55/97 ", "1234 512/903"},
                    Case{"# ?/?", 0.9, " 8/9", " 1/1"}, Case{"# ?/?", 0.3, " 2/7", " 2/7"},
                    Case{"# ?/?", 2.94, "3    ", "2 1/1"},
                    Case{"# ??\?/???", 0.333, "   1/3  ", " 332/997"},
                    Case{"# ?\?/??", 0.01, "0      ", " 1/99"},
                    Case{"# ?\?/??", 3.14159, "3  1/7 ", "3 1/7"},
                    Case{"# ??\?/???", 3.14159, "3  16/113", "3 16/113"}));

// Padding: "?" blanks keep the column, a zero fraction keeps its width, "#" shows nothing for a
// whole part of 0; "0" placeholders show zeros.  A fraction of 0 writes no stray numerator.
INSTANTIATE_TEST_SUITE_P(
    Padding, Fractions,
    testing::Values(Case{"# ?\?/??", 1.2, "1  1/5 ", "1 1/5"},
                    Case{"# ?\?/??", 1, "1      ", "1"}, Case{"# ?\?/??", 0.5, "  1/2 ", " 1/2"},
                    Case{"# ?/?", 0, "0    ", ""}, Case{"# ?/?", 5.01, "5    ", "5"},
                    Case{"# ?/?", -3.001, "-3    ", "-3"}, Case{"# ?/?", 0.04, "0    ", "0"},
                    Case{"# ?/?", -0.04, "-0    ", "-0"}, Case{"# ?/?", -0.5, "- 1/2", "- 1/2"},
                    Case{"# ?/?", 0.95, "1    ", "1"},
                    Case{"# ??\?/???", 0.0004, "0        ", "0"},
                    Case{"0 ?/?", 0.5, "0 1/2", " 1/2"}, Case{"?? ?/?", 0.5, "   1/2", " 1/2"},
                    Case{"?? ?/?", 0, " 0    ", ""}, Case{"00/00", 0.5, "01/02", " 1/2"},
                    Case{"# ?/?;(# ?/?)", -2.5, "(2 1/2)", "2 1/2"}));

// Fixed denominators: the nearest multiple, half up, never reduced; a carry shows the next
// whole number and blanks.
INSTANTIATE_TEST_SUITE_P(
    FixedDenominators, Fractions,
    testing::Values(Case{"# ?/4", 2.5, "2 2/4", "2 2/4"},
                    Case{"# ?\?/16", 0.5, "  8/16", " 8/16"},
                    Case{"# ?\?/100", 0.5, " 50/100", " 50/100"},
                    Case{"# ?/2", 2.1, "2    ", "2 "}, Case{"# ?/2", 0.25, " 1/2", " "},
                    Case{"# ?/2", 0.75, "1    ", "1"}, Case{"# ?/2", 0.1, "    ", " "},
                    Case{"0 ?/4", 0.1, "0    ", " "}, Case{"# ?/10", 0.95, "1     ", "1"},
                    Case{"# ?/16", 0.99, "1     ", "1"},
                    // Written denominators other than those of their own codes.
                    Case{"# ?/3", 0.5, " 2/3", " 1/3"}, Case{"# ?/3", 2, "2    ", "2"},
                    Case{"# ?\?/3", 2.1, "2     ", "2 "}, Case{"# ?/50", 0.5, " 25/50", " 25/50"},
                    Case{"?/3", 2.5, "8/3", "2 1/3"}, Case{"?\?/50", 1.5, "75/50", "1 25/50"},
                    Case{"# ?/1000", 0.1234, " 123/1000", " 123/1000"},
                    Case{"# ?/47", 0.5, " 24/47", " 23/47"}));

// Without a whole part the fraction is improper; text before and after stays.
INSTANTIATE_TEST_SUITE_P(
    Layout, Fractions,
    testing::Values(Case{"?\?/??", 1234.567, "119753/97", "1234 55/97"},
                    Case{"?\?/??", 1, " 1/1 ", "1"}, Case{"?\?/??", 0, " 0/1 ", ""},
                    Case{"?\?/??", -1.5, "- 3/2 ", "-1 1/2"}, Case{"?/?", 0.5, "1/2", " 1/2"},
                    Case{"??\?/???", 0.5, "  1/2  ", " 1/2"},
                    Case{"#?\?/??", 1.5, " 3/2 ", "1 1/2"},
                    Case{"0/0", 2.5, "5/2", "2 1/2"}, Case{"#/#", 0, "0/1", ""},
                    Case{"# ?/? \"in\"", 3.5, "3 1/2 in", "3 1/2"},
                    Case{"# ?/? \"in\"", 3, "3     in", "3"},
                    Case{"\"x\"# ?/?", -3.5, "-x3 1/2", "-3 1/2"},
                    Case{"#\" and \"?/?", 5.5, "5 and 1/2", "5 1/2"},
                    Case{"#\" and \"?/?", 5, "5        ", "5"},
                    Case{"\\/# ?/?\\/", 1.5, "/1 1/2/", "1 1/2"},
                    // 15 significant digits, as every number a spreadsheet shows.
                    Case{"# ?/?", 1e20, "100000000000000000000    ", "100000000000000000000"},
                    Case{"# ?/?", 123456789012345.67, "123456789012346    ",
                         "123456789012345 2/3"}));

// A grouped whole part: the spreadsheet's display groups the whole number as a number's integer
// part, with the settings' separator, beside the fraction, after a carry and over padding; the
// engine's rules show the whole digits ungrouped, as they show no other token of the code.
INSTANTIATE_TEST_SUITE_P(
    Grouping, Fractions,
    testing::Values(
        Case{"#,##0 ?/?", 12345.5, "12,345 1/2", "12345 1/2"},
        Case{"#,##0 ?/?", 999.9999, "1,000    ", "1000"},
        Case{"#,##0 ?/?", -1234567.25, "-1,234,567 1/4", "-1234567 1/4"},
        Case{"#,##0 ?/?", 0.5, "0 1/2", " 1/2"}, Case{"#,##0 ?/?", 5, "5    ", "5"},
        Case{"#,##0 ?/?", 0, "0    ", ""}, Case{"#,##0 ?/?", 999, "999    ", "999"},
        Case{"#,##0 ?/?", 1e15, "1,000,000,000,000,000    ", "1000000000000000"},
        Case{"#,##0 ?/?", 1e20, "100,000,000,000,000,000,000    ", "100000000000000000000"},
        Case{"#,##0 ?\?/??", 12345.5, "12,345  1/2 ", "12345 1/2"},
        Case{"#,##0 ?\?/??", 9999.996, "10,000      ", "10000"},
        Case{"#,###\" \"?\?/??", 12345.5, "12,345  1/2 ", "12345 1/2"},
        Case{"#,###\" \"?\?/??", 0.5, "  1/2 ", " 1/2"},
        Case{"$#,##0 ?/?", -12345.25, "-$12,345 1/4", "-12345 1/4"},
        Case{"#,,##0 ?/?", 12345.5, "12,345 1/2", "12345 1/2"},
        // Fills group as the digits they stand for; blanks in front do not.
        Case{"0,000 ?/8", 5, "0,005    ", "5"}, Case{"0,000 ?/8", 0.5, "0,000 4/8", " 4/8"},
        Case{"?,??0 ?/?", 5.5, "   5 1/2", "5 1/2"}, Case{"#,##0 ?/4", 1234.9, "1,235    ", "1235"},
        Case{"#,##0 ?/4", 1234.5, "1,234 2/4", "1234 2/4"}));

// The settings' separator groups the whole part, by the spreadsheet's display only.
TEST(FractionGrouping, TakesTheSettingsSeparator) {
    qvtest::Formatter f;
    FMTIntlSettings s = f.settings();
    s.thousandSep = '.';
    s.decimalSep = ',';
    f.setSettings(s);
    EXPECT_EQ(render(f, "#,##0 ?/?", 1234567.5, spreadsheetCall()).text, "1.234.567 1/2");
    EXPECT_EQ(render(f, "#,##0 ?/?", 999.9999, spreadsheetCall()).text, "1.000    ");
    EXPECT_EQ(render(f, "#,##0 ?/?", 1234567.5, qvfmtCall()).text, "1234567 1/2");
}

// The longest text the engine writes.
constexpr size_t kMaxUnits = 255;

// Over many values, carries and extremes included, a grouped whole part shows the text of the
// same code without grouping, the separators put in: the grouping changes nothing else.
TEST(FractionGrouping, ChangesNothingButTheSeparators) {
    qvtest::Formatter f;
    const std::pair<const char *, const char *> kPairs[] = {{"#,##0 ?/?", "###0 ?/?"},
                                                            {"#,##0 ?\?/??", "###0 ?\?/??"},
                                                            {"#,##0 ??\?/???", "###0 ??\?/???"},
                                                            {"0,000 ?/8", "0000 ?/8"},
                                                            {"?,??0 ?/16", "???0 ?/16"},
                                                            {"$#,###\" \"?/100", "$####\" \"?/100"},
                                                            {"#,##0 ?/3", "###0 ?/3"}};
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.5,
                                  9.995,
                                  99.995,
                                  0.995,
                                  999.9999,
                                  999999.995,
                                  9999.96,
                                  1e15,
                                  1e16,
                                  1e17,
                                  1e20,
                                  1e22,
                                  123456789012345.67,
                                  4.9e-324,
                                  2.2250738585072014e-308,
                                  1.7976931348623157e308};
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 2000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const double mantissa = double(state >> 11) / double(uint64_t(1) << 53);
        values.push_back(mantissa * std::pow(10.0, double(int(state % 23)) - 2));
    }
    for (const auto &[grouped, plain] : kPairs)
        for (const double magnitude : values)
            for (const double v : {magnitude, -magnitude}) {
                std::string shown = render(f, grouped, v, spreadsheetCall()).text;
                // A text cut at the engine's 255 units is the start of the one without grouping.
                const bool cut = shown.size() == kMaxUnits;
                shown.erase(std::remove(shown.begin(), shown.end(), ','), shown.end());
                std::string expected = render(f, plain, v, spreadsheetCall()).text;
                if (cut) expected.resize(shown.size());
                EXPECT_EQ(shown, expected) << grouped << " " << v;
                EXPECT_EQ(render(f, grouped, v, qvfmtCall()).text,
                          render(f, plain, v, qvfmtCall()).text)
                    << grouped << " " << v;
            }
}

}  // namespace
