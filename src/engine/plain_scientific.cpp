// The plain scientific number: the token programs of "0.00E+00", "##0.0E+0", "0E+0 m" and their
// kin, written in one straight pass instead of token by token.
//
// Such a program is literal text (or "%") in front, a run of integer placeholders, optionally a
// decimal point and fraction placeholders, the exponent token, a run of exponent placeholders
// and literal text (or "%") behind.  The scientific layout puts as many digits before the point
// as make the exponent a multiple of the integer-placeholder count, never more than there are
// placeholders, so for such a program the token walk always ends the same way: in each run the
// placeholders that outnumber the digits show their fills and the digits follow; the mantissa is
// rounded where its shown fraction ends (a carry out of the first digit may raise the exponent);
// the exponent token writes "E", the sign and the exponent digits beyond the placeholders.  This
// file writes exactly that, with the interpreter's own rounding, and leaves every other program,
// and every call where a bound could cut the text, to the token walk.
#include <cstring>

#include "program_shape.h"
#include "token_steps.h"

namespace qv {

namespace {

// "E" and the sign, which the exponent token copies from the digit text.
constexpr int32_t kExponentMarkUnits = 2;
// Exponents from 10 to 99, and all of them unless one digit is asked for, have two digits.
constexpr int32_t kCommonExponentDigits = 2;
// Short runs of units are copied as one block of four, one 64-bit word, whatever their length:
// each is followed by at least three units more (the exponent's "E", its sign and a digit come
// last), which are written after it over what the block put there.  The digit text holds the
// same units and its terminator, so the block read stays within it.
constexpr int32_t kBlockUnits = 4;

void copyBlock(uint16_t *to, const uint16_t *from) {
    std::memcpy(to, from, sizeof(uint16_t) * kBlockUnits);
}

// Writes a run of exponent placeholders [from, to) that shows `count` digits: the placeholders
// beyond the digits show their fills first; digits beyond the placeholders all show.  Returns
// the units written.
uint32_t writeRun(uint16_t *o, const uint32_t *tokens, int32_t from, int32_t to,
                  const uint16_t *digits, int32_t count) {
    uint32_t n = 0;
    for (int32_t i = from, fills = (to - from) - count; fills > 0; ++i, --fills)
        if (const uint16_t fill = placeholderFill(tokens[i])) o[n++] = fill;
    for (int32_t k = 0; k < count; ++k) o[n++] = digits[k];
    return n;
}

// The point and a fraction of at most kBlockUnits placeholders that all show digits, the common
// mantissa ("0.00E+00"), as writePlainFraction writes it: the digits in one block, rounded at
// the digit after them.  Returns false, having written nothing, for any other fraction.
bool writeShortFraction(FormatState &s, const ProgramShape &p) {
    TokenWalk &w = s.walk;
    const int32_t places = p.fracEnd - p.fracFrom;
    const int32_t digits = w.fracDigitsLeft;
    // With a fraction digit the digit text has its point.
    if (!p.hasPoint || places < 1 || places > kBlockUnits || digits < places) return false;
    const uint16_t *t = s.digits.text;
    uint16_t *o = s.req.output;
    uint32_t n = s.out;
    const int32_t read = w.read + 1;  // after the point
    w.intEnd = n;
    o[n++] = uint8_t(s.settings.decimalSep);
    copyBlock(o + n, t + read);
    s.out = n + uint32_t(places);
    // Without a digit after the shown ones a "0" rounds nothing.
    roundOutput(s, digits > places ? t[read + places] : uint16_t('0'), CarryRoom::kByLayout);
    w.read = read + digits;
    w.fracDigitsLeft = 0;
    w.fracPlaceholdersLeft = 0;
    return true;
}

}  // namespace

bool writePlainScientific(FormatState &s) {
    const FMTCompiledFormat &f = s.format;
    const ProgramShape &p = s.facts.shape;
    constexpr uint32_t kNotPlain = FMT_FLAG_GENERAL | FMT_FLAG_DATE_TIME;
    if (p.route != ProgramRoute::kScientific || (f.flags & kNotPlain) ||
        !(f.flags & FMT_FLAG_SCIENTIFIC) || s.req.capacity < kMinOutputUnits)
        return false;
    const DigitState &d = s.digits;
    TokenWalk &w = s.walk;
    const int32_t intDigits = d.intDigitCount;
    // The layout never puts more digits before the point than there are placeholders; the walk
    // handles anything else, and the blank that "?" shows for the digit of the value 0.
    if (intDigits < 1 || intDigits > f.intPlaceholders || w.intDigitsLeft != intDigits ||
        (s.req.value == 0.0 && p.blankInInteger))
        return false;

    const uint32_t *tokens = f.tokens;
    const uint16_t *t = d.text;
    uint16_t *o = s.req.output;
    uint32_t n = s.out;  // s.out is brought up to date before each rounding
    for (int32_t i = 0; i < p.intFrom; ++i) o[n++] = plainTextUnit(tokens[i]);

    // The integer run, with the marks the rounding reads as the walk would leave them: the
    // number's first digit is its first "0" fill or else its first digit, and the blanks of "?"
    // stand in front of it.
    for (int32_t i = p.intFrom, fills = f.intPlaceholders - intDigits; fills > 0; ++i, --fills) {
        const uint16_t fill = placeholderFill(tokens[i]);
        if (fill == '0' && w.firstDigit == kNoOutputIndex) w.firstDigit = n;
        if (fill) o[n++] = fill;
        markFill(w, n, fill);
    }
    if (w.firstDigit == kNoOutputIndex) w.firstDigit = n;
    if (intDigits <= kBlockUnits) {
        copyBlock(o + n, t);
        n += uint32_t(intDigits);
    } else {
        for (int32_t k = 0; k < intDigits; ++k) o[n++] = t[k];
    }
    s.out = n;
    w.read = intDigits;
    w.intDigitsLeft = 0;
    w.intPlaceholdersLeft = 0;
    if (f.fracPlaceholders == 0 && w.fracDigitsLeft > 0) {
        roundOutput(s, t[d.fracStart], CarryRoom::kByLayout);
        w.fracDigitsLeft = 0;
    }

    // Without a point the integer part ends at the "E".
    w.intEnd = s.out;
    w.inInteger = false;
    if (!writeShortFraction(s, p)) writePlainFraction(s, p);

    // The exponent, from the digit text as the rounding left it ("E+99" may have become "E+100"):
    // its digits end the text, "E" and the sign stand before them.
    n = s.out;
    const int32_t expDigits = w.expDigitsLeft;  // as many as the digit text has after the sign
    const int32_t mark = d.length - expDigits - kExponentMarkUnits;
    w.inExponent = true;
    if (expDigits == kCommonExponentDigits && p.expEnd - p.expFrom <= kCommonExponentDigits) {
        // No placeholder without a digit: "E", the sign and the digits are one block.
        static_assert(kExponentMarkUnits + kCommonExponentDigits == kBlockUnits, "one block");
        copyBlock(o + n, t + mark);
        n += kBlockUnits;
    } else {
        o[n] = t[mark];
        o[n + 1] = t[mark + 1];
        n += kExponentMarkUnits;
        // Digits beyond the placeholders stand before them, as the exponent token writes them.
        n += writeRun(o + n, tokens, p.expFrom, p.expEnd, t + mark + kExponentMarkUnits, expDigits);
    }
    w.expDigitsLeft = 0;
    w.expPlaceholdersLeft = 0;
    w.read = d.length;

    for (int32_t i = p.backFrom; i < f.tokenCount; ++i) o[n++] = plainTextUnit(tokens[i]);
    s.out = n;
    w.token = f.tokenCount;
    return true;
}

}  // namespace qv
