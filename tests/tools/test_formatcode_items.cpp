// Format code -> items: what each construct becomes, and the section layout.
#include <gtest/gtest.h>

#include "formatcode_support.h"

namespace {

using qvtest::spell;

struct Case {
    const char *code;
    const char *items;
};

class Items : public testing::TestWithParam<Case> {};

TEST_P(Items, CompileTo) { EXPECT_EQ(spell(GetParam().code), GetParam().items) << GetParam().code; }

// Numbers: placeholders, point, grouping, percent, exponent, literals, the bracketed tokens.
INSTANTIATE_TEST_SUITE_P(
    Numbers, Items,
    testing::Values(
        Case{"0.00", "256 259 256 256 |"},
        Case{"#,##0", "257 266 257 257 256 |"},
        Case{"#,###,##0", "257 266 257 257 257 257 257 256 |"},  // one grouping token
        Case{"?0", "258 256 |"},
        Case{"0%", "256 260 |"},
        Case{"0.00E+00", "256 259 256 256 267 256 256 |"},
        Case{"0.00e+00", "256 259 256 256 267 256 256 |"},  // shown as E+
        Case{"##0.0E+0", "257 257 256 259 256 267 256 |"},
        Case{"\"$\"#,##0.00", "\"$\" 257 266 257 257 256 259 256 256 |"},
        Case{"0\" kg\"", "256 \" kg\" |"},
        Case{"\\$0\\-", "\"$\" 256 \"-\" |"},
        Case{"_(0_)", "\" \" 256 \" \" |"},
        Case{"(000) 000-0000", "\"(\" 256 256 256 \") \" 256 256 256 \"-\" 256 256 256 256 |"},
        Case{"*-0", "256 |"}, Case{"*\xE4\xB8\xAD" "0* ", "256 |"},
        Case{"0\\/0", "256 263 559 256 |"},  // a lone "/" is not a General marker
        Case{"0 / 0", "256 \" / \" 256 |"},  // inside a longer run it stays text
        Case{"[CUR]#,##0.00", "265 257 266 257 257 256 259 256 256 |"},
        Case{"0 [$€]", "256 \" €\" |"},
        // Locale codes are dropped; the currency text before them stays.
        Case{"[$€-407] #,##0", "\"€ \" 257 266 257 257 256 |"},
        Case{"[$-409]0;[$-en-US]0", "IF<:abs>2 B0 256 | M2 256 |"},
        Case{"[$USD-2]0", "\"USD\" 256 |"},
        Case{"[BOOL]", "268 |"},
        Case{"[MASK]0", "262 256 |"},
        Case{"General", "269 |"},
        Case{"general\" m\"", "269 \" m\" |"},
        Case{"", "269 |"},           // an empty code is General
        Case{"[Blue]", "C5 269 |"},  // and so is a colour alone
        Case{"[Color10]0", "C10 256 |"}));

// Dates and times: the date/time codes, separators, minutes against months, the 24-hour token.
INSTANTIATE_TEST_SUITE_P(
    Dates, Items,
    testing::Values(
        Case{"yyyy-mm-dd hh:mm", "295 \"-\" 291 \"-\" 289 \" \" 297 305 299 306 |"},
        Case{"d/m/yy", "290 304 292 304 296 |"},
        Case{"dddd, mmmm d, yyyy", "307 \", \" 293 \" \" 290 \", \" 295 |"},
        Case{"ddd mmm mmmmm", "288 \" \" 294 \" \" 314 |"},
        Case{"h:mm AM/PM", "298 305 299 \" \" 303 |"},
        Case{"hh:mm:ss am/pm", "297 305 299 305 301 \" \" 303 |"},
        Case{"mm:ss", "299 305 301 |"},  // before seconds: minutes, and no hour so no 24h
        Case{"h\"h\" m\"m\"", "298 \"h \" 300 \"m\" 306 |"},
        Case{"[h]:mm:ss", "316 298 305 299 305 301 306 |"},
        Case{"mm/dd/yyyy", "291 304 289 304 295 |"},
        Case{"dd.mm.yyyy", "289 \".\" 291 \".\" 295 |"},
        Case{"\"/\"dd", "263 559 289 |"},
        Case{"[LONGDATE]", "308 |"},
        // The AM/PM markers of the East Asian built-ins are the AM/PM token.
        Case{"上午/下午h\"時\"mm\"分\"", "303 298 \"時\" 299 \"分\" |"},
        Case{"yyyy/m/d 午前/午後h:mm", "295 304 292 304 290 \" \" 303 298 305 299 |"},
        Case{"오전/오후 h:mm:ss", "303 \" \" 298 305 299 305 301 |"},
        // The system's long date and time take the place of the codes written after them.
        Case{"[$-F800]dddd\\,\\ mmmm\\ dd\\,\\ yyyy", "308 |"},
        Case{"[$-x-sysdate]dddd, mmmm dd, yyyy", "308 |"},
        Case{"[$-F400]h:mm:ss\\ AM/PM", "298 305 299 305 301 \" \" 303 |"},
        Case{"[$-x-systime]h:mm:ss AM/PM", "298 305 299 305 301 \" \" 303 |"},
        Case{"[$-409]mmmm d, yyyy;@", "293 \" \" 290 \", \" 295 | T: 261 |"},
        Case{"[SHORTDATE] hh:mm", "309 \" \" 297 305 299 306 |"}));

// Fractions: the whole part and the fraction become one fraction token.
INSTANTIATE_TEST_SUITE_P(Fractions, Items,
                         testing::Values(Case{"# ?/?", "273 |"}, Case{"# ?\?/??", "274 |"},
                                         Case{"# ??\?/???", "275 |"}, Case{"# ?/2", "276 |"},
                                         Case{"# ?/4", "277 |"}, Case{"# ?/8", "278 |"},
                                         Case{"# ?\?/16", "279 |"}, Case{"# ?/10", "280 |"},
                                         Case{"# ?\?/100", "281 |"},
                                         Case{"[Red]# ?/?", "C3 273 |"}));

// Sections: default conditions jump from the start of the first section to inline targets;
// explicit conditions replace them; the text section comes last.
INSTANTIATE_TEST_SUITE_P(
    Sections, Items,
    testing::Values(
        Case{"#,##0.00;[Red](#,##0.00)",
             "IF<:abs>2 B0 257 266 257 257 256 259 256 256 | "
             "M2 C3 \"(\" 257 266 257 257 256 259 256 256 \")\" |"},
        Case{"0;-0;\"zero\"", "IF<:abs>2 B0 IF=:abs>3 B0 256 | M2 \"-\" 256 | M3 \"zero\" |"},
        Case{"0;;", "IF<:abs>2 B0 IF=:abs>3 B0 256 | M2 306 | M3 306 |"},
        // Every section empty: numbers show nothing, and the text section is dropped.
        Case{";;;", "IF<:abs>2 B0 IF=:abs>3 B0 306 | M2 306 | M3 306 |"},
        Case{"0;0;0;\"t:\"@", "IF<:abs>2 B0 IF=:abs>3 B0 256 | M2 256 | M3 256 | T: \"t:\" 261 |"},
        Case{"0.0;@", "256 259 256 | T: 261 |"},
        Case{"0;@\"/\"", "256 | T: 261 \"/\" |"},  // a lone "/" is text in the text section
        Case{"@", "269 | T: 261 |"},
        Case{";;;\"n/a\"", "IF<:abs>2 B0 IF=:abs>3 B0 306 | M2 306 | M3 306 | T: \"n/a\" |"},
        Case{"[<100]0;0.0", "IF<:signed>1 B100 256 259 256 | M1 256 |"},
        Case{"[>=1E3]0", "IF>=:signed>1 B1000 269 | M1 256 |"},
        Case{"[>=100]0;[<-2.5]0.0", "IF>=:signed>1 B100 IF<:signed>2 B-2.5 269 | M1 256 | M2 256 259 256 |"},
        Case{"[Red][<=5]0;[Blue][>5]0;0.0",
             "IF<=:signed>1 B5 IF>:signed>2 B5 256 259 256 | M1 C3 256 | M2 C5 256 |"},
        Case{"[<>0]0;\"zero\"", "IF<>:signed>1 B0 \"zero\" | M1 256 |"},
        // The zero section: "?" is a blank, "#" and commas nothing, "0" stays a placeholder.
        Case{"0;0;\"-\"??", "IF<:abs>2 B0 IF=:abs>3 B0 256 | M2 256 | M3 \"-  \" |"},
        Case{"0;0;#,##0.0?", "IF<:abs>2 B0 IF=:abs>3 B0 256 | M2 256 | M3 256 259 256 \" \" |"},
        Case{"0;0;#", "IF<:abs>2 B0 IF=:abs>3 B0 256 | M2 256 | M3 306 |"},
        // With explicit conditions the third section takes other values too.
        Case{"[<0]0;[>9]0;??", "IF<:signed>1 B0 IF>:signed>2 B9 258 258 | M1 256 | M2 256 |"}));

TEST(Items, TextRunsKeepCharactersBeyondTheBasicPlane) {
    EXPECT_EQ(spell("0\"\xF0\x9F\x98\x80\""), "256 \"\xF0\x9F\x98\x80\" |");
}

TEST(Items, ColumnsAreCharacters) {
    // The refusal names the column by characters: "€€" are two columns, six bytes.
    EXPECT_EQ(qvtest::refusal("\"€€\"0x").substr(0, 2), "6:");
}

TEST(Items, TheMostTokensASectionHolds) {
    std::string full(256, '0');
    EXPECT_FALSE(spell(full).empty());
    EXPECT_EQ(qvtest::refusal(full + "0").substr(0, 4), "257:");
    // Literal units count as tokens too; the quoted "/" takes two.
    EXPECT_EQ(qvtest::refusal(std::string(255, '0') + "\\/").substr(0, 4), "256:");
}

}  // namespace
