// The token interpreter: walks the compiled tokens from first to last and writes the text.
// Literal units are copied; digit placeholders pull digits from the digit text part by part
// (integer, fraction, exponent); the other coded tokens write separators, signs, currency and
// booleans, and the date and time codes go to writeDateToken.
//
// Capacity is checked between tokens and in the copying loops; every write also stays below the
// write bound, so that no token program writes past unit max(capacity, 256) + 31.
#include "core/token_table.h"
#include "date_route.h"
#include "engine_steps.h"
#include "token_steps.h"

namespace qv {

namespace {

constexpr uint32_t kCodeMask = ~FMT_TOKEN_CODED;
constexpr uint32_t kUnitMask = 0xFFFF;
constexpr uint32_t kByteMask = 0xFF;
constexpr int32_t kCurrencyBytes = int32_t(sizeof(FMTIntlSettings::currency));

// Notes where the number's digits begin: a carry out of the first of them leaves the number.
void markFirstDigit(FormatState &s) {
    if (s.walk.firstDigit == kNoOutputIndex) s.walk.firstDigit = s.out;
}

// Copies the next integer digit from the digit text.
void copyIntegerDigit(FormatState &s) {
    markFirstDigit(s);
    putUnit(s, s.digits.text[s.walk.read++]);
    --s.walk.intDigitsLeft;
}

// The rest of the integer digits, while the output holds fewer than capacity - 1 units.
void copyRemainingIntegerDigits(FormatState &s) {
    while (s.walk.intDigitsLeft > 0 && s.out + 1 < s.req.capacity && s.out < s.walk.limit)
        copyIntegerDigit(s);
}

void groupIfPending(FormatState &s) {
    if (!s.walk.groupPending) return;
    groupThousands(s);
    s.walk.groupPending = false;
}


// A literal unit.  Once an integer placeholder has been used, the integer digits that outnumber
// the placeholders still to come stand before the literal.
void writeLiteral(FormatState &s, uint16_t unit) {
    TokenWalk &w = s.walk;
    if (!(s.format.flags & FMT_FLAG_DATE_TIME) && w.intPlaceholdersLeft < w.intPlaceholdersAtStart)
        while (w.intDigitsLeft > 0 && w.intDigitsLeft > w.intPlaceholdersLeft && s.out < w.limit)
            copyIntegerDigit(s);
    putUnit(s, unit);
}

void writeIntegerPlaceholder(FormatState &s, uint16_t fill) {
    TokenWalk &w = s.walk;
    const bool blankForZero = fill == ' ' && s.req.value == 0.0;
    if (w.intDigitsLeft < w.intPlaceholdersLeft || w.intDigitsLeft <= 0 || blankForZero) {
        if (fill == '0') markFirstDigit(s);
        if (fill) putUnit(s, fill);
        markFill(w, s.out, fill);
    } else {
        copyIntegerDigit(s);
    }
    if (--w.intPlaceholdersLeft != 0) return;
    // The last integer placeholder shows every digit still left.
    copyRemainingIntegerDigits(s);
    if (s.format.fracPlaceholders == 0 && w.fracDigitsLeft > 0) {
        roundOutput(s, s.digits.text[s.digits.fracStart], CarryRoom::kByLayout);
        // The fraction is spent on this rounding; the exponent token must not round it again.
        w.fracDigitsLeft = 0;
    }
    groupIfPending(s);
}

void writeFractionPlaceholder(FormatState &s, uint16_t fill) {
    TokenWalk &w = s.walk;
    if (w.fracDigitsLeft <= 0) {
        if (fill) putUnit(s, fill);
    } else {
        putUnit(s, s.digits.text[w.read++]);
        --w.fracDigitsLeft;
    }
    if (--w.fracPlaceholdersLeft == 0 && w.fracDigitsLeft > 0) {
        roundOutput(s, s.digits.text[w.read], CarryRoom::kByLayout);
        w.read += w.fracDigitsLeft;
        w.fracDigitsLeft = 0;
    }
}

void writeExponentPlaceholder(FormatState &s, uint16_t fill) {
    TokenWalk &w = s.walk;
    if (w.expDigitsLeft == w.expPlaceholdersLeft && w.expDigitsLeft > 0 &&
        w.read < s.digits.length) {
        putUnit(s, s.digits.text[w.read++]);
        --w.expDigitsLeft;
    } else if (fill) {
        putUnit(s, fill);
    }
    --w.expPlaceholdersLeft;
}

void writePlaceholder(FormatState &s, uint32_t code) {
    const uint16_t fill = fillOfPlaceholder(code);
    if (s.walk.inExponent)
        writeExponentPlaceholder(s, fill);
    else if (s.walk.inInteger)
        writeIntegerPlaceholder(s, fill);
    else
        writeFractionPlaceholder(s, fill);
}

void writeDecimalPoint(FormatState &s) {
    TokenWalk &w = s.walk;
    if (s.format.flags & FMT_FLAG_DATE_TIME) {
        putUnit(s, '.');
        w.inInteger = false;
        return;
    }
    if (!w.inInteger) {
        putUnit(s, '.');
        return;
    }
    copyRemainingIntegerDigits(s);
    groupIfPending(s);
    w.intEnd = s.out;
    putUnit(s, uint8_t(s.settings.decimalSep));
    // Over the "." of the digit text.  A fraction of nines carried into the integer part takes
    // the point away ("5E-07" for 4.99999...E-07): then there is nothing to step over, and
    // stepping anyway would skip the "E".
    if (s.digits.text[w.read] == '.') ++w.read;
    w.inInteger = false;
}

// The whole digit text (the General text for the General format), with a minus sign for formats
// without digit placeholders.
void writeNumberText(FormatState &s) {
    if (s.digits.negative && !(s.format.flags & FMT_FLAG_DIGITS)) putUnit(s, '-');
    for (int32_t i = 0; i < s.digits.length && s.out < s.req.capacity; ++i)
        putUnit(s, s.digits.text[i]);
}

void maskDigits(FormatState &s) {
    uint16_t *t = s.digits.text;
    for (int32_t i = 0; i < s.digits.length; ++i)
        if (isDigitUnit(t[i])) t[i] = '*';
}

// The character held in the token word after a quoted or repeated character's token; 0 when the
// format ends there.
uint32_t nextTokenWord(const FormatState &s) {
    const int32_t next = s.walk.token + 1;
    return next < s.format.tokenCount ? s.format.tokens[next] : 0;
}

void writeQuotedChar(FormatState &s) {
    if (s.walk.token + 1 < s.format.tokenCount) putUnit(s, uint16_t(nextTokenWord(s) & kByteMask));
}

// ⌈value⌉ copies for a positive value: one for each whole k ≥ 0 below it.
void writeRepeatedChar(FormatState &s) {
    if (s.walk.token + 1 >= s.format.tokenCount || !(s.req.value > 0.0)) return;
    const uint16_t unit = uint16_t(nextTokenWord(s) & kByteMask);
    for (uint32_t k = 0; double(k) < s.req.value && s.out < s.req.capacity; ++k) putUnit(s, unit);
}

void writeCurrency(FormatState &s) {
    BoundedOutput o = walkOutput(s);
    o.putBytes(s.settings.currency, kCurrencyBytes);
    s.out = o.count;
    s.walk.currencyEnd = s.out;
}

// "E", its sign and the exponent digits beyond the placeholders.  Without fraction placeholders
// the fraction digits still there are rounded away first.
void writeExponent(FormatState &s) {
    TokenWalk &w = s.walk;
    const DigitState &d = s.digits;
    if (s.format.fracPlaceholders == 0 && w.fracDigitsLeft > 0) {
        roundOutput(s, d.text[w.read], CarryRoom::kGrow);
        w.fracDigitsLeft = 0;
    }
    while (w.read < d.length && d.text[w.read] != 'E') ++w.read;
    if (w.inInteger) w.intEnd = s.out;
    for (int32_t k = 0; k < 2 && w.read < d.length; ++k) putUnit(s, d.text[w.read++]);
    w.inExponent = true;
    w.inInteger = false;
    while (w.expDigitsLeft > 0 && w.expDigitsLeft > w.expPlaceholdersLeft && w.read < d.length) {
        putUnit(s, d.text[w.read++]);
        --w.expDigitsLeft;
    }
}

void writeBoolean(FormatState &s) {
    const int32_t id = s.req.value == 0.0 ? FMT_STRING_FALSE : FMT_STRING_TRUE;
    // The walk checks the capacity before each token, so the name's limit is all that cuts it.
    BoundedOutput o = walkOutput(s);
    o.putName(id, kNameLimit);
    s.out = o.count;
}

// One coded token; returns the number of token words it takes.
int32_t writeCodedToken(FormatState &s, uint32_t code) {
    switch (code) {
    case FMT_TOKEN_DIGIT_ZERO:
    case FMT_TOKEN_DIGIT_OPTIONAL:
    case FMT_TOKEN_DIGIT_SPACE: writePlaceholder(s, code); break;
    case FMT_TOKEN_DECIMAL_POINT: writeDecimalPoint(s); break;
    case FMT_TOKEN_PERCENT: putUnit(s, '%'); break;
    case FMT_TOKEN_NUMBER_TEXT:
    case FMT_TOKEN_GENERAL: writeNumberText(s); break;
    case FMT_TOKEN_MASK_DIGITS: maskDigits(s); break;
    case FMT_TOKEN_QUOTED_CHAR: writeQuotedChar(s); return 2;
    case FMT_TOKEN_REPEAT_CHAR: writeRepeatedChar(s); return 2;
    case FMT_TOKEN_CURRENCY: writeCurrency(s); break;
    case FMT_TOKEN_THOUSANDS: s.walk.groupPending = true; break;
    case FMT_TOKEN_EXPONENT: writeExponent(s); break;
    case FMT_TOKEN_BOOLEAN: writeBoolean(s); break;
    default:
        // Date and time codes have their own writer (a range test, as cheap as the cases above);
        // fraction codes belong to the fraction route and, like every other code, are passed
        // over here.
        if (code >= tokens::kFirstDateTimeCode && code <= tokens::kLastDateTimeCode)
            writeDateToken(s, code);
        break;
    }
    return 1;
}

}  // namespace

void startWalk(FormatState &s) {
    const FMTCompiledFormat &f = s.format;
    TokenWalk &w = s.walk;
    w.token = 0;
    w.read = 0;
    w.intPlaceholdersLeft = w.intPlaceholdersAtStart = f.intPlaceholders;
    w.fracPlaceholdersLeft = f.fracPlaceholders;
    w.expPlaceholdersLeft = f.expPlaceholders;
    w.intDigitsLeft = s.digits.intDigitCount;
    w.fracDigitsLeft = s.digits.fracDigitCount;
    w.expDigitsLeft = s.digits.expDigitCount;
    w.start = s.out;
    w.limit = writeBound(s.req.capacity);
    w.groupStart = s.out;
    w.firstDigit = kNoOutputIndex;
    w.groupEnd = s.out;
    w.fillEnd = kNoOutputIndex;
    w.lastFill = 0;
    w.currencyEnd = kNoOutputIndex;
    w.intEnd = kNoOutputIndex;
    w.inInteger = true;
    w.inExponent = false;
    w.groupPending = false;
    w.grouped = false;
    // The sign of a number with digit placeholders (General writes its own).  Whether there is
    // one changes from value to value, so the unit is stored either way and counted only for a
    // negative value: without a sign the next unit, or the terminator, takes its place.  The
    // walk starts at the front of the output, far below the write bound.
    constexpr uint32_t kSignFlags = FMT_FLAG_DIGITS | FMT_FLAG_GENERAL;
    const bool sign = int(s.digits.negative != 0) & int((f.flags & kSignFlags) == FMT_FLAG_DIGITS);
    s.req.output[s.out] = '-';
    s.out += uint32_t(sign);
}

void interpretTokens(FormatState &s) {
    // A date and time program reads no digit text and shows no sign: its route needs no walk.
    if (s.facts.shape.route == ProgramRoute::kDate && writeDateProgram(s)) return;
    startWalk(s);
    switch (s.facts.shape.route) {
    case ProgramRoute::kFixed:
        if (writePlainNumber(s)) return;
        break;
    case ProgramRoute::kScientific:
        if (writePlainScientific(s)) return;
        break;
    case ProgramRoute::kDate:
    case ProgramRoute::kWalk: break;
    }
    walkTokens(s);
}

void walkTokens(FormatState &s) {
    TokenWalk &w = s.walk;
    while (w.token < s.format.tokenCount && s.out < s.req.capacity) {
        const uint32_t word = s.format.tokens[w.token];
        if (word & FMT_TOKEN_CODED) {
            w.token += writeCodedToken(s, word & kCodeMask);
        } else {
            writeLiteral(s, uint16_t(word & kUnitMask));
            ++w.token;
        }
    }
}

}  // namespace qv
