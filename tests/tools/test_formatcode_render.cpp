// Format code -> text through the real library: the items the compiler lays out are the ones the
// engine reads, and each section receives the value it should.
#include <gtest/gtest.h>

#include "formatcode_support.h"

namespace {

using qvtest::qvfmtCall;
using qvtest::render;

struct Case {
    const char *code;
    double value;
    const char *text;
};

class Renders : public testing::TestWithParam<Case> {
protected:
    qvtest::Formatter f;
};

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
    EXPECT_EQ(renderText(f, ";;;\"n/a\"", "anything"), "n/a");
    EXPECT_EQ(renderText(f, "# ?/2", "unchanged"), "unchanged");  // no text section
    EXPECT_EQ(renderText(f, "@", ""), "");
}

}  // namespace
