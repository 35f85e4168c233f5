// The spreadsheet's display (FMT_NUMBER_SPREADSHEET_DISPLAY), in the user's notation: a code, a
// value, and the text the desktop spreadsheet shows for it.  The same compiled code with the
// bit clear keeps the engine's text.
#include <gtest/gtest.h>

#include "formatcode_support.h"

namespace {

using qvtest::render;
using qvtest::spreadsheetCall;

using Case = qvtest::CodeCase;

class SheetDisplay : public qvtest::FormatterTest<Case> {};

TEST_P(SheetDisplay, ShowsWhatTheSpreadsheetShows) {
    const Case &c = GetParam();
    const qvtest::Result r = render(f, c.code, c.value, spreadsheetCall());
    EXPECT_EQ(r.text, c.text) << c.code << " " << c.value;
    EXPECT_EQ(size_t(r.count), r.text.size()) << c.code << " " << c.value;
}

// General fits 11 characters without the sign: the fixed form rounded to fit, or the
// scientific form when that shows more significant digits.
INSTANTIATE_TEST_SUITE_P(
    General, SheetDisplay,
    testing::Values(
        Case{"General", 11.666666666666666, "11.66666667"},
        Case{"General", 0.0123456789, "0.012345679"},
        Case{"General", 1234567.89123, "1234567.891"},
        Case{"General", 123456789012.0, "1.23457E+11"},
        Case{"General", 1.23456789e-06, "1.23457E-06"},
        Case{"General", 8.88178e-16, "8.88178E-16"},
        Case{"General", -6.2e-06, "-0.0000062"},
        Case{"General", 12.34567891234, "12.34567891"},
        Case{"General", 4294967296.5, "4294967297"},
        Case{"General", 12345678910.0, "12345678910"},
        Case{"General", 0.000123456789, "0.000123457"},
        Case{"General", 1.23456789e-05, "1.23457E-05"},
        Case{"General", 0.00001, "0.00001"},
        Case{"General", 0.000000001, "0.000000001"},
        Case{"General", 1.2e-09, "1.2E-09"},
        Case{"General", 1e-10, "1E-10"},
        Case{"General", 1e+100, "1E+100"},
        Case{"General", 0.0, "0"},
        Case{"General", 0.1 + 0.2, "0.3"},
        Case{"General", 2.0 / 3.0, "0.666666667"},
        Case{"General", -1234.5, "-1234.5"},
        // Rounding up to the next power of ten: the form the new value needs.
        Case{"General", 99999999999.5, "1E+11"},
        Case{"General", 9999999999.6, "10000000000"},
        Case{"General", 0.99999999999, "1"},
        Case{"General", 9.999999e-10, "0.000000001"},
        // Both forms carry, and the fixed one has no digit left: the scientific one shows it.
        Case{"General", 9.999996e-20, "1E-19"}, Case{"General", -9.9999999999e-200, "-1E-199"},
        // A fixed form rounded up to a new first digit shows none of the value's digits.
        Case{"General", 5e-10, "5E-10"}, Case{"General", -7e-10, "-7E-10"},
        Case{"General", 4e-10, "4E-10"},
        Case{"General", 1.7976931348623157e308, "1.79769E+308"},
        Case{"General", 5e-324, "4.94066E-324"},
        // General among other tokens uses the same text.
        Case{"General\" kg\"", 2.0 / 3.0, "0.666666667 kg"},
        Case{"[Red]General", -123456789012.0, "-1.23457E+11"}));

// At most 15 significant digits, rounded once: no run-of-nines step before.
INSTANTIATE_TEST_SUITE_P(
    FifteenDigits, SheetDisplay,
    testing::Values(
        Case{"#,##0.00", 123456822333333000.0, "123,456,822,333,333,000.00"},
        Case{"0", 12345678901234567890.0, "12345678901234600000"},
        Case{"0.0", 0.049999, "0.0"},
        Case{"0.0", 2.449999, "2.4"},
        Case{"0", 0.499999, "0"},
        Case{"0.00", 1.005, "1.01"},  // 1.00499999999999989... is 1.00500000000000 in 15 digits
        Case{"0.00E+00", 1.23456789012345678e-5, "1.23E-05"},
        Case{"0.00", 9.996, "10.00"},
        Case{"0.0%", 0.0049999999999999999, "0.5%"}));

// Optional digits: "#" shows nothing for a trailing or leading "0", "?" a blank; the point
// always shows.
INSTANTIATE_TEST_SUITE_P(
    OptionalDigits, SheetDisplay,
    testing::Values(
        Case{"0.##", 1, "1."}, Case{"#.##", 0, "."}, Case{"0.0#", 1234.5, "1234.5"},
        Case{"#,##0.##", 2.5, "2.5"}, Case{"#.00", 0.99, ".99"}, Case{"#,###", 0, ""},
        Case{"#.00", 0.5, ".50"}, Case{"?.??", 0.5, " .5 "}, Case{"0.#0", 1, "1.0"},
        Case{"0.##", 0.996, "1."}, Case{"#.##", -0.5, "-.5"}, Case{"#,##0.00", 0.5, "0.50"},
        Case{"#,##0.00", -1234.5, "-1,234.50"}, Case{"0.00", 3.14159, "3.14"},
        Case{"#,##0.##", 1234567.891, "1,234,567.89"},
        Case{"0\"5\"0", 99.5, "1050"},
        // The mantissa is rounded to its fraction placeholders first too.
        Case{"0.##E+00", 1.999, "2.E+00"}, Case{"0.0#E+00", 12345, "1.23E+04"},
        Case{"##0.##E+0", 999.996, "1.E+3"}, Case{"0.00E+00", 9.996, "1.00E+01"},
        Case{"#.##E+00", 0.5, "5.E-01"}, Case{"0.00E+00", 0, "0.00E+00"}));

// Sections chosen by "<" or "<=" show a negative value without its sign.
INSTANTIATE_TEST_SUITE_P(
    Conditions, SheetDisplay,
    testing::Values(
        Case{"[<=-25]General;[>=25]General;General", -26, "26"},
        Case{"[<=-25]General;[>=25]General;General", -25, "25"},
        Case{"[<=-25]General;[>=25]General;General", -1, "-1"},
        Case{"[<-25]General;[>25]General;General", -26, "26"},
        Case{"[<-25]General;[>25]General;General", -25, "-25"},
        Case{"[<-25]General;[>25]General;General", 26, "26"},
        Case{"[=50]General;000", 49, "049"},
        Case{"[>=-5]0;0", -3, "-3"},
        Case{"0;(0)", -5, "(5)"}));

// The engine's rules stay the default: the same compiled code with the bit clear.
TEST(SheetDisplayOff, TheEngineRulesStay) {
    const Case cases[] = {
        {"General", 11.666666666666666, "11.66667"}, {"General", 123456789012.0, "123456789012"},
        {"General", -6.2e-06, "-0.0"}, {"0.##", 1, "1.00"}, {"#.##", 0, "0.00"},
        {"0.0", 2.449999, "2.5"}, {"#,###", 0, "0"},
        {"#,##0.00", 123456822333333000.0, "123,456,822,333,332,992.00"},
        {"[<=-25]General;[>=25]General;General", -26, "-26"}};
    qvtest::Formatter f;
    for (const Case &c : cases) {
        EXPECT_EQ(render(f, c.code, c.value, qvtest::qvfmtCall()).text, c.text)
            << c.code << " " << c.value;
    }
}

// One compiled record in the cache serves both rule sets, in either order.
TEST(SheetDisplayOff, OneCachedRecordServesBoth) {
    qvtest::Formatter f;
    const int32_t id = qvtest::write(f, "[<-25]0.0;#,##0.##");
    qvtest::Call engine = qvtest::qvfmtCall();
    engine.cacheKey = 7;
    qvtest::Call sheet = spreadsheetCall();
    sheet.cacheKey = 7;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(f.format(id, 2.5, sheet).text, "2.5");
        EXPECT_EQ(f.format(id, 2.5, engine).text, "2.50");
        EXPECT_EQ(f.format(id, -30, sheet).text, "30.0");
        EXPECT_EQ(f.format(id, -30, engine).text, "-30.0");
    }
}

}  // namespace
