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
#include "token_steps.h"

namespace qv {

namespace {

// Programs and integer parts up to these sizes take the plain route.  Together they keep the
// text far below the 256 units that every output holds (sign, 64 tokens, 64 integer digits,
// their 42 separators and a carry), so no capacity or write bound can end it early.
constexpr int32_t kPlainMaxTokens = 64;
constexpr int32_t kPlainMaxIntDigits = 64;

constexpr uint32_t kCodeMask = ~FMT_TOKEN_CODED;
constexpr uint32_t kUnitMask = 0xFFFF;

bool isPlaceholder(uint32_t word) {
    return word == (FMT_TOKEN_CODED | FMT_TOKEN_DIGIT_ZERO) ||
           word == (FMT_TOKEN_CODED | FMT_TOKEN_DIGIT_OPTIONAL) ||
           word == (FMT_TOKEN_CODED | FMT_TOKEN_DIGIT_SPACE);
}

// Text around the number: a literal unit or the percent sign.
bool isPlainText(uint32_t word) {
    return !(word & FMT_TOKEN_CODED) || word == (FMT_TOKEN_CODED | FMT_TOKEN_PERCENT);
}

uint16_t textUnit(uint32_t word) {
    return (word & FMT_TOKEN_CODED) ? uint16_t('%') : uint16_t(word & kUnitMask);
}

uint16_t fillOf(uint32_t word) {
    const uint32_t code = word & kCodeMask;
    if (code == FMT_TOKEN_DIGIT_ZERO) return '0';
    if (code == FMT_TOKEN_DIGIT_SPACE) return ' ';
    return 0;  // the optional digit shows nothing
}

// Where the parts of a plain program lie: tokens [0, intFrom) are the text in front,
// [intFrom, intEnd) the integer run (its last token a placeholder), [fracFrom, fracEnd) the
// fraction placeholders after the point, and [backFrom, tokenCount) the text behind.
struct PlainProgram {
    int32_t intFrom;
    int32_t intEnd;
    int32_t fracFrom;
    int32_t fracEnd;
    int32_t backFrom;
    bool hasPoint;
    bool grouped;    // a thousands token stands in the integer run
    bool blankFill;  // the integer run has a "?" placeholder
};

// The parts of a plain program in the order they come.
enum class Part { kFront, kInteger, kFraction, kBack };

// Recognises a plain program in one pass over its tokens, and checks the compiled placeholder
// counts against it.
bool parsePlain(const FMTCompiledFormat &f, PlainProgram &p) {
    const uint32_t *tokens = f.tokens;
    const int32_t count = f.tokenCount;
    if (count > kPlainMaxTokens) return false;
    Part part = Part::kFront;
    int32_t intCount = 0;
    int32_t fracCount = 0;
    bool afterThousands = false;  // the integer run so far ends with a thousands token
    p.intFrom = -1;
    p.intEnd = p.fracFrom = p.fracEnd = 0;
    p.hasPoint = p.grouped = p.blankFill = false;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t word = tokens[i];
        if (isPlaceholder(word)) {
            if (part == Part::kFront) part = Part::kInteger;
            if (part == Part::kInteger) {
                ++intCount;
                p.blankFill |= fillOf(word) == ' ';
                p.intEnd = i + 1;
                afterThousands = false;
            } else if (part == Part::kFraction) {
                ++fracCount;
                p.fracEnd = i + 1;
            } else {
                return false;  // a placeholder behind the number's text
            }
        } else if (word == (FMT_TOKEN_CODED | FMT_TOKEN_THOUSANDS)) {
            if (part != Part::kFront && part != Part::kInteger) return false;
            part = Part::kInteger;
            p.grouped = afterThousands = true;
        } else if (word == (FMT_TOKEN_CODED | FMT_TOKEN_DECIMAL_POINT)) {
            // A thousands token right before the point would group at the point itself.
            if (part != Part::kInteger || afterThousands || intCount == 0) return false;
            part = Part::kFraction;
            p.hasPoint = true;
            p.fracFrom = p.fracEnd = i + 1;
        } else if (isPlainText(word)) {
            if (afterThousands) return false;  // a thousands token after the last placeholder
            if (part != Part::kFront) part = Part::kBack;
        } else {
            return false;
        }
        if (part == Part::kInteger && p.intFrom < 0) p.intFrom = i;
    }
    if (intCount == 0 || afterThousands) return false;
    if (!p.hasPoint) p.fracFrom = p.fracEnd = p.intEnd;
    p.backFrom = p.fracEnd;
    return intCount == f.intPlaceholders && fracCount == f.fracPlaceholders;
}

}  // namespace

bool writePlainNumber(FormatState &s) {
    const FMTCompiledFormat &f = s.format;
    constexpr uint32_t kNotPlain = FMT_FLAG_GENERAL | FMT_FLAG_SCIENTIFIC | FMT_FLAG_DATE_TIME;
    if ((f.flags & kNotPlain) || s.req.capacity < kMinOutputUnits) return false;
    const DigitState &d = s.digits;
    // Fixed layout always has an integer digit ("0" below one); an exponent means it is not.
    if (d.expValue != 0 || d.intDigitCount < 1 || d.intDigitCount > kPlainMaxIntDigits)
        return false;
    PlainProgram p;
    if (!parsePlain(f, p)) return false;
    // A "?" shows a blank instead of the digit of the value 0; the walk handles that order.
    if (p.blankFill && s.req.value == 0.0) return false;

    const uint32_t *tokens = f.tokens;
    const uint16_t *t = d.text;
    uint16_t *o = s.req.output;
    uint32_t n = s.out;  // s.out is brought up to date before rounding and grouping
    TokenWalk &w = s.walk;
    for (int32_t i = 0; i < p.intFrom; ++i) o[n++] = textUnit(tokens[i]);

    // The placeholders beyond the integer digits show their fills, the digits follow.
    const int32_t intDigits = d.intDigitCount;
    for (int32_t i = p.intFrom, fills = f.intPlaceholders - intDigits; fills > 0; ++i) {
        if (!isPlaceholder(tokens[i])) continue;
        if (const uint16_t fill = fillOf(tokens[i])) o[n++] = fill;
        --fills;
    }
    for (int32_t k = 0; k < intDigits; ++k) o[n++] = t[k];
    s.out = n;
    w.read = intDigits;
    w.intDigitsLeft = 0;
    w.intPlaceholdersLeft = 0;
    if (f.fracPlaceholders == 0 && w.fracDigitsLeft > 0) {
        roundOutput(s, t[d.fracStart], CarryRoom::kByLayout);
        w.fracDigitsLeft = 0;
    }
    if (p.grouped) groupThousands(s);

    n = s.out;
    int32_t read = w.read;
    if (p.hasPoint) {
        o[n++] = uint8_t(s.settings.decimalSep);
        // No point is left when a fraction of nines carried into the integer part.
        if (t[read] == '.') ++read;
        w.inInteger = false;
    }
    // Fraction digits while they last, then the fills.
    int32_t fracDigits = w.fracDigitsLeft;
    for (int32_t i = p.fracFrom; i < p.fracEnd; ++i) {
        if (fracDigits > 0) {
            o[n++] = t[read++];
            --fracDigits;
        } else if (const uint16_t fill = fillOf(tokens[i])) {
            o[n++] = fill;
        }
    }
    s.out = n;
    if (p.fracEnd > p.fracFrom && fracDigits > 0) {
        roundOutput(s, t[read], CarryRoom::kByLayout);
        read += fracDigits;
        fracDigits = 0;
    }
    w.read = read;
    w.fracDigitsLeft = fracDigits;
    w.fracPlaceholdersLeft = 0;
    n = s.out;
    for (int32_t i = p.backFrom; i < f.tokenCount; ++i) o[n++] = textUnit(tokens[i]);
    s.out = n;
    w.token = f.tokenCount;
    return true;
}

}  // namespace qv
