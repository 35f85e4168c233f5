// The plain fixed-layout number: the token programs of "0", "#,##0.00", "0.000%", "$#,##0.00"
// and their kin, written in one straight pass instead of token by token.
//
// Such a program is literal text (or "%") in front, a run of integer placeholders with any
// thousands tokens among them, optionally a decimal point and fraction placeholders, and literal
// text (or "%") behind.  For it the token walk always ends the same way: the placeholders that
// outnumber the integer digits show their fills, then every integer digit follows, the number is
// rounded where its shown fraction ends and grouped when a thousands token asked for it.  This
// file writes exactly that, with the interpreter's own rounding and grouping, and leaves every
// other program, and every call where a bound could cut the text, to the token walk.
#include <cstring>

#include "core/digit_grouping.h"
#include "program_shape.h"
#include "token_steps.h"

namespace qv {

namespace {

// Integer parts up to this size take the plain route (see the bound on program sizes).
constexpr int32_t kPlainMaxIntDigits = 64;

// Copies n units, four at a time while four remain, then one by one.  The pointers never
// overlap and n is a handful of digits: a byte-count copy would be a call into the C library,
// and a vector loop would spend more on its checks than on the copy.
constexpr int32_t kUnitsPerWord = int32_t(sizeof(uint64_t) / sizeof(uint16_t));

void copyUnits(uint16_t *__restrict to, const uint16_t *__restrict from, int32_t n) {
    int32_t k = 0;
    for (; k + kUnitsPerWord <= n; k += kUnitsPerWord)
        std::memcpy(to + k, from + k, sizeof(uint64_t));
    for (; k < n; ++k) to[k] = from[k];
}

// The integer digits with the thousands separator written between the groups of three from
// the right, as groupThousands would insert it afterwards: ⌊(n − 1) / 3⌋ separators, so the
// leading group has one to three digits.  Returns the units written.
uint32_t writeGroupedDigits(uint16_t *o, const uint16_t *digits, int32_t n, uint16_t separator) {
    const int32_t separators = (n - 1) / kDigitsPerGroup;
    const int32_t lead = n - separators * kDigitsPerGroup;
    o[0] = digits[0];
    if (lead > 1) o[1] = digits[1];
    if (lead > 2) o[2] = digits[2];
    uint32_t at = uint32_t(lead);
    for (int32_t from = lead; from < n; from += kDigitsPerGroup) {
        o[at] = separator;
        o[at + 1] = digits[from];
        o[at + 2] = digits[from + 1];
        o[at + 3] = digits[from + 2];
        at += 1 + kDigitsPerGroup;
    }
    return at;
}

}  // namespace

void writePlainFraction(FormatState &s, const ProgramShape &p) {
    const uint32_t *tokens = s.format.tokens;
    const uint16_t *t = s.digits.text;
    uint16_t *o = s.req.output;
    TokenWalk &w = s.walk;
    uint32_t n = s.out;
    int32_t read = w.read;
    if (p.hasPoint) {
        w.intEnd = n;
        o[n++] = uint8_t(s.settings.decimalSep);
        // No point is left when a fraction of nines carried into the integer part.
        if (t[read] == '.') ++read;
        w.inInteger = false;
    }
    // Fraction digits while they last, then the fills.
    int32_t fracDigits = w.fracDigitsLeft;
    if (p.fractionFilled) {
        // Every placeholder writes one unit, so the output moves on by the placeholder count
        // whatever the digit count, and no write waits for a test of the one before.  The unit
        // of the digit text read may lie past the digits (and is then not used), but within the
        // digit text: at most 64 integer digits and the point before at most 64 placeholders.
        const int32_t places = p.fracEnd - p.fracFrom;
        for (int32_t k = 0; k < places; ++k) {
            const uint16_t digit = t[read + k];
            const uint16_t fill = placeholderFill(tokens[p.fracFrom + k]);
            o[n + uint32_t(k)] = k < fracDigits ? digit : fill;
        }
        n += uint32_t(places);
        const int32_t shown = fracDigits < places ? fracDigits : places;
        read += shown;
        fracDigits -= shown;
    } else {
        for (int32_t i = p.fracFrom; i < p.fracEnd; ++i) {
            if (fracDigits > 0) {
                o[n++] = t[read++];
                --fracDigits;
            } else if (const uint16_t fill = placeholderFill(tokens[i])) {
                o[n++] = fill;
            }
        }
    }
    s.out = n;
    if (p.fracEnd > p.fracFrom) {
        // The digit after the shown fraction rounds it; without one a "0" rounds nothing.  One
        // test of the digit instead of two, of the count and of the digit: both change with
        // every value.
        const uint16_t next = t[read];  // within the digit text: at most its terminator
        roundOutput(s, fracDigits > 0 ? next : uint16_t('0'), CarryRoom::kByLayout);
        read += fracDigits;
        fracDigits = 0;
    }
    w.read = read;
    w.fracDigitsLeft = fracDigits;
    w.fracPlaceholdersLeft = 0;
}

bool writePlainNumber(FormatState &s) {
    const FMTCompiledFormat &f = s.format;
    constexpr uint32_t kNotPlain = FMT_FLAG_GENERAL | FMT_FLAG_SCIENTIFIC | FMT_FLAG_DATE_TIME;
    if ((f.flags & kNotPlain) || s.req.capacity < kMinOutputUnits) return false;
    const DigitState &d = s.digits;
    // Fixed layout always has an integer digit ("0" below one), except under the spreadsheet's
    // display, where an integer part of 0 has none; an exponent means it is not fixed layout.
    const int32_t minIntDigits = spreadsheetDisplay(s) ? 0 : 1;
    if (d.expValue != 0 || d.intDigitCount < minIntDigits || d.intDigitCount > kPlainMaxIntDigits)
        return false;
    const ProgramShape &p = s.facts.shape;
    if (p.route != ProgramRoute::kFixed) return false;
    // A "?" shows a blank instead of the digit of the value 0; the walk handles that order.
    if (s.req.value == 0.0 && p.blankInInteger) return false;

    const uint32_t *tokens = f.tokens;
    const uint16_t *t = d.text;
    uint16_t *o = s.req.output;
    uint32_t n = s.out;  // s.out is brought up to date before rounding and grouping
    TokenWalk &w = s.walk;
    for (int32_t i = 0; i < p.intFrom; ++i) o[n++] = plainTextUnit(tokens[i]);

    // The placeholders beyond the integer digits show their fills, the digits follow.  The
    // number's first digit is its first "0" fill or else its first digit.
    const int32_t intDigits = d.intDigitCount;
    for (int32_t i = p.intFrom, fills = f.intPlaceholders - intDigits; fills > 0; ++i) {
        if (!isPlaceholderToken(tokens[i])) continue;
        const uint16_t fill = placeholderFill(tokens[i]);
        if (fill == '0' && w.firstDigit == kNoOutputIndex) w.firstDigit = n;
        if (fill) o[n++] = fill;
        markFill(w, n, fill);
        --fills;
    }
    // The text before the digits holds a digit when the text in front has one or a "0" fill
    // was written (and marked the first digit); the sign is not one.
    const bool digitBefore = p.digitInFront || w.firstDigit != kNoOutputIndex;
    if (w.firstDigit == kNoOutputIndex) w.firstDigit = n;
    w.read = intDigits;
    w.intDigitsLeft = 0;
    w.intPlaceholdersLeft = 0;
    const bool roundsHere = f.fracPlaceholders == 0 && w.fracDigitsLeft > 0;
    if (p.grouped && !roundsHere && !digitBefore) {
        // Grouping would start at the first integer digit: the digits go out grouped at once.
        w.grouped = true;
        w.groupStart = n;
        n += writeGroupedDigits(o + n, t, intDigits, uint8_t(s.settings.thousandSep));
        s.out = n;
    } else {
        copyUnits(o + n, t, intDigits);
        s.out = n + uint32_t(intDigits);
        if (roundsHere) {
            roundOutput(s, t[d.fracStart], CarryRoom::kByLayout);
            w.fracDigitsLeft = 0;
        }
        if (p.grouped) groupThousands(s);
    }

    writePlainFraction(s, p);
    n = s.out;
    for (int32_t i = p.backFrom; i < f.tokenCount; ++i) o[n++] = plainTextUnit(tokens[i]);
    s.out = n;
    w.token = f.tokenCount;
    return true;
}

}  // namespace qv
