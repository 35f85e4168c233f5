// The steps of the fraction route: the fraction codes and what each one asks for (the best
// fraction within a count of denominator digits, or a fixed denominator), and the text by the
// spreadsheet's display rules.
#ifndef QV_FMT_ENGINE_FRACTION_STEPS_H
#define QV_FMT_ENGINE_FRACTION_STEPS_H

#include <stdint.h>

#include "format_state.h"

namespace qv {

enum class FractionKind { Best, Fixed, Hundredths };

struct FractionCode {
    FractionKind kind;
    double term;          // the engine's rounding term t
    int32_t denominator;  // d of a fixed denominator, or the limit L of a best fraction
    bool extraCandidate;  // the engine's best fraction stopped at the limit weighs one more
};

// The record's fraction: its code's entry, and the index of the token that decides (the last
// fraction token).  A fixed denominator of FMT_TOKEN_FRACTION_DENOMINATOR comes from the word
// after it; one that is missing or out of range shows as 1 (no fraction is ever written).
// False for a code that no fraction has.
bool findFraction(const FMTCompiledFormat &f, FractionCode *code, int32_t *tokenIndex);

// The digits of a best fraction's limit L (10, 100, 1000), or of a fixed denominator.
int32_t decimalDigitCount(uint32_t n);

// The text as a spreadsheet shows it, from s.out on: the program's placeholders and text around
// the fraction token at `tokenIndex` (-1: none), padded with blanks.
void formatFractionAsShown(FormatState &s, const FractionCode &code, int32_t tokenIndex);

}  // namespace qv

#endif
