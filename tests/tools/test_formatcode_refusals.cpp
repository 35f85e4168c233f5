// What the engine cannot render faithfully is refused, naming the construct and its column.
#include <gtest/gtest.h>

#include "formatcode_support.h"

namespace {

struct Case {
    const char *code;
    int32_t column;
    const char *mentions;
};

class Refusals : public testing::TestWithParam<Case> {};

TEST_P(Refusals, NameTheConstructAndItsColumn) {
    const Case &c = GetParam();
    std::string r = qvtest::refusal(c.code);
    EXPECT_EQ(r.substr(0, r.find(':')), std::to_string(c.column)) << c.code << " -> " << r;
    EXPECT_NE(r.find(c.mentions), std::string::npos) << c.code << " -> " << r;
}

INSTANTIATE_TEST_SUITE_P(
    Engine, Refusals,
    testing::Values(
        Case{"0.0E+0,", 7, "trailing-comma scaling in a scientific format"},
        Case{"0,.0", 2, "',' outside the digit placeholders"}, Case{"0.00E-00", 5, "E-"},
        Case{"ge", 1, "an era needs the language of its calendar"},
        Case{"[$-409]yyyy e", 13, "[$-411] for Japanese eras"},
        Case{"[$-411]gggg", 8, "eras are g, gg or ggg"}, Case{"[$-411]eee", 8, "e or ee"},
        Case{"[$-404]gge", 8, "an era needs the language"}, Case{"bbb", 1, "b, bb or bbbb"},
        Case{"0.0e", 4, "an exponent is written E+"}, Case{"# ?/????", 4, "more than three digits"},
        Case{"# ?/65536", 4, "above 65535"}, Case{"# ?/99999999999", 4, "above 65535"},
        Case{"# ?/", 4, "needs a denominator"},
        Case{"# ?/? ?", 7, "placeholders after the fraction"},
        Case{"0 0 ?/?", 3, "apart from the whole part"}, Case{"# ?/? ?/?", 8, "a second fraction"},
        // A fraction section groups its whole part only: commas elsewhere are refused.
        Case{"#,##0, ?/?", 6, "trailing-comma scaling in a fraction section"},
        Case{"# #, ?/?", 4, "trailing-comma scaling in a fraction section"},
        Case{",# ?/?", 1, "',' outside the digit placeholders"},
        Case{"\"a\",# ?/?", 4, "',' outside the digit placeholders"},
        Case{"?,?/?", 2, "',' in a fraction's numerator"},
        Case{"# ?,?/?", 4, "',' in a fraction's numerator"},
        Case{"#,##0 ?/?,?", 10, "',' in a fraction's denominator"},
        Case{"# ?/1,000", 6, "',' in a fraction's denominator"},
        Case{"# ?/? ,", 7, "',' after the fraction"},
        Case{"0.0 ?/?", 2, "'.' in a fraction section"},
        Case{"# ?/?%", 6, "'%' in a fraction section"},
        Case{"0 b", 3, "the letter 'b' needs quotes"}, Case{"[hhh]:mm", 1, "one or two letters"},
        Case{"[mmm]", 1, "one or two letters"}, Case{"h:mm A/p", 6, "one case for both halves"},
        Case{"mm.00", 3, "fractions of a second follow the seconds"},
        Case{"ss.0000", 7, "more than three places"}, Case{"ss.0#", 5, "written with 0s"},
        Case{"yyy", 1, "yy or yyyy"}, Case{"ddddd", 1, "dddd"},
        Case{"yyyy 0", 6, "'0' in a date or time section"},
        Case{"General 0", 9, "'0' in a section with General"},
        Case{"00.0E+0", 5, "a 0 before the last integer placeholder"},
        Case{"0.0E+#", 6, "only 0 placeholders"}, Case{"0E+", 2, "0 placeholders after it"},
        Case{"0.0.0", 4, "second decimal point"}, Case{"0%%", 3, "second '%'"},
        Case{"#,##0\"-\"00", 6, "text between grouped"},
        Case{"\"No 1 \"#,##0", 1, "digits in text before a grouped number"},
        Case{",0", 1, "outside the digit placeholders"}));

INSTANTIATE_TEST_SUITE_P(
    Syntax, Refusals,
    testing::Values(
        Case{"0;0;0;0;0", 8, "fifth section"},
        Case{"0\"abc", 2, "quote that is not closed"},
        Case{"[Red0", 1, "bracket that is not closed"},
        Case{"0]", 2, "']' without '['"},
        Case{"0.00x", 5, "letter 'x'"},
        Case{"0 5", 3, "digit '5'"},
        Case{"0|", 2, "character '|'"},
        Case{"0\\", 2, "backslash at the end"},
        Case{"0*", 2, "'*' at the end"},
        Case{"[Purple]0", 1, "unknown bracket [Purple]"},
        Case{"[Color57]0", 1, "1 to 56"},
        Case{"[<abc]0", 1, "operator and a number"},
        Case{"[<1e999]0", 1, "out of range"},
        Case{"[$-1010409]d/m/yyyy", 1, "a calendar or numeral system"},
        Case{"[$-zz_]0", 1, "the locale code of [$-zz_]"},
        Case{"[$€-F800]", 1, "currency text with the system's date"},
        Case{"[$-F800]dddd 0", 14, "'0' beside the system's date"},
        Case{"[$-F800][$-F400]", 9, "a second system date"},
        Case{"[Red][Blue]0", 6, "second colour"},
        Case{"[<0][>5]0", 5, "second condition"},
        Case{"\xFF" "0", 1, "malformed UTF-8"},
        // Control characters, quoted or not: they would reach the output as they are.
        Case{"0\"\n\"0", 3, "a control character (U+000A)"},
        Case{"0\t0", 2, "a control character (U+0009)"},
        Case{"\\\x1B[31m0", 2, "a control character (U+001B)"},
        Case{"0[$\x7F]", 4, "a control character (U+007F)"},
        Case{"0;@\"\r\"", 5, "a control character (U+000D)"}));

INSTANTIATE_TEST_SUITE_P(
    Sections, Refusals,
    testing::Values(
        Case{"@;0", 1, "@ outside the text section"},
        Case{"0@", 1, "'0' in the text section"},
        Case{"0;0;0;", 7, "empty text section"},
        Case{"0;[<0]0", 3, "needs one in the first"},
        Case{"[<0]0;0;0", 1, "the second needs one too"},
        Case{"[<0]0;[>5]0;[=0]0", 13, "third section"}));

}  // namespace
