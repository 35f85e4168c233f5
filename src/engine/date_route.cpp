// The plain date and time program in one pass.  Its tokens are literal units and the date and time
// codes whose text is at most a known number of units; the program's largest text is their sum,
// found once per compiled format.  When the capacity holds that many units the token walk can never
// stop before the last token (it tests the capacity only between tokens) and no write comes near
// the write bound, so the text is written without either test: literals and the clock and calendar
// fields here, the names, initials and fractions of a second through the date token writer
// itself.  Any other call goes to the walk.
#include <cstring>

#include "calendar/calendar_constants.h"
#include "core/clock_text.h"
#include "date_route.h"
#include "engine_steps.h"
#include "token_steps.h"

namespace qv {

namespace {

constexpr uint32_t kDecimalBase = 10;
constexpr uint32_t kPairBase = 100;
constexpr uint16_t kDigitZero = u'0';

// The units of 00 to 99, two by two: a field of two places is one load and one store.
struct DigitPairs {
    uint16_t units[2 * kPairBase];
};

constexpr DigitPairs digitPairs() {
    DigitPairs p{};
    for (uint32_t v = 0; v < kPairBase; ++v) {
        p.units[2 * v] = uint16_t(kDigitZero + v / kDecimalBase);
        p.units[2 * v + 1] = uint16_t(kDigitZero + v % kDecimalBase);
    }
    return p;
}
inline constexpr DigitPairs kDigitPairs = digitPairs();

// A field's lowest two places, as the date tokens write them (each digit modulo 10).
uint32_t putPair(uint16_t *o, uint32_t n, uint32_t field) {
    std::memcpy(o + n, &kDigitPairs.units[2 * (field % kPairBase)], 2 * sizeof(uint16_t));
    return n + 2;
}

// One or two places: the tens digit is left out when it is 0.
uint32_t putOneOrTwo(uint16_t *o, uint32_t n, uint32_t field) {
    const uint32_t v = field % kPairBase;
    if (v >= kDecimalBase) return putPair(o, n, v);
    o[n] = uint16_t(kDigitZero + v);
    return n + 1;
}

uint32_t putFour(uint16_t *o, uint32_t n, uint32_t field) {
    return putPair(o, putPair(o, n, field / kPairBase), field);
}

// Units a token writes at most; kNotPlain for a token the route leaves to the walk.
constexpr uint32_t kNotPlain = UINT32_MAX;
constexpr uint32_t kTwoPlaces = 2;
constexpr uint32_t kFourPlaces = 4;
constexpr uint32_t kShortDateUnits = 3 * kTwoPlaces + 2;  // two fields of two and a year of two
constexpr uint32_t kLongDateUnits = 2 * kNameLimit + 1 + 1 + kTwoPlaces + 2 + kFourPlaces;

uint32_t tokenUnits(uint32_t word) {
    if (!(word & FMT_TOKEN_CODED)) return 1;
    switch (word & ~FMT_TOKEN_CODED) {
        case FMT_TOKEN_DAY_2:
        case FMT_TOKEN_DAY:
        case FMT_TOKEN_MONTH_2:
        case FMT_TOKEN_MONTH:
        case FMT_TOKEN_YEAR_2:
        case FMT_TOKEN_HOUR_2:
        case FMT_TOKEN_HOUR:
        case FMT_TOKEN_MINUTE_2:
        case FMT_TOKEN_MINUTE:
        case FMT_TOKEN_SECOND_2:
        case FMT_TOKEN_SECOND: return kTwoPlaces;
        case FMT_TOKEN_YEAR_4: return kFourPlaces;
        case FMT_TOKEN_DATE_SEP:
        case FMT_TOKEN_TIME_SEP:
        case FMT_TOKEN_AMPM_INITIAL:
        case FMT_TOKEN_AMPM_INITIAL_LOWER:
        case FMT_TOKEN_MONTH_INITIAL: return 1;
        case FMT_TOKEN_24_HOUR: return 0;
        // A byte text is the whole field up to its first 0 byte; a UTF-16 one half of it.
        case FMT_TOKEN_AMPM: return kAmPmFieldBytes;
        case FMT_TOKEN_WEEKDAY_NAME2:
        case FMT_TOKEN_WEEKDAY_NAME:
        case FMT_TOKEN_MONTH_NAME:
        case FMT_TOKEN_MONTH_NAME2: return kNameLimit;
        // The separator and the places.
        case FMT_TOKEN_SECOND_FRACTION_1: return 1 + 1;
        case FMT_TOKEN_SECOND_FRACTION_2: return 1 + 2;
        case FMT_TOKEN_SECOND_FRACTION_3: return 1 + 3;
        case FMT_TOKEN_SHORT_DATE: return kShortDateUnits;
        case FMT_TOKEN_LONG_DATE: return kLongDateUnits;
        default: return kNotPlain;
    }
}

}  // namespace

bool measureDateProgram(const FMTCompiledFormat &f, uint32_t *units) {
    // Elapsed time writes counts of any length; digits, General and fractions take other steps.
    constexpr uint32_t kOtherSteps = FMT_FLAG_GENERAL | FMT_FLAG_SCIENTIFIC | FMT_FLAG_DIGITS |
                                     FMT_FLAG_FRACTION | FMT_FLAG_ELAPSED;
    if (!(f.flags & FMT_FLAG_DATE_TIME) || (f.flags & kOtherSteps)) return false;
    if (f.tokenCount <= 0 || f.tokenCount > FMT_MAX_TOKENS) return false;
    uint32_t sum = 0;
    for (int32_t i = 0; i < f.tokenCount; ++i) {
        const uint32_t n = tokenUnits(f.tokens[i]);
        if (n == kNotPlain) return false;
        sum += n;
    }
    *units = sum;
    return true;
}

bool writeDateProgram(FormatState &s) {
    if (s.req.capacity < s.facts.shape.dateUnits) return false;
    const DateFields &d = s.date;
    const uint32_t *tokens = s.format.tokens;
    const int32_t count = s.format.tokenCount;
    // The hours the hour tokens show: a 12-hour clock unless the format has the 24-hour token.
    const uint32_t shownHours =
        uint32_t((s.format.flags & FMT_FLAG_24_HOUR) ? d.hours : twelveHourClock(d.hours));
    uint16_t *o = s.req.output;
    uint32_t n = s.out;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t word = tokens[i];
        if (!(word & FMT_TOKEN_CODED)) {
            o[n++] = uint16_t(word);
            continue;
        }
        const uint32_t code = word & ~FMT_TOKEN_CODED;
        switch (code) {
            case FMT_TOKEN_DAY_2: n = putPair(o, n, uint32_t(d.day)); break;
            case FMT_TOKEN_DAY: n = putOneOrTwo(o, n, uint32_t(d.day)); break;
            case FMT_TOKEN_MONTH_2: n = putPair(o, n, uint32_t(d.month)); break;
            case FMT_TOKEN_MONTH: n = putOneOrTwo(o, n, uint32_t(d.month)); break;
            case FMT_TOKEN_YEAR_4: n = putFour(o, n, uint32_t(d.year)); break;
            case FMT_TOKEN_YEAR_2: n = putPair(o, n, uint32_t(d.year)); break;
            case FMT_TOKEN_HOUR_2: n = putPair(o, n, shownHours); break;
            case FMT_TOKEN_HOUR: n = putOneOrTwo(o, n, shownHours); break;
            case FMT_TOKEN_MINUTE_2: n = putPair(o, n, uint32_t(d.minutes)); break;
            case FMT_TOKEN_MINUTE: n = putOneOrTwo(o, n, uint32_t(d.minutes)); break;
            case FMT_TOKEN_SECOND_2: n = putPair(o, n, uint32_t(d.seconds)); break;
            case FMT_TOKEN_SECOND: n = putOneOrTwo(o, n, uint32_t(d.seconds)); break;
            case FMT_TOKEN_DATE_SEP: o[n++] = uint8_t(s.settings.dateSep); break;
            case FMT_TOKEN_TIME_SEP: o[n++] = uint8_t(s.settings.timeSep); break;
            case FMT_TOKEN_24_HOUR: break;
            case FMT_TOKEN_AMPM: {
                BoundedOutput b{o, n, writeBound(s.req.capacity)};
                putAmPmText(b, s.settings, d.hours, OddAmPmByte::kPaired);
                n = b.count;
                break;
            }
            default:
                s.out = n;
                writeDateToken(s, code);
                n = s.out;
                break;
        }
    }
    s.out = n;
    return true;
}

}  // namespace qv
