// The table of fraction codes, and the search for the record's deciding fraction token.
#include "fraction_steps.h"

#include "core/token_table.h"

namespace qv {

namespace {

// By code, from FMT_TOKEN_FRACTION_1 (273) on.  0.05, 0.005 and 0.0005 are the nearest doubles.
constexpr FractionCode kCodes[] = {
    {FractionKind::Best, 0.05, 10, false},         // 273: denominators 1 to 9
    {FractionKind::Best, 0.005, 100, true},        // 274: 1 to 99
    {FractionKind::Best, 0.0005, 1000, true},      // 275: 1 to 999
    {FractionKind::Fixed, 0.25, 2, false},         // 276: halves
    {FractionKind::Fixed, 0.125, 4, false},        // 277: quarters
    {FractionKind::Fixed, 0.0625, 8, false},       // 278: eighths
    {FractionKind::Fixed, 0.03125, 16, false},     // 279: sixteenths
    {FractionKind::Fixed, 0.05, 10, false},        // 280: tenths
    {FractionKind::Hundredths, 0.005, 100, false}, // 281: hundredths
};
constexpr int32_t kCodeCount = sizeof kCodes / sizeof kCodes[0];
static_assert(FMT_TOKEN_FRACTION_1 + kCodeCount == FMT_TOKEN_FRACTION_DENOMINATOR,
              "the written denominator follows the codes of the table");

// The denominator held in a token word, or 0 when the word holds none.
int32_t denominatorOfWord(uint32_t word) {
    const uint32_t held = word & ~uint32_t(FMT_TOKEN_CODED | FMT_MAX_FIXED_DENOMINATOR);
    if (!(word & FMT_TOKEN_CODED) || held != FMT_DENOMINATOR_WORD) return 0;
    return int32_t(word & FMT_MAX_FIXED_DENOMINATOR);
}

}  // namespace

bool findFraction(const FMTCompiledFormat &f, FractionCode *code, int32_t *tokenIndex) {
    const uint32_t word = FMT_TOKEN_CODED | uint32_t(f.fractionCode);
    int32_t at = -1;
    for (int32_t i = 0; i < f.tokenCount && i < FMT_MAX_TOKENS; ++i)
        if (f.tokens[i] == word) at = i;
    *tokenIndex = at;
    const int32_t index = f.fractionCode - FMT_TOKEN_FRACTION_1;
    if (index >= 0 && index < kCodeCount) {
        *code = kCodes[index];
        return true;
    }
    if (f.fractionCode != FMT_TOKEN_FRACTION_DENOMINATOR) return false;
    int32_t d = 0;
    if (at >= 0 && at + 1 < f.tokenCount && at + 1 < FMT_MAX_TOKENS)
        d = denominatorOfWord(f.tokens[at + 1]);
    if (d < 1) d = 1;
    *code = FractionCode{FractionKind::Fixed, 0.5 / double(d), d, false};
    return true;
}

int32_t decimalDigitCount(uint32_t n) {
    int32_t count = 1;
    while (n >= 10) {
        n /= 10;
        ++count;
    }
    return count;
}

}  // namespace qv
