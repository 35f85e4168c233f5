// Format code -> text through the real library: the items the compiler lays out are the ones the
// engine reads, and each section receives the value it should.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "formatcode_support.h"

namespace {

using qvtest::qvfmtCall;
using qvtest::render;

using Case = qvtest::CodeCase;

class Renders : public qvtest::FormatterTest<Case> {};

TEST_P(Renders, AsTheEngineShowsIt) {
    const Case &c = GetParam();
    EXPECT_EQ(render(f, c.code, c.value, qvfmtCall()).text, c.text) << c.code << " " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Fractions, Renders,
    testing::Values(Case{"# ?/?", 3.14159, "3 1/7"}, Case{"# ?\?/??", 123.456, "123 26/57"},
                    Case{"# ??\?/???", 3.14159, "3 16/113"}, Case{"# ?/2", 2.7, "2 1/2"},
                    Case{"# ?/4", 2.5, "2 2/4"}, Case{"# ?/8", 1.375, "1 3/8"},
                    Case{"# ?\?/16", 1.40625, "1 6/16"}, Case{"# ?/10", 0.3, " 3/10"},
                    Case{"# ?\?/100", 12.345, "12 35/100"}, Case{"# ?/4", -2.25, "-2 1/4"},
                    Case{"[Red]# ?/?", 0.5, " 1/2"}));

// Numbers: placeholders, grouping, percent, exponent, literals, the bracketed tokens, General.
INSTANTIATE_TEST_SUITE_P(
    Numbers, Renders,
    testing::Values(
        Case{"0.00", 3.14159, "3.14"}, Case{"#,##0", 1234567, "1,234,567"},
        Case{"#,##0.00", -1234.5, "-1,234.50"}, Case{"000", 5, "005"}, Case{"??0", 5, "  5"},
        Case{"0.0%", 0.256, "25.6%"}, Case{"0.00E+00", 123456, "1.23E+05"},
        Case{"0.00E+00", 0.000123, "1.23E-04"}, Case{"0.0E+0", 12345, "1.2E+4"},
        Case{"##0.0E+0", 12345, "12.3E+3"}, Case{"\\$#,##0.00", -5, "-$5.00"},
        Case{"(000) 000-0000", 5551234567.0, "(555) 123-4567"}, Case{"_(0_)", 5, " 5 "},
        Case{"0\\/0", 5, "0/5"}, Case{"0\" kg\"", 12, "12 kg"}, Case{"0 [$€]", 5, "5 €"},
        Case{"[CUR]#,##0.00", 1234.5, "$1,234.50"}, Case{"[BOOL]", 0, "FALSE"},
        Case{"[BOOL]", 2, "TRUE"}, Case{"[MASK]0", 42, "**"},
        Case{"General", 0.1, "0.1"}, Case{"General", 2.0 / 3, "0.66667"},
        Case{"General", -2, "-2"}, Case{"General\" m\"", 5, "5 m"}, Case{"", 1.5, "1.5"},
        Case{"#.##", 0.5, "0.50"}));

// Dates and times in the 1900 date system: 38000 is Wednesday 14 January 2004.
INSTANTIATE_TEST_SUITE_P(
    Dates, Renders,
    testing::Values(
        Case{"yyyy-mm-dd", 38000, "2004-01-14"}, Case{"d/m/yy", 38000, "14/1/04"},
        Case{"mm/dd/yyyy", 38000, "01/14/2004"}, Case{"dddd, mmmm d, yyyy", 38000,
                                                      "Wednesday, January 14, 2004"},
        Case{"ddd mmm mmmmm", 38000, "Wed Jan J"}, Case{"\"/\"dd", 38000, "/14"},
        Case{"hh:mm:ss", 0.75, "18:00:00"}, Case{"h:mm AM/PM", 0.75, "6:00 PM"},
        Case{"h:mm am/pm", 0.02, "12:28 AM"}, Case{"mm:ss", 0.01, "14:24"},
        Case{"[h]:mm:ss", 1.5, "36:00:00"}, Case{"yyyy-mm-dd hh:mm", 38000.5, "2004-01-14 12:00"},
        Case{"d mmm yyyy", 61, "1 Mar 1900"}, Case{"[SHORTDATE]", 38000, "1/14/04"}));

// A time that rounds up to midnight: where the date is shown it is 0:00 of the next day (date
// fields and weekday), times alone wrap to 0:00:00, elapsed hours count on.  37991 is Monday
// 5 January 2004; .99999999 of a day is 23:59:59.9991, .99999 is 23:59:59.136.
INSTANTIATE_TEST_SUITE_P(
    MidnightCarry, Renders,
    testing::Values(Case{"yyyy-mm-dd hh:mm:ss", 37991.99999999, "2004-01-06 00:00:00"},
                    Case{"yyyy-mm-dd hh:mm:ss", 37991.99999, "2004-01-05 23:59:59"},
                    Case{"m/d/yyyy h:mm", 43830.99999999, "1/1/2020 0:00"},
                    Case{"dddd h:mm", 37991.99999999, "Tuesday 0:00"},
                    Case{"d mmm yyyy", 37991.99999999, "6 Jan 2004"},
                    Case{"hh:mm:ss", 37991.99999999, "00:00:00"},
                    Case{"[h]:mm:ss", 0.99999999, "24:00:00"},
                    Case{"yyyy-mm-dd h:mm", 59.99999999, "1900-02-28 0:00"},
                    Case{"yyyy-mm-dd h:mm", 31.99999999, "1900-02-01 0:00"}));

// The 1900 leap-day compensation looks at the whole day: serials 59 and 60 (the day that does
// not exist) are both Tuesday 28 February 1900 at any time of day, 61 is Thursday 1 March.
INSTANTIATE_TEST_SUITE_P(
    LeapDay1900, Renders,
    testing::Values(Case{"yyyy-mm-dd hh:mm dddd", 1.25, "1900-01-01 06:00 Sunday"},
                    Case{"yyyy-mm-dd hh:mm dddd", 59, "1900-02-28 00:00 Tuesday"},
                    Case{"yyyy-mm-dd hh:mm dddd", 59.5, "1900-02-28 12:00 Tuesday"},
                    Case{"yyyy-mm-dd hh:mm dddd", 60, "1900-02-28 00:00 Tuesday"},
                    Case{"yyyy-mm-dd hh:mm dddd", 60.5, "1900-02-28 12:00 Tuesday"},
                    Case{"yyyy-mm-dd hh:mm dddd", 61.5, "1900-03-01 12:00 Thursday"}));

// The sections are told apart by their denominators: halves, quarters, eighths.
INSTANTIATE_TEST_SUITE_P(
    Sections, Renders,
    testing::Values(
        // Default conditions: the negative section gets the absolute value, zero its own.
        Case{"# ?/2;# ?/4", 2.5, "2 1/2"}, Case{"# ?/2;# ?/4", -2.5, "2 2/4"},
        Case{"# ?/2;# ?/4", 0.0, ""}, Case{"# ?/2;# ?/4;# ?/8", -1.5, "1 2/4"},
        Case{"# ?/2;# ?/4;# ?/8", 0.0, ""},
        // Explicit conditions: the chosen section gets the signed value.
        Case{"[<10]# ?/2;# ?/4", -5.5, "-5 1/2"}, Case{"[<10]# ?/2;# ?/4", 50.5, "50 2/4"},
        Case{"[<0]# ?/2;[>100]# ?/4;# ?/8", -1.5, "-1 1/2"},
        Case{"[<0]# ?/2;[>100]# ?/4;# ?/8", 200.25, "200 1/4"},
        Case{"[<0]# ?/2;[>100]# ?/4;# ?/8", 50.5, "50 4/8"},
        Case{"[<=5]# ?/2;[>5]# ?/4", 5.5, "5 2/4"}, Case{"[=1]# ?/2;# ?/4", 1.0, "1"},
        Case{"[<>1]# ?/2;# ?/4", 1.25, "1 "}, Case{"[>=-1.5]# ?/2;# ?/4", -1.5, "-1 1/2"}));

// Sections with numbers and text: defaults, explicit conditions, empty sections, General for the
// values that meet no condition.
INSTANTIATE_TEST_SUITE_P(
    SectionTexts, Renders,
    testing::Values(
        Case{"#,##0.00;[Red](#,##0.00)", -42.5, "(42.50)"},
        Case{"#,##0.00;[Red](#,##0.00)", 0, "0.00"}, Case{"0;-0;\"zero\"", 0, "zero"},
        Case{"0;-0;\"zero\"", -3, "-3"}, Case{"0;;", -3, ""}, Case{";;", 3, ""},
        Case{";;;", -3, ""}, Case{"0.0e+0", 12345, "1.2E+4"},
        Case{"[$-404]上午/下午h\"時\"mm\"分\"", 0.75, "PM6時00分"},
        Case{"[<100]\"small \"0;\"big \"0", -5, "-small 5"},
        Case{"[<100]\"small \"0;\"big \"0", 150, "big 150"},
        Case{"[<0]\"neg\";[>5]\"big\"", 2, "2"}, Case{"0.00;@", -1.5, "-1.50"},
        Case{"@", 2.5, "2.5"}));

// Fills show nothing: text has no column to fill.  The accounting formats of the built-ins.
INSTANTIATE_TEST_SUITE_P(
    Fills, Renders,
    testing::Values(
        Case{"*-0", 3, "3"}, Case{"0*x\" kg\"", 3, "3 kg"}, Case{"* #,##0", 1234, "1,234"},
        Case{"yyyy*- mm", 38000, "2004 01"}, Case{"General*.", 7, "7"},
        Case{"_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"??_);_(@_)", 1234.5, " $1,234.50 "},
        Case{"_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"??_);_(@_)", -1234.5, " $(1,234.50)"},
        Case{"_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)", -7, " (7)"},
        // The zero sections of the accounting formats: "?" placeholders show as blanks.
        Case{"_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"??_);_(@_)", 0, " $-   "},
        Case{"_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)", 0, " - "},
        Case{"_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)", 0, " -   "},
        Case{"0;0;??0.0?", 0, "  0.0 "}, Case{"0;0;[Red]#", 0, ""}));

// Locale-tagged codes of the date and time dialogs show as their untagged forms; the system's
// long date and time show as the long-date token and h:mm:ss AM/PM.
INSTANTIATE_TEST_SUITE_P(
    LocaleTags, Renders,
    testing::Values(
        Case{"[$-409]mmmm d, yyyy;@", 38000, "January 14, 2004"},
        Case{"[$-409]d-mmm-yy;@", 38000, "14-Jan-04"},
        Case{"[$-409]mmmmm-yy;@", 38000, "J-04"},
        Case{"[$-409]m/d/yy h:mm AM/PM;@", 38000.75, "1/14/04 6:00 PM"},
        Case{"[$-409]h:mm:ss AM/PM;@", 0.55, "1:12:00 PM"},
        Case{"[$-F800]dddd\\,\\ mmmm\\ dd\\,\\ yyyy", 38000, "Wednesday, January 14, 2004"},
        Case{"[$-F400]h:mm:ss\\ AM/PM", 0.55, "1:12:00 PM"},
        Case{"[$€-407] #,##0.00", 1234.5, "€ 1,234.50"},
        Case{"[$£-809]#,##0.00;-[$£-809]#,##0.00", -5, "-£5.00"}));

// Trailing-comma scaling: the host divides by the chosen section's scale, which the section is
// chosen without (so "[>=1000000]" still sees the millions).
INSTANTIATE_TEST_SUITE_P(
    Scaling, Renders,
    testing::Values(
        Case{"#,##0,", 1234567, "1,235"}, Case{"#,##0,", -1234567, "-1,235"},
        Case{"0.0,,\"M\"", 2500000, "2.5M"}, Case{"0.0,,\"M\"", 0, "0.0M"},
        Case{"#,##0.0,", 1234567, "1,234.6"}, Case{"0,;(0,)", -42000, "(42)"},
        Case{"0;0,", -5000, "5"}, Case{"0;0,", 5000, "5000"},
        Case{"[>=1000000]0.0,,\"M\";[>=1000]0.0,\"K\";0", 2500000, "2.5M"},
        Case{"[>=1000000]0.0,,\"M\";[>=1000]0.0,\"K\";0", 2500, "2.5K"},
        Case{"[>=1000000]0.0,,\"M\";[>=1000]0.0,\"K\";0", 999, "999"},
        Case{"[<-1000]0,;0", -5000, "-5"}));

TEST(Render, TheScaleOfEachSection) {
    QVFCError error;
    const std::string code = "#,##0,;(0,,);0;@";
    QVFormatCode *p = QVFCCompile(code.data(), code.size(), &error);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(QVFCSectionScale(p, 0), 1000);
    EXPECT_EQ(QVFCSectionScale(p, 1), 1000000);
    EXPECT_EQ(QVFCSectionScale(p, 2), 1);
    EXPECT_EQ(QVFCSectionScale(p, 3), 1);  // the text section
    EXPECT_EQ(QVFCSectionScale(p, -1), 1);
    QVFCScaledValue s;
    ASSERT_EQ(QVFCScaleValue(p, -2.5e6, &s), 0);
    EXPECT_EQ(s.section, 1);
    EXPECT_EQ(s.value, 2.5);  // the absolute value the negative section receives, scaled
    const QVFCItem *items = QVFCItems(p);
    EXPECT_EQ(items[s.firstItem].type, FMT_ITEM_MARKER);
    ASSERT_EQ(QVFCScaleValue(p, 0, &s), 0);
    EXPECT_EQ(s.section, 2);
    EXPECT_EQ(s.firstItem, 0);  // no scale: the whole format, the value as it is
    ASSERT_EQ(QVFCScaleValue(p, HUGE_VAL, &s), 0);
    EXPECT_EQ(s.firstItem, 0);
    EXPECT_EQ(s.value, HUGE_VAL);
    char listing[2048];
    QVFCExplain(p, code.data(), code.size(), listing, sizeof listing);
    EXPECT_NE(std::strstr(listing, "section 1: scale 1000000 (2 trailing commas)"), nullptr)
        << listing;
    EXPECT_EQ(QVFCScaleValue(nullptr, 1, &s), -1);
    QVFCFree(p);
}

TEST(Render, TheGermanSettings) {
    qvtest::Formatter f;
    FMTIntlSettings de;
    ASSERT_EQ(QVDALocaleSettings("de-DE", &de), 0);
    f.setSettings(de);
    QVUTSetLanguage("de");
    EXPECT_EQ(render(f, "#,##0.00 [CUR]", 1234.5, qvfmtCall()).units,
              qvtest::utf16("1.234,50 \u0080"));  // the settings' byte 0x80, widened
    EXPECT_EQ(render(f, "dddd, d. mmmm yyyy", 38000, qvfmtCall()).text,
              "Mittwoch, 14. Januar 2004");
    EXPECT_EQ(render(f, "dd/mm/yyyy hh:mm", 38000.5, qvfmtCall()).text, "14.01.2004 12:00");
    EXPECT_EQ(render(f, "mmmm", 38000 + 50, qvfmtCall()).text, "M\u00e4rz");
    QVUTSetLanguage("en");
}

TEST(Render, EachSectionReturnsItsColour) {
    qvtest::Formatter f;
    const char *code = "[Red]# ?/2;[Blue]# ?/2;[Green]# ?/2";
    EXPECT_EQ(render(f, code, 1.5, qvfmtCall()).color, 3);
    EXPECT_EQ(render(f, code, -1.5, qvfmtCall()).color, 5);
    EXPECT_EQ(render(f, code, 0.0, qvfmtCall()).color, 4);
    EXPECT_EQ(render(f, "[Color17]# ?/2", 1.0, qvfmtCall()).color, 17);
}

TEST(Render, CachedSectionsStillChooseByValue) {
    // The first section, which holds the conditions, must not be kept in the cache with the
    // section one value chose: the next value may need another.
    qvtest::Formatter f;
    qvtest::Call call = qvfmtCall();
    call.cacheKey = 0x5EC7;
    int32_t format = qvtest::write(f, "[Red]# ?/2;[Blue]# ?/4;# ?/8");
    for (int round = 0; round < 2; ++round) {
        qvtest::Result positive = f.format(format, 2.5, call);
        EXPECT_EQ(positive.text, "2 1/2");
        EXPECT_EQ(positive.color, 3);
        qvtest::Result negative = f.format(format, -2.5, call);
        EXPECT_EQ(negative.text, "2 2/4");
        EXPECT_EQ(negative.color, 5);
    }
    QVUTCacheClear();
}

TEST(Render, TextGoesThroughTheTextSection) {
    qvtest::Formatter f;
    using qvtest::renderText;
    EXPECT_EQ(renderText(f, "0;0;0;\"Total: \"@\" units\"", "5"), "Total: 5 units");
    EXPECT_EQ(renderText(f, "# ?/2;\"<\"@@\">\"", "ab"), "<abab>");
    EXPECT_EQ(renderText(f, "@\" / \"", "x"), "x / ");  // a "/" in text needs no care
    EXPECT_EQ(renderText(f, "@\"/\"", "x"), "x/");      // nor a lone one
    EXPECT_EQ(renderText(f, "0;/@\\/", "x"), "/x/");
    EXPECT_EQ(renderText(f, ";;;\"n/a\"", "anything"), "n/a");
    EXPECT_EQ(renderText(f, "# ?/2", "unchanged"), "unchanged");  // no text section
    EXPECT_EQ(renderText(f, "@", ""), "");
    EXPECT_EQ(renderText(f, "_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"??_);_(@_)", "x"), " x ");
    EXPECT_EQ(renderText(f, "0;0;0;@*.", "x"), "x");
    EXPECT_EQ(renderText(f, ";;;", "x"), "x");  // no text section: the text unchanged
}

// The estimate is what FMTFormatText writes, so the longest text a cell holds (32,767 units)
// fits a 16-bit count through a section with literal text around it.
TEST(Render, TheTextEstimateIsExact) {
    struct Case {
        const char *code;
        size_t units;
    };
    const Case cases[] = {
        {"\"Note: \"@", 32767}, {"@", 32767}, {"0;0;0;\"<\"@@\">\"", 7}, {";;;\"n/a\"", 9},
        {";;;", 5}, {"@", 0}, {"0;0;0;\"x\"@\"y\"", 0},
    };
    qvtest::Formatter f;
    for (const Case &c : cases) {
        const std::string text(c.units, 'a');
        QVFCError error;
        QVFormatCode *p = QVFCCompile(c.code, std::strlen(c.code), &error);
        ASSERT_NE(p, nullptr) << c.code;
        size_t estimate = QVFCTextOutputUnits(p, c.units);
        QVFCFree(p);
        EXPECT_LE(estimate, 0xFFFFu) << c.code;
        EXPECT_EQ(qvtest::renderText(f, c.code, text).size(), estimate) << c.code;
    }
    std::string note = qvtest::renderText(f, "\"Note: \"@", std::string(32767, 'z'));
    EXPECT_EQ(note.substr(0, 7), "Note: z");
}

}  // namespace
