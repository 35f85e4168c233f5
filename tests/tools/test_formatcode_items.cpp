// Format code -> items: what each construct becomes, and the section layout.
#include <gtest/gtest.h>

#include "formatcode_support.h"

namespace {

using qvtest::spellByName;

struct Case {
    const char *code;
    const char *items;
};

class Items : public testing::TestWithParam<Case> {};

TEST_P(Items, CompileTo) {
    EXPECT_EQ(spellByName(GetParam().code), GetParam().items) << GetParam().code;
}

// Numbers: placeholders, point, grouping, percent, exponent, literals, the bracketed tokens.
INSTANTIATE_TEST_SUITE_P(
    Numbers, Items,
    testing::Values(
        Case{"0.00", "DIGIT_ZERO DECIMAL_POINT DIGIT_ZERO DIGIT_ZERO |"},
        Case{"#,##0", "DIGIT_OPTIONAL THOUSANDS DIGIT_OPTIONAL DIGIT_OPTIONAL DIGIT_ZERO |"},
        // One grouping token.
        Case{"#,###,##0",
             "DIGIT_OPTIONAL THOUSANDS DIGIT_OPTIONAL DIGIT_OPTIONAL DIGIT_OPTIONAL DIGIT_OPTIONAL "
             "DIGIT_OPTIONAL DIGIT_ZERO |"},
        Case{"?0", "DIGIT_SPACE DIGIT_ZERO |"},
        Case{"0%", "DIGIT_ZERO PERCENT |"},
        Case{"0.00E+00",
             "DIGIT_ZERO DECIMAL_POINT DIGIT_ZERO DIGIT_ZERO EXPONENT DIGIT_ZERO DIGIT_ZERO |"},
        // Shown as E+.
        Case{"0.00e+00",
             "DIGIT_ZERO DECIMAL_POINT DIGIT_ZERO DIGIT_ZERO EXPONENT DIGIT_ZERO DIGIT_ZERO |"},
        Case{"##0.0E+0",
             "DIGIT_OPTIONAL DIGIT_OPTIONAL DIGIT_ZERO DECIMAL_POINT DIGIT_ZERO EXPONENT "
             "DIGIT_ZERO |"},
        Case{"\"$\"#,##0.00",
             "\"$\" DIGIT_OPTIONAL THOUSANDS DIGIT_OPTIONAL DIGIT_OPTIONAL DIGIT_ZERO "
             "DECIMAL_POINT DIGIT_ZERO DIGIT_ZERO |"},
        Case{"0\" kg\"", "DIGIT_ZERO \" kg\" |"},
        Case{"\\$0\\-", "\"$\" DIGIT_ZERO \"-\" |"},
        Case{"_(0_)", "\" \" DIGIT_ZERO \" \" |"},
        Case{"(000) 000-0000",
             "\"(\" DIGIT_ZERO DIGIT_ZERO DIGIT_ZERO \") \" DIGIT_ZERO DIGIT_ZERO DIGIT_ZERO \"-\" "
             "DIGIT_ZERO DIGIT_ZERO DIGIT_ZERO DIGIT_ZERO |"},
        Case{"*-0", "DIGIT_ZERO |"}, Case{"*\xE4\xB8\xAD" "0* ", "DIGIT_ZERO |"},
        // A lone "/" is not a General marker.
        Case{"0\\/0", "DIGIT_ZERO QUOTED_CHAR 559 DIGIT_ZERO |"},
        Case{"0 / 0", "DIGIT_ZERO \" / \" DIGIT_ZERO |"},  // inside a longer run it stays text
        Case{"[CUR]#,##0.00",
             "CURRENCY DIGIT_OPTIONAL THOUSANDS DIGIT_OPTIONAL DIGIT_OPTIONAL DIGIT_ZERO "
             "DECIMAL_POINT DIGIT_ZERO DIGIT_ZERO |"},
        Case{"0 [$€]", "DIGIT_ZERO \" €\" |"},
        // Locale codes are dropped; the currency text before them stays.
        Case{"[$€-407] #,##0",
             "\"€ \" DIGIT_OPTIONAL THOUSANDS DIGIT_OPTIONAL DIGIT_OPTIONAL DIGIT_ZERO |"},
        Case{"[$-409]0;[$-en-US]0", "IF<:abs>2 B0 DIGIT_ZERO | M2 DIGIT_ZERO |"},
        Case{"[$USD-2]0", "\"USD\" DIGIT_ZERO |"},
        Case{"[BOOL]", "BOOLEAN |"},
        Case{"[MASK]0", "MASK_DIGITS DIGIT_ZERO |"},
        Case{"General", "GENERAL |"},
        Case{"general\" m\"", "GENERAL \" m\" |"},
        Case{"", "GENERAL |"},           // an empty code is General
        Case{"[Blue]", "C5 GENERAL |"},  // and so is a colour alone
        Case{"[Color10]0", "C10 DIGIT_ZERO |"}));

// Dates and times: the date/time codes, separators, minutes against months, the 24-hour token.
INSTANTIATE_TEST_SUITE_P(
    Dates, Items,
    testing::Values(
        Case{"yyyy-mm-dd hh:mm",
             "YEAR_4 \"-\" MONTH_2 \"-\" DAY_2 \" \" HOUR_2 TIME_SEP MINUTE_2 24_HOUR |"},
        Case{"d/m/yy", "DAY DATE_SEP MONTH DATE_SEP YEAR_2 |"},
        Case{"dddd, mmmm d, yyyy", "WEEKDAY_NAME \", \" MONTH_NAME \" \" DAY \", \" YEAR_4 |"},
        Case{"ddd mmm mmmmm", "WEEKDAY_NAME2 \" \" MONTH_NAME2 \" \" MONTH_INITIAL |"},
        Case{"h:mm AM/PM", "HOUR TIME_SEP MINUTE_2 \" \" AMPM |"},
        Case{"hh:mm:ss am/pm", "HOUR_2 TIME_SEP MINUTE_2 TIME_SEP SECOND_2 \" \" AMPM |"},
        // Before seconds: minutes, and no hour so no 24h.
        Case{"mm:ss", "MINUTE_2 TIME_SEP SECOND_2 |"},
        Case{"h\"h\" m\"m\"", "HOUR \"h \" MINUTE \"m\" 24_HOUR |"},
        Case{"[h]:mm:ss", "ELAPSED HOUR TIME_SEP MINUTE_2 TIME_SEP SECOND_2 24_HOUR |"},
        Case{"mm/dd/yyyy", "MONTH_2 DATE_SEP DAY_2 DATE_SEP YEAR_4 |"},
        Case{"dd.mm.yyyy", "DAY_2 \".\" MONTH_2 \".\" YEAR_4 |"},
        Case{"\"/\"dd", "QUOTED_CHAR 559 DAY_2 |"},
        Case{"[LONGDATE]", "LONG_DATE |"},
        // The AM/PM markers of the East Asian built-ins are the AM/PM token.
        Case{"上午/下午h\"時\"mm\"分\"", "AMPM HOUR \"時\" MINUTE_2 \"分\" |"},
        Case{"yyyy/m/d 午前/午後h:mm",
             "YEAR_4 DATE_SEP MONTH DATE_SEP DAY \" \" AMPM HOUR TIME_SEP MINUTE_2 |"},
        Case{"오전/오후 h:mm:ss", "AMPM \" \" HOUR TIME_SEP MINUTE_2 TIME_SEP SECOND_2 |"},
        // The system's long date and time take the place of the codes written after them.
        Case{"[$-F800]dddd\\,\\ mmmm\\ dd\\,\\ yyyy", "SYSTEM_LONG_DATE |"},
        Case{"[$-x-sysdate]dddd, mmmm dd, yyyy", "SYSTEM_LONG_DATE |"},
        Case{"[$-F400]h:mm:ss\\ AM/PM", "SYSTEM_LONG_TIME |"},
        Case{"[$-x-systime]h:mm:ss AM/PM", "SYSTEM_LONG_TIME |"},
        Case{"[mm]:ss.00", "ELAPSED_MINUTES_2 TIME_SEP SECOND_2 SECOND_FRACTION_2 |"},
        Case{"[hh]:mm [s]", "ELAPSED_HOURS_2 TIME_SEP MINUTE_2 \" \" ELAPSED_SECONDS 24_HOUR |"},
        Case{"mmss.0", "MINUTE_2 SECOND_2 SECOND_FRACTION_1 |"},
        Case{"h:m:s a/p", "HOUR TIME_SEP MINUTE TIME_SEP SECOND \" \" AMPM_INITIAL_LOWER |"},
        Case{"h A/P", "HOUR \" \" AMPM_INITIAL |"},
        Case{"[$-411]g gg ggg e ee", "ERA_LETTER \" \" ERA_NAME_SHORT \" \" ERA_NAME \" \" "
                                     "ERA_YEAR \" \" ERA_YEAR_2 |"},
        Case{"[$-ja-JP]ge", "ERA_LETTER ERA_YEAR |"},
        Case{"[$-404]e/m/d", "ROC_YEAR DATE_SEP MONTH DATE_SEP DAY |"},
        Case{"b bb bbbb", "BUDDHIST_YEAR_2 \" \" BUDDHIST_YEAR_2 \" \" BUDDHIST_YEAR_4 |"},
        Case{"[$-409]mmmm d, yyyy;@", "MONTH_NAME \" \" DAY \", \" YEAR_4 | T: NUMBER_TEXT |"},
        Case{"[SHORTDATE] hh:mm", "SHORT_DATE \" \" HOUR_2 TIME_SEP MINUTE_2 24_HOUR |"}));

// Fractions: the code's placeholders and text around the fraction token, which stands for the
// "/" and names the denominator; a written denominator without a code of its own follows it in
// a word.
INSTANTIATE_TEST_SUITE_P(
    Fractions, Items,
    testing::Values(
        Case{"# ?/?", "DIGIT_OPTIONAL \" \" DIGIT_SPACE FRACTION_1 DIGIT_SPACE |"},
        Case{"# ?\?/??", "DIGIT_OPTIONAL \" \" DIGIT_SPACE DIGIT_SPACE FRACTION_2 DIGIT_SPACE "
                         "DIGIT_SPACE |"},
        Case{"??\?/???", "DIGIT_SPACE DIGIT_SPACE DIGIT_SPACE FRACTION_3 DIGIT_SPACE DIGIT_SPACE "
                         "DIGIT_SPACE |"},
        Case{"0/#", "DIGIT_ZERO FRACTION_1 DIGIT_OPTIONAL |"},
        Case{"# ?/2", "DIGIT_OPTIONAL \" \" DIGIT_SPACE FRACTION_HALVES |"},
        Case{"# ?/4", "DIGIT_OPTIONAL \" \" DIGIT_SPACE FRACTION_QUARTERS |"},
        Case{"# ?/8", "DIGIT_OPTIONAL \" \" DIGIT_SPACE FRACTION_EIGHTHS |"},
        Case{"# ?\?/16", "DIGIT_OPTIONAL \" \" DIGIT_SPACE DIGIT_SPACE FRACTION_SIXTEENTHS |"},
        Case{"# ?/10", "DIGIT_OPTIONAL \" \" DIGIT_SPACE FRACTION_TENTHS |"},
        Case{"# ?\?/100", "DIGIT_OPTIONAL \" \" DIGIT_SPACE DIGIT_SPACE FRACTION_HUNDREDTHS |"},
        Case{"?/3", "DIGIT_SPACE FRACTION_DENOMINATOR 65539 |"},
        Case{"\"in \"0 ?/1000\" in\"",
             "\"in \" DIGIT_ZERO \" \" DIGIT_SPACE FRACTION_DENOMINATOR 66536 \" in\" |"},
        Case{"[Red]# ?/?", "C3 DIGIT_OPTIONAL \" \" DIGIT_SPACE FRACTION_1 DIGIT_SPACE |"}));

// Sections: default conditions jump from the start of the first section to inline targets;
// explicit conditions replace them; the text section comes last.
INSTANTIATE_TEST_SUITE_P(
    Sections, Items,
    testing::Values(
        Case{"#,##0.00;[Red](#,##0.00)",
             "IF<:abs>2 B0 DIGIT_OPTIONAL THOUSANDS DIGIT_OPTIONAL DIGIT_OPTIONAL DIGIT_ZERO "
             "DECIMAL_POINT DIGIT_ZERO DIGIT_ZERO | "
             "M2 C3 \"(\" DIGIT_OPTIONAL THOUSANDS DIGIT_OPTIONAL DIGIT_OPTIONAL DIGIT_ZERO "
             "DECIMAL_POINT DIGIT_ZERO DIGIT_ZERO \")\" |"},
        Case{"0;-0;\"zero\"",
             "IF<:abs>2 B0 IF=:abs>3 B0 DIGIT_ZERO | M2 \"-\" DIGIT_ZERO | M3 \"zero\" |"},
        Case{"0;;", "IF<:abs>2 B0 IF=:abs>3 B0 DIGIT_ZERO | M2 24_HOUR | M3 24_HOUR |"},
        // Every section empty: numbers show nothing, and the text section is dropped.
        Case{";;;", "IF<:abs>2 B0 IF=:abs>3 B0 24_HOUR | M2 24_HOUR | M3 24_HOUR |"},
        Case{"0;0;0;\"t:\"@",
             "IF<:abs>2 B0 IF=:abs>3 B0 DIGIT_ZERO | M2 DIGIT_ZERO | M3 DIGIT_ZERO | "
             "T: \"t:\" NUMBER_TEXT |"},
        Case{"0.0;@", "DIGIT_ZERO DECIMAL_POINT DIGIT_ZERO | T: NUMBER_TEXT |"},
        // A lone "/" is text in the text section.
        Case{"0;@\"/\"", "DIGIT_ZERO | T: NUMBER_TEXT \"/\" |"},
        Case{"@", "GENERAL | T: NUMBER_TEXT |"},
        Case{";;;\"n/a\"",
             "IF<:abs>2 B0 IF=:abs>3 B0 24_HOUR | M2 24_HOUR | M3 24_HOUR | T: \"n/a\" |"},
        Case{"[<100]0;0.0",
             "IF<:signed>1 B100 DIGIT_ZERO DECIMAL_POINT DIGIT_ZERO | M1 DIGIT_ZERO |"},
        Case{"[>=1E3]0", "IF>=:signed>1 B1000 GENERAL | M1 DIGIT_ZERO |"},
        Case{"[>=100]0;[<-2.5]0.0",
             "IF>=:signed>1 B100 IF<:signed>2 B-2.5 GENERAL | M1 DIGIT_ZERO | "
             "M2 DIGIT_ZERO DECIMAL_POINT DIGIT_ZERO |"},
        Case{"[Red][<=5]0;[Blue][>5]0;0.0",
             "IF<=:signed>1 B5 IF>:signed>2 B5 DIGIT_ZERO DECIMAL_POINT DIGIT_ZERO | "
             "M1 C3 DIGIT_ZERO | M2 C5 DIGIT_ZERO |"},
        Case{"[<>0]0;\"zero\"", "IF<>:signed>1 B0 \"zero\" | M1 DIGIT_ZERO |"},
        // The zero section: "?" is a blank, "#" and commas nothing, "0" stays a placeholder.
        Case{"0;0;\"-\"??", "IF<:abs>2 B0 IF=:abs>3 B0 DIGIT_ZERO | M2 DIGIT_ZERO | M3 \"-  \" |"},
        Case{"0;0;#,##0.0?",
             "IF<:abs>2 B0 IF=:abs>3 B0 DIGIT_ZERO | M2 DIGIT_ZERO | "
             "M3 DIGIT_ZERO DECIMAL_POINT DIGIT_ZERO \" \" |"},
        Case{"0;0;#", "IF<:abs>2 B0 IF=:abs>3 B0 DIGIT_ZERO | M2 DIGIT_ZERO | M3 24_HOUR |"},
        // With explicit conditions the third section takes other values too.
        Case{"[<0]0;[>9]0;??",
             "IF<:signed>1 B0 IF>:signed>2 B9 DIGIT_SPACE DIGIT_SPACE | M1 DIGIT_ZERO | "
             "M2 DIGIT_ZERO |"}));

TEST(Items, TextRunsKeepCharactersBeyondTheBasicPlane) {
    EXPECT_EQ(spellByName("0\"\xF0\x9F\x98\x80\""), "DIGIT_ZERO \"\xF0\x9F\x98\x80\" |");
}

TEST(Items, ColumnsAreCharacters) {
    // The refusal names the column by characters: "€€" are two columns, six bytes.
    EXPECT_EQ(qvtest::refusal("\"€€\"0x").substr(0, 2), "6:");
}

TEST(Items, TheMostTokensASectionHolds) {
    std::string full(256, '0');
    EXPECT_FALSE(spellByName(full).empty());
    EXPECT_EQ(qvtest::refusal(full + "0").substr(0, 4), "257:");
    // Literal units count as tokens too; the quoted "/" takes two.
    EXPECT_EQ(qvtest::refusal(std::string(255, '0') + "\\/").substr(0, 4), "256:");
}

}  // namespace

namespace {

// A caller that lays text out in columns compiles each fill "*x" as a marker unit and x, and
// finds both where the engine put them; without a marker a fill is nothing, as in QVFCCompile.
TEST(Items, FillsMarkedForACallerWithColumns) {
    constexpr uint16_t kMarker = 0xFFFF;
    const std::string marker = "\xEF\xBF\xBF";  // U+FFFF in UTF-8
    struct Fill {
        const char *code;
        double value;
        std::string shown;
    };
    const Fill cases[] = {
        {"_($* #,##0.00_)", 1234.5, " $" + marker + " 1,234.50 "},
        {"_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"??_)", 0, " $" + marker + " -   "},
        {"0*-", 5, "5" + marker + "-"},
        {"*0#", 5, marker + "05"},  // a digit as the fill character stays text
        {"0*\xF0\x9D\x84\x9E", 5, "5" + marker + "\xF0\x9D\x84\x9E"},  // a pair of units
        {"0", 5, "5"},
    };
    qvtest::Formatter f;
    for (const Fill &c : cases) {
        const std::string code = c.code;
        QVFCError error;
        QVFormatCode *p = QVFCCompileMarkingFills(code.data(), code.size(), kMarker, &error);
        ASSERT_NE(p, nullptr) << code << ": " << error.message;
        static int32_t key = 2000000;
        key += 2;
        QVFCPlacement placement;
        ASSERT_EQ(QVFCWrite(p, f.store.handle(), key, key + 1, &placement), 0) << code;
        EXPECT_EQ(f.format(placement.formatId, c.value, qvtest::qvfmtCall()).text, c.shown)
            << code;
        QVFCFree(p);
    }
    QVFCError error;
    QVFormatCode *unmarked = QVFCCompileMarkingFills("*-0", 3, 0, &error);
    ASSERT_NE(unmarked, nullptr);
    EXPECT_EQ(QVFCItemCount(unmarked), 2u);  // the digit and the end, as QVFCCompile gives
    QVFCFree(unmarked);
}

}  // namespace
