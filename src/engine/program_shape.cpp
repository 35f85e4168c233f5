// Recognition of the plain programs that the one-pass routes write.  Each part is one tight loop
// over its tokens: the text in front, the integer run, the point and the fraction placeholders,
// the exponent token and its placeholders, the text behind; any other token, or one out of this
// order, leaves the program to the walk.  A date and time program has no digit placeholders, so
// it is never one of the number programs; the date route measures it.
#include "program_shape.h"

#include "date_route.h"
#include "token_steps.h"

namespace qv {

namespace {

// Programs up to this size take the one-pass routes.  Together with the bound on the integer
// digits of the fixed route it keeps their text far below the 256 units that every output holds
// (sign, 64 tokens, 64 integer digits, their 42 separators and a carry; or the exponent text),
// so no capacity or write bound can end it early.
constexpr int32_t kPlainMaxTokens = 64;

// Text around the number: a literal unit or the percent sign.
bool isPlainText(uint32_t word) {
    return !(word & FMT_TOKEN_CODED) || word == (FMT_TOKEN_CODED | FMT_TOKEN_PERCENT);
}

bool isThousands(uint32_t word) { return word == (FMT_TOKEN_CODED | FMT_TOKEN_THOUSANDS); }

bool isBlankPlaceholder(uint32_t word) {
    return word == (FMT_TOKEN_CODED | FMT_TOKEN_DIGIT_SPACE);
}

int32_t skipPlaceholders(const uint32_t *tokens, int32_t i, int32_t count) {
    while (i < count && isPlaceholderToken(tokens[i])) ++i;
    return i;
}

}  // namespace

ProgramShape recognizeProgram(const FMTCompiledFormat &f) {
    ProgramShape p = {};
    p.route = ProgramRoute::kWalk;
    const uint32_t *tokens = f.tokens;
    const int32_t count = f.tokenCount;
    if (measureDateProgram(f, &p.dateUnits)) {
        p.route = ProgramRoute::kDate;
        return p;
    }
    if (count < 0 || count > kPlainMaxTokens) return p;

    int32_t i = 0;
    for (; i < count && isPlainText(tokens[i]); ++i)
        if (isDigitUnit(plainTextUnit(tokens[i]))) p.digitInFront = true;
    p.intFrom = i;
    int32_t thousands = 0;
    for (; i < count; ++i) {
        if (isThousands(tokens[i])) ++thousands;
        else if (isBlankPlaceholder(tokens[i])) p.blankInInteger = true;
        else if (!isPlaceholderToken(tokens[i])) break;
    }
    p.intEnd = i;
    // The integer run ends with a placeholder: a thousands token there would group at the point
    // or at the text behind.
    if (i == p.intFrom || !isPlaceholderToken(tokens[i - 1])) return p;
    p.grouped = thousands > 0;
    p.hasPoint = i < count && tokens[i] == (FMT_TOKEN_CODED | FMT_TOKEN_DECIMAL_POINT);
    if (p.hasPoint) ++i;
    p.fracFrom = i;
    i = p.fracEnd = skipPlaceholders(tokens, i, count);
    p.fractionFilled = true;
    for (int32_t k = p.fracFrom; k < p.fracEnd; ++k)
        if (placeholderFill(tokens[k]) == 0) p.fractionFilled = false;

    ProgramRoute route = ProgramRoute::kFixed;
    int32_t expPlaceholders = 0;
    p.expFrom = p.expEnd = i;
    if (i < count && tokens[i] == (FMT_TOKEN_CODED | FMT_TOKEN_EXPONENT)) {
        // Scientific layout groups nothing.
        if (p.grouped) return p;
        route = ProgramRoute::kScientific;
        p.expFrom = ++i;
        i = p.expEnd = skipPlaceholders(tokens, i, count);
        expPlaceholders = p.expEnd - p.expFrom;
    }
    p.backFrom = i;
    while (i < count && isPlainText(tokens[i])) ++i;
    if (i == count && p.intEnd - p.intFrom - thousands == f.intPlaceholders &&
        p.fracEnd - p.fracFrom == f.fracPlaceholders && expPlaceholders == f.expPlaceholders)
        p.route = route;
    return p;
}

}  // namespace qv
