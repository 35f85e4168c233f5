// The output of the token interpreter: bounded writes, insertion, thousands grouping and the
// rounding carry that walks back over the text already written.
#ifndef QV_FMT_ENGINE_TOKEN_STEPS_H
#define QV_FMT_ENGINE_TOKEN_STEPS_H

#include "core/bounded_output.h"
#include "format_state.h"

namespace qv {

// Units every output may take beyond max(capacity, 256): the longest single token output (a
// name of 30 units and its terminator) after the last capacity check.  The output therefore
// holds at most max(capacity, 256) + 31 units, the room the public header promises hosts, and
// the bound the date tokens keep too.
constexpr uint32_t kOutputSlack = kNameLimit + 1;
// The smallest output a caller provides (the result is cut to 255 units and terminated).
constexpr uint32_t kMinOutputUnits = kMaxResultUnits + 1;

// The write bound of an output of `capacity` units: max(capacity, 256) + 31, saturated.
inline uint32_t writeBound(uint32_t capacity) {
    const uint32_t base = capacity > kMinOutputUnits ? capacity : kMinOutputUnits;
    return base > UINT32_MAX - kOutputSlack ? UINT32_MAX : base + kOutputSlack;
}

inline bool isDigitUnit(uint16_t unit) { return unit >= '0' && unit <= '9'; }

// The output from s.out on, bounded by the walk's write bound; a writer that takes it gives
// its count back to s.out.
inline BoundedOutput walkOutput(const FormatState &s) {
    return BoundedOutput{s.req.output, s.out, s.walk.limit};
}

// Appends one unit; at the write bound the unit is dropped (the text is far beyond the 255
// units that the result keeps).
inline void putUnit(FormatState &s, uint16_t unit) {
    BoundedOutput o = walkOutput(s);
    o.put(unit);
    s.out = o.count;
}

// Inserts a unit at `at`, moving the units after it one place right.  At the write bound the
// last unit falls off instead of the text growing.
void insertOutputUnit(FormatState &s, uint32_t at, uint16_t unit);

// Notes that an integer placeholder showed its fill (written up to output index `end`): a carry
// out of the digits after it makes that placeholder show the carried digit.
inline void markFill(TokenWalk &w, uint32_t end, uint16_t fill) {
    w.fillEnd = end;
    w.lastFill = fill;
}

// Groups the number's digits, from its first digit to output index `end`, by three from the
// right; the units from `end` on move behind the separators.
void groupThousands(FormatState &s, uint32_t end);
inline void groupThousands(FormatState &s) { groupThousands(s, s.out); }

// How a carry out of the first digit is made room for.
enum class CarryRoom {
    kByLayout,  // fixed layout grows by one; scientific keeps its length and raises the exponent
    kGrow,      // the rounding of the exponent token: the text always grows by one
};

// Rounds the number at the end of the output half up when `nextDigit`, the first digit of the
// digit text not shown, is above "4".
void roundOutput(FormatState &s, uint16_t nextDigit, CarryRoom room);

// Sets the walk's cursor, counts and marks from the format and the digit text, and writes the
// minus sign of a negative value shown through digit placeholders.
void startWalk(FormatState &s);

// The plain fixed-layout number ("#,##0.00" and its kin) in one pass, after the walk has
// started.  Returns false, having written nothing, for every other program or call; the token
// walk then writes the text.
bool writePlainNumber(FormatState &s);

// The decimal point (when the program has one) and the fraction placeholders of a plain
// program, from the digit text at s.walk.read on, rounded where the shown fraction ends; leaves
// s.walk.read after the fraction digits.
void writePlainFraction(FormatState &s, const ProgramShape &p);

// The plain scientific number ("0.00E+00", "##0.0E+0" and their kin) in one pass, after the
// walk has started; false, having written nothing, for every other program or call.
bool writePlainScientific(FormatState &s);

// The token walk after startWalk, for every program (interpretTokens tries the one-pass routes
// first).
void walkTokens(FormatState &s);

// Raises the exponent text of the digit text by one (its magnitude down for a negative one).
void raiseExponent(FormatState &s);

}  // namespace qv

#endif
