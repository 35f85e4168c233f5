// The settings' long date and long time.  The host keeps each as a pattern of date and time
// codes (FMT_OPTION_LONG_DATE, FMT_OPTION_LONG_TIME); the pattern is read at the call, so that
// one compiled format shows each locale's own order, words and clock, and each run of codes in it
// is written by the date and time token it names.
#include <string.h>

#include "core/option_fetch.h"
#include "core/token_table.h"
#include "engine_steps.h"
#include "token_steps.h"

namespace qv {
namespace {

// What a host without the options gets: the long date and time of the en-US settings.
constexpr char kDefaultLongDate[] = "dddd, mmmm d, yyyy";
constexpr char kDefaultLongTime[] = "h:mm:ss AM/PM";

struct Pattern {
    char bytes[FMT_PATTERN_BYTES + 1];  // 0-terminated, whatever the host wrote
    uint32_t length;
};

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c; }

bool isCodeLetter(char c) {
    c = lower(c);
    return c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 's';
}

bool startsWith(const Pattern &p, uint32_t i, const char *word) {
    for (uint32_t k = 0; word[k]; ++k)
        if (i + k >= p.length || lower(p.bytes[i + k]) != word[k]) return false;
    return true;
}

Pattern fetchPattern(const FormatState &s, int32_t optionId) {
    Pattern p{};
    fetchOption(s.req.context, s.req.optionHandle, OptionOrder::kHandleFirst, optionId, p.bytes,
                FMT_PATTERN_BYTES);
    p.bytes[FMT_PATTERN_BYTES] = 0;
    if (p.bytes[0] == 0) {
        const char *fallback =
            optionId == FMT_OPTION_LONG_DATE ? kDefaultLongDate : kDefaultLongTime;
        memcpy(p.bytes, fallback, strlen(fallback) + 1);
    }
    p.length = uint32_t(strlen(p.bytes));
    return p;
}

// Whether the pattern has an AM/PM or A/P marker (in any case) outside its quoted text.
bool holdsAmPm(const Pattern &p) {
    bool quoted = false;
    for (uint32_t i = 0; i < p.length; ++i) {
        if (p.bytes[i] == '"') quoted = !quoted;
        if (!quoted && (startsWith(p, i, "am/pm") || startsWith(p, i, "a/p"))) return true;
    }
    return false;
}

// The code letter of the run after position i, or 0.
char nextCode(const Pattern &p, uint32_t i) {
    for (; i < p.length; ++i)
        if (isCodeLetter(p.bytes[i])) return lower(p.bytes[i]);
    return 0;
}

// The token of a run of `count` code letters; `minutes` says an m run is minutes (after hours,
// or before seconds).
uint32_t runToken(char letter, uint32_t count, bool minutes) {
    switch (letter) {
        case 'd':
            return count == 1   ? FMT_TOKEN_DAY
                   : count == 2 ? FMT_TOKEN_DAY_2
                   : count == 3 ? FMT_TOKEN_WEEKDAY_NAME2
                                : FMT_TOKEN_WEEKDAY_NAME;
        case 'y': return count <= 2 ? FMT_TOKEN_YEAR_2 : FMT_TOKEN_YEAR_4;
        case 'h': return count == 1 ? FMT_TOKEN_HOUR : FMT_TOKEN_HOUR_2;
        case 's': return count == 1 ? FMT_TOKEN_SECOND : FMT_TOKEN_SECOND_2;
        default:
            if (minutes) return count == 1 ? FMT_TOKEN_MINUTE : FMT_TOKEN_MINUTE_2;
            return count == 1   ? FMT_TOKEN_MONTH
                   : count == 2 ? FMT_TOKEN_MONTH_2
                   : count == 3 ? FMT_TOKEN_MONTH_NAME2
                   : count == 4 ? FMT_TOKEN_MONTH_NAME
                                : FMT_TOKEN_MONTH_INITIAL;
    }
}

void putByte(FormatState &s, char byte) {
    BoundedOutput o{s.req.output, s.out, writeBound(s.req.capacity)};
    o.put(uint8_t(byte));
    s.out = o.count;
}

}  // namespace

void writeSettingsPattern(FormatState &s, int32_t optionId) {
    const Pattern p = fetchPattern(s, optionId);
    // The pattern keeps its own clock: 12 hours with an AM/PM marker, else 24; and its hours are
    // a time of day, whatever else the format holds.
    const uint32_t flags = s.format.flags;
    const bool twelve = holdsAmPm(p);
    s.format.flags = (flags & ~(FMT_FLAG_ELAPSED | FMT_FLAG_24_HOUR)) |
                     (twelve ? 0 : FMT_FLAG_24_HOUR);
    char previous = 0;
    for (uint32_t i = 0; i < p.length;) {
        const char c = p.bytes[i];
        if (c == '"') {
            for (++i; i < p.length && p.bytes[i] != '"'; ++i) putByte(s, p.bytes[i]);
            ++i;
        } else if (startsWith(p, i, "am/pm")) {
            writeDateToken(s, FMT_TOKEN_AMPM);
            i += 5;
        } else if (startsWith(p, i, "a/p")) {
            writeDateToken(s, c == 'a' ? FMT_TOKEN_AMPM_INITIAL_LOWER : FMT_TOKEN_AMPM_INITIAL);
            i += 3;
        } else if (isCodeLetter(c)) {
            const char letter = lower(c);
            uint32_t count = 0;
            while (i < p.length && lower(p.bytes[i]) == letter) ++count, ++i;
            const bool minutes = previous == 'h' || nextCode(p, i) == 's';
            writeDateToken(s, runToken(letter, count, minutes));
            previous = letter;
        } else if (c == '/') {
            writeDateToken(s, FMT_TOKEN_DATE_SEP);
            ++i;
        } else if (c == ':') {
            writeDateToken(s, FMT_TOKEN_TIME_SEP);
            ++i;
        } else {
            putByte(s, c);
            ++i;
        }
    }
    s.format.flags = flags;
}

}  // namespace qv
