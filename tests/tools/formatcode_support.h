// Helpers for the compiler's tests: a compact spelling of compiled items, and a compile-and-
// render path through the real library.
#ifndef QV_TESTS_FORMATCODE_SUPPORT_H
#define QV_TESTS_FORMATCODE_SUPPORT_H

#include <gtest/gtest.h>

#include <string>

#include "qv_formatcode.h"
#include "test_support.h"

namespace qvtest {

// The items of a compiled code, one word each: a token code ("257"), a text run ("\"(\""),
// a colour ("C3"), a condition ("IF<0:abs>2", operator, passed value, target), its bound
// ("B0"), a marker ("M2"), the end ("|"), and "T:" before the text section.  Empty when the
// code is refused.  This is the spelling of the table of built-in formats.
std::string spell(const std::string &code);
// The same with each token by its name in the token table ("DIGIT_OPTIONAL"); a code that no
// token has keeps its number.
std::string spellByName(const std::string &code);

// The refusal of a code: "column: message", or "accepted".
std::string refusal(const std::string &code);

// Dates as the 1900 date system counts them.
constexpr uint32_t kDayOffset1900 = 2415020;

// Compiles `code` into the formatter's store and renders `value` through FMTFormatNumber with
// the 1900 date system; "REFUSED: ..." when the code does not compile.
// Writes the compiled code into the formatter's store; its formatId, or -1.
int32_t write(Formatter &f, const std::string &code);

Result render(Formatter &f, const std::string &code, double value, const Call &call = Call());

// Compiles `code` and shows `text` through FMTFormatText and the code's text section (the text
// unchanged when it has none).
std::string renderText(Formatter &f, const std::string &code, const std::string &text);

// Call settings for the 1900 date system and one-digit exponents, as qvfmt uses them.
Call qvfmtCall();
// The same with the spreadsheet's display rules (FMT_NUMBER_SPREADSHEET_DISPLAY).
Call spreadsheetCall();

// A row of the tables of rendered codes: a code, a value and the text it shows.
struct CodeCase {
    const char *code;
    double value;
    const char *text;
};

// A table's test, with a formatter of its own.
template <typename Case>
class FormatterTest : public testing::TestWithParam<Case> {
protected:
    Formatter f;
};

}  // namespace qvtest

#endif
