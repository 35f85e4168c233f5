// The fraction route by the spreadsheet's display rules.  The program holds the code's layout
// around its fraction token: text in front, the whole part's placeholders and the text after
// them, the numerator's placeholders, the token (and the word of a written denominator), the
// denominator's placeholders, text behind.  Without a whole part the fraction is improper
// ("119753/97").  Placeholders pad as digits do in numbers: a "0" shows "0", a "?" a blank, a "#"
// nothing; the numerator is right-aligned, the denominator left-aligned.  A thousands token among
// the whole part's placeholders groups the whole number as a number's integer part is grouped
// ("#,##0 ?/?": "12,345 1/2").  A mixed number whose
// fraction is 0 shows its whole number and blanks as wide as the fraction, so that a column of
// them stays aligned; a whole number of 0 shows as "0" beside a best fraction, and as its
// placeholders' fills beside a fixed denominator.
//
// The fraction: for a best fraction the last convergent of the continued fraction of the
// fractional part whose denominator has no more digits than the code allows; for a fixed
// denominator d the nearest multiple of 1/d, half up.  A fraction that reaches 1 raises the
// whole number.  The value is rounded to the 15 significant digits a spreadsheet keeps first.
#include <cmath>
#include <cstdint>

#include "core/bounded_output.h"
#include "core/digit_grouping.h"
#include "core/token_table.h"
#include "digit_steps.h"
#include "engine_steps.h"
#include "fraction_steps.h"
#include "host/host_services.h"

namespace qv {

namespace {

// The powers of ten that doubles hold exactly.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int32_t kMaxExactPower = sizeof kPowersOfTen / sizeof kPowersOfTen[0] - 1;
// Whole numbers below this convert to their digits exactly through 64-bit integers.
constexpr double kExactWholeLimit = 1e15;
// Doubles hold every integer below this (2^53).
constexpr double kExactIntegerLimit = 9007199254740992.0;
// The digits of the longest whole number shown (1.8E+308) and a terminator.
constexpr int32_t kWholeTextUnits = 312;
// Partial quotients of the continued fraction: a double's expansion ends (its remainder
// vanishes or a quotient passes every limit) long before this many.
constexpr int kMaxQuotients = 64;

constexpr uint32_t kOptionalWord = FMT_TOKEN_CODED | FMT_TOKEN_DIGIT_OPTIONAL;
constexpr uint32_t kBlankWord = FMT_TOKEN_CODED | FMT_TOKEN_DIGIT_SPACE;
constexpr uint32_t kThousandsWord = FMT_TOKEN_CODED | FMT_TOKEN_THOUSANDS;

bool isPlaceholder(uint32_t word) {
    return (word & FMT_TOKEN_CODED) &&
           tokens::tokenTraits(word & ~FMT_TOKEN_CODED).kind == tokens::TokenKind::kDigit;
}
bool isWholePartWord(uint32_t word) { return isPlaceholder(word) || word == kThousandsWord; }

// What a placeholder without a digit shows: "0", a blank, or nothing (0).
uint16_t fillOf(uint32_t word) {
    switch (word & ~FMT_TOKEN_CODED) {
        case FMT_TOKEN_DIGIT_ZERO: return '0';
        case FMT_TOKEN_DIGIT_SPACE: return ' ';
        default: return 0;
    }
}

// Token words of the program, or of a default layout.
struct Run {
    const uint32_t *words;
    int32_t count;
};

struct Layout {
    Run prefix, whole, between, numerator, denominator, suffix;
    bool hasWhole;
    bool grouped;  // a thousands token stands among the whole part's placeholders
};

// A program without numerator placeholders (stored by another writer) shows as "# ?/?" with as
// many "?" as the largest numerator has digits, and nothing else of it, as by the engine's rules.
constexpr uint32_t kDefaultWhole[] = {kOptionalWord};
constexpr uint32_t kDefaultBetween[] = {' '};
constexpr uint32_t kDefaultPlaceholders[] = {kBlankWord, kBlankWord, kBlankWord, kBlankWord,
                                             kBlankWord};  // the digits of 65534
static_assert(sizeof kDefaultPlaceholders / sizeof kDefaultPlaceholders[0] >=
                  size_t(5),  // decimalDigitCount(FMT_MAX_FIXED_DENOMINATOR - 1)
              "a default run for every numerator");

// Digits of the largest numerator of a proper fraction: 1 to 3 for the best fractions (9, 99,
// 999), those of d - 1 for a fixed denominator d.
int32_t numeratorDigits(const FractionCode &code) {
    const int32_t largest = code.denominator > 1 ? code.denominator - 1 : 1;
    return decimalDigitCount(uint32_t(largest));
}

Layout readLayout(const FMTCompiledFormat &f, const FractionCode &code, int32_t at) {
    const uint32_t *t = f.tokens;
    const int32_t n = f.tokenCount < FMT_MAX_TOKENS ? f.tokenCount : FMT_MAX_TOKENS;
    Layout l = {};
    int32_t numeratorFrom = at;
    while (numeratorFrom > 0 && isPlaceholder(t[numeratorFrom - 1])) --numeratorFrom;
    const Run defaultDigits = {kDefaultPlaceholders, numeratorDigits(code)};
    if (at < 0 || numeratorFrom == at) {
        l.whole = {kDefaultWhole, 1};
        l.between = {kDefaultBetween, 1};
        l.numerator = defaultDigits;
        l.denominator = defaultDigits;
        l.hasWhole = true;
        return l;
    }
    l.numerator = {t + numeratorFrom, at - numeratorFrom};
    int32_t after = at + 1;
    if (f.fractionCode == FMT_TOKEN_FRACTION_DENOMINATOR && after < n) ++after;  // its word
    const int32_t denominatorFrom = after;
    while (after < n && isPlaceholder(t[after])) ++after;
    l.denominator = {t + denominatorFrom, after - denominatorFrom};
    if (l.denominator.count == 0) l.denominator = defaultDigits;
    l.suffix = {t + after, n - after};
    int32_t betweenFrom = numeratorFrom;
    while (betweenFrom > 0 && !isPlaceholder(t[betweenFrom - 1])) --betweenFrom;
    int32_t wholeFrom = betweenFrom;
    while (wholeFrom > 0 && isWholePartWord(t[wholeFrom - 1])) {
        --wholeFrom;
        l.grouped |= t[wholeFrom] == kThousandsWord;
    }
    l.hasWhole = wholeFrom < betweenFrom;
    if (l.hasWhole) {
        l.prefix = {t, wholeFrom};
        l.whole = {t + wholeFrom, betweenFrom - wholeFrom};
        l.between = {t + betweenFrom, numeratorFrom - betweenFrom};
    } else {
        l.prefix = {t, numeratorFrom};
    }
    return l;
}

// The literal units of a run of text, the character of a quoted character among them; other
// tokens write nothing.  Returns the units it wrote (or, without an output, would write).
uint32_t putText(BoundedOutput *o, const Run &r) {
    uint32_t units = 0;
    for (int32_t i = 0; i < r.count; ++i) {
        const uint32_t word = r.words[i];
        uint16_t unit = 0;
        if (!(word & FMT_TOKEN_CODED)) {
            unit = uint16_t(word);
        } else if (word == (FMT_TOKEN_CODED | FMT_TOKEN_QUOTED_CHAR) && i + 1 < r.count) {
            unit = uint16_t(r.words[++i] & 0xFF);
        } else {
            continue;
        }
        if (o) o->put(unit);
        ++units;
    }
    return units;
}

void putBlanks(BoundedOutput &o, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) o.put(' ');
}

// Digits right-aligned over placeholders: those without a digit show their fill; digits beyond
// the placeholders stand in front.
void putRightAligned(BoundedOutput &o, const Run &placeholders, const char *digits,
                     int32_t count) {
    for (int32_t i = 0; i < placeholders.count - count; ++i)
        if (const uint16_t fill = fillOf(placeholders.words[i])) o.put(fill);
    for (int32_t i = 0; i < count; ++i) o.put(uint8_t(digits[i]));
}

// The whole number right-aligned over the whole part's placeholders, as putRightAligned writes
// it.  Grouped, it puts `separator` between groups of three units from the first digit or "0"
// fill on, as the number route groups the integer part it has written: "0,000" with 5 shows
// "0,005", "#,##0" shows "5", "?,??0" three blanks and "5".
void putWhole(BoundedOutput &o, const Layout &l, uint16_t separator, const char *digits,
              int32_t count) {
    const Run &whole = l.whole;
    if (!l.grouped) {
        putRightAligned(o, whole, digits, count);
        return;
    }
    int32_t fills = -count;
    for (int32_t i = 0; i < whole.count; ++i) fills += isPlaceholder(whole.words[i]);
    // The fills in front of the digits, in their placeholders' order; `each` sees every unit.
    auto forEachFill = [&](auto &&each) {
        for (int32_t i = 0, k = 0; k < fills; ++i) {
            if (!isPlaceholder(whole.words[i])) continue;
            ++k;
            if (const uint16_t fill = fillOf(whole.words[i])) each(fill);
        }
    };
    // The units that grouping counts: from the first "0" fill, or else the first digit, on.
    int32_t groupedUnits = count;
    bool digitSeen = false;
    forEachFill([&](uint16_t fill) {
        digitSeen |= fill == '0';
        groupedUnits += digitSeen;
    });
    int32_t written = 0;  // of the grouped units
    auto put = [&](uint16_t unit) {
        if (written > 0 && (groupedUnits - written) % kDigitsPerGroup == 0) o.put(separator);
        o.put(unit);
        ++written;
    };
    digitSeen = false;
    forEachFill([&](uint16_t fill) {
        digitSeen |= fill == '0';
        if (!digitSeen) {
            o.put(fill);
            return;
        }
        put(fill);
    });
    for (int32_t i = 0; i < count; ++i) put(uint8_t(digits[i]));
}

// A denominator left-aligned over placeholders: the "0"s pad in front to their count, then the
// "0"s and "?"s left pad behind with blanks.
void putLeftAligned(BoundedOutput &o, const Run &placeholders, const char *digits,
                    int32_t count) {
    int32_t zeros = 0, blanks = 0;
    for (int32_t i = 0; i < placeholders.count; ++i) {
        const uint16_t fill = fillOf(placeholders.words[i]);
        zeros += fill == '0';
        blanks += fill != 0;
    }
    const int32_t leading = zeros > count ? zeros - count : 0;
    for (int32_t i = 0; i < leading; ++i) o.put('0');
    for (int32_t i = 0; i < count; ++i) o.put(uint8_t(digits[i]));
    for (int32_t i = count + leading; i < blanks; ++i) o.put(' ');
}

// The decimal digits of a whole number w >= 0 as a spreadsheet shows it: its 15 significant
// digits, then "0"s.  Returns their count.
int32_t wholeText(double w, char (&text)[kWholeTextUnits]) {
    if (w < kExactWholeLimit) {
        uint64_t n = uint64_t(w);
        char reversed[20];
        int32_t count = 0;
        do {
            reversed[count++] = char('0' + n % 10);
            n /= 10;
        } while (n != 0);
        for (int32_t i = 0; i < count; ++i) text[i] = reversed[count - 1 - i];
        return count;
    }
    const ShownDigits d = shownDigitsOf(w);
    int32_t count = 0;
    for (; count < d.decimalPosition && count < kWholeTextUnits; ++count)
        text[count] = count < d.significant ? d.digits[count] : '0';
    return count;
}

// v >= 0 rounded to 15 significant digits, as the nearest double.  Far below 1 (no fraction
// shown can tell) and far above (no fraction left) v stays.
double roundToShownDigits(double v) {
    if (v == 0) return v;
    const ShownDigits d = shownDigitsOf(v);
    uint64_t m = 0;
    for (int32_t i = 0; i < kShownSignificantDigits; ++i) m = m * 10 + uint64_t(d.digits[i] - '0');
    const int32_t scale = kShownSignificantDigits - d.decimalPosition;  // v = m / 10^scale
    if (scale >= 0 && scale <= kMaxExactPower) return double(m) / kPowersOfTen[scale];
    if (scale < 0 && -scale <= kMaxExactPower) return double(m) * kPowersOfTen[-scale];
    return v;
}

struct Fraction {
    double numerator;
    double denominator;
};

// The last convergent of the continued fraction of f in [0, 1) whose denominator is at most
// `largest`.  The expansion takes x = 1 / (x - a) in doubles, as spreadsheets do, so a value
// such as 0.9 (whose first remainder is a little above 1/9 in doubles) gives 8/9.
Fraction lastConvergent(double f, int32_t largest) {
    double x = f;
    int64_t h2 = 0, h1 = 1, k2 = 1, k1 = 0;
    Fraction best = {0, 1};
    for (int i = 0; i < kMaxQuotients; ++i) {
        const double a = std::floor(x);
        // After the first quotient (0) every denominator is at least the quotient.
        if (!(a <= double(largest))) break;
        const int64_t q = int64_t(a);
        const int64_t h = q * h1 + h2, k = q * k1 + k2;
        if (k > largest) break;
        best = {double(h), double(k)};
        h2 = h1;
        h1 = h;
        k2 = k1;
        k1 = k;
        const double rest = x - a;
        if (!(rest > 0)) break;
        x = 1.0 / rest;
    }
    return best;
}

// The fraction of v >= 0 beyond its whole number `whole`.  A fixed denominator's numerator is
// v * d rounded half up, less the whole number's share, so that a value written with a tie
// (7.21 in fiftieths, 10.5/50 in decimals) rounds up as its decimal digits say, although its
// fractional part in doubles lies a little below the tie.  Where v * d has no units digit left,
// the fractional part serves.
Fraction chooseFraction(const FractionCode &code, double v, double whole) {
    const double f = v - whole;
    if (code.kind == FractionKind::Best) return lastConvergent(f, code.denominator - 1);
    const double d = double(code.denominator);
    const double scaled = v * d;
    if (scaled < kExactIntegerLimit) return {std::floor(scaled + 0.5) - whole * d, d};
    return {std::floor(f * d + 0.5), d};
}

}  // namespace

// Out of line: inlined through formatFraction into the engine's entry, this route's body changed
// the code the optimizer made of the number routes beside it (one or two instructions a call).
[[gnu::noinline]] void formatFractionAsShown(FormatState &s, const FractionCode &code,
                                             int32_t tokenIndex) {
    const Layout l = readLayout(s.format, code, tokenIndex);
    const double value = s.req.value;
    const double v = roundToShownDigits(std::fabs(value));
    double whole = std::floor(v);
    Fraction r = chooseFraction(code, v, whole);
    if (l.hasWhole && r.numerator >= r.denominator) {  // the fraction rounded to 1
        whole += 1;
        r.numerator = 0;
    }

    // Only a grouped whole part reads the settings: their thousands separator.
    if (l.grouped) fetchIntlSettings(s);
    const uint16_t separator = uint8_t(s.settings.thousandSep);

    BoundedOutput o = {s.req.output, s.out, kMaxResultUnits};
    if (value < 0) o.put('-');  // -0.0 is not below zero and gets no sign
    putText(&o, l.prefix);
    char digits[kWholeTextUnits] = {};
    char denominator[kWholeTextUnits] = {};
    const int32_t denominatorCount = wholeText(r.denominator, denominator);
    // A fixed denominator shows its own digits; a best fraction's fills its placeholders.
    const bool fixed = code.kind != FractionKind::Best;
    if (l.hasWhole && r.numerator == 0) {
        // A best fraction of 0 shows its whole number as a whole value, 0 as "0"; a fixed
        // denominator's whole part of 0 shows only its fills, as "#" shows 0 in numbers.
        const bool digitsShown = whole > 0 || !fixed;
        putWhole(o, l, separator, digits, digitsShown ? wholeText(whole, digits) : 0);
        const int32_t denominatorWidth = fixed ? denominatorCount : l.denominator.count;
        putBlanks(o, putText(nullptr, l.between) + uint32_t(l.numerator.count) + 1 +
                         uint32_t(denominatorWidth));
    } else {
        if (l.hasWhole) {
            // A whole number of 0 shows no digit, only the fills of its placeholders.
            putWhole(o, l, separator, digits, whole > 0 ? wholeText(whole, digits) : 0);
            putText(&o, l.between);
        } else {
            r.numerator += whole * r.denominator;
        }
        putRightAligned(o, l.numerator, digits, wholeText(r.numerator, digits));
        o.put('/');
        if (fixed) {
            for (int32_t i = 0; i < denominatorCount; ++i) o.put(uint8_t(denominator[i]));
        } else {
            putLeftAligned(o, l.denominator, denominator, denominatorCount);
        }
    }
    putText(&o, l.suffix);
    s.out = o.count;
}

}  // namespace qv
