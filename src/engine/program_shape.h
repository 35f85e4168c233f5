// The shape of a token program, as far as the one-pass routes of the token interpreter need it:
// whether the program is a plain fixed-layout number ("#,##0.00", "$#,##0.00", "0.0%"), a plain
// scientific number ("0.00E+00", "##0.0E+0"), a plain date and time ("yyyy-mm-dd hh:mm",
// "d mmm yyyy h:mm AM/PM") or anything else, and where its parts lie.  It
// depends on the compiled record alone, so it is found once per compiled format and kept beside
// the record in the cache.
#ifndef QV_FMT_ENGINE_PROGRAM_SHAPE_H
#define QV_FMT_ENGINE_PROGRAM_SHAPE_H

#include <stdint.h>

#include "core/token_table.h"
#include "fmt.h"

namespace qv {

enum class ProgramRoute : int32_t {
    kWalk,        // the token walk writes every call
    kFixed,       // text, integer placeholders (thousands tokens among them), [point, fraction
                  // placeholders], text
    kScientific,  // text, integer placeholders, [point, fraction placeholders], the exponent
                  // token, exponent placeholders, text
    kDate,        // literal units and date and time codes of bounded width, no elapsed time
};

// Tokens [0, intFrom) are the text in front, [intFrom, intEnd) the integer run (its last token
// a placeholder), [fracFrom, fracEnd) the fraction placeholders after the point, [expFrom,
// expEnd) the placeholders after the exponent token (scientific only; the token stands at
// expFrom - 1), and [backFrom, tokenCount) the text behind.
struct ProgramShape {
    ProgramRoute route;
    int32_t intFrom;
    int32_t intEnd;
    int32_t fracFrom;
    int32_t fracEnd;
    int32_t expFrom;
    int32_t expEnd;
    int32_t backFrom;
    bool hasPoint;
    bool grouped;      // a thousands token stands in the integer run
    bool blankInInteger;  // a "?" stands in the integer run (it blanks the digit of 0)
    bool digitInFront;    // a digit stands in the text in front
    bool fractionFilled;  // every fraction placeholder shows a fill ("0" or "?", not "#")
    uint32_t dateUnits;   // kDate: the most units the program writes
};

// Finds the shape of the compiled record's program; the placeholder counts of the record must
// agree with it, or the program is left to the walk.
ProgramShape recognizeProgram(const FMTCompiledFormat &f);

constexpr uint32_t kTokenCodeMask = ~FMT_TOKEN_CODED;
constexpr uint32_t kTokenUnitMask = 0xFFFF;

// A token word that holds one of the token table's digit placeholders.
inline bool isPlaceholderToken(uint32_t word) {
    return word >= (FMT_TOKEN_CODED | tokens::kFirstDigitCode) &&
           word <= (FMT_TOKEN_CODED | tokens::kLastDigitCode);
}

// The unit of a text token of a plain program: a literal, or the percent sign.
inline uint16_t plainTextUnit(uint32_t word) {
    return (word & FMT_TOKEN_CODED) ? uint16_t('%') : uint16_t(word & kTokenUnitMask);
}

// What a placeholder shows where it has no digit: "0", a blank, or nothing (0); by its code, or
// by its token word.
inline uint16_t fillOfPlaceholder(uint32_t code) {
    if (code == FMT_TOKEN_DIGIT_ZERO) return '0';
    if (code == FMT_TOKEN_DIGIT_SPACE) return ' ';
    return 0;
}
inline uint16_t placeholderFill(uint32_t word) { return fillOfPlaceholder(word & kTokenCodeMask); }

}  // namespace qv

#endif
