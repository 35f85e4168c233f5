// Thousands grouping of the integer digits already in the output, and insertion into the output.
#include <cstring>

#include "core/digit_grouping.h"
#include "token_steps.h"

namespace qv {

namespace {

// The whole grouped text fits: from the right, each group of three moves `separators` places
// less than the one after it, with a separator behind it.  Once every separator is placed the
// units in front already stand where they belong.
void moveGroupsRight(uint16_t *o, uint32_t n, uint32_t separators, uint16_t separator) {
    uint32_t from = n;
    uint32_t to = n + separators;
    while (to > from) {
        for (int32_t k = 0; k < kDigitsPerGroup; ++k) o[--to] = o[--from];
        o[--to] = separator;
    }
}

}  // namespace

void insertOutputUnit(FormatState &s, uint32_t at, uint16_t unit) {
    uint16_t *o = s.req.output;
    uint32_t n = s.out;
    if (at > n) at = n;
    if (n < s.walk.limit) {
        std::memmove(o + at + 1, o + at, sizeof(uint16_t) * (n - at));
        s.out = n + 1;
    } else if (at < n) {
        std::memmove(o + at + 1, o + at, sizeof(uint16_t) * (n - at - 1));
    } else {
        return;  // at the bound and at the end: nothing to keep
    }
    o[at] = unit;
}

// The units before the first digit (a sign, a currency text) stay; from it to the end every
// third place from the right gets the thousands separator, ⌊(m − 1) / 3⌋ of them for m units.
// The text is rewritten in place from the right, so each unit moves once; units that would land
// at or past the write bound are dropped (a 1E+250 grouped would need about 340 units).
void groupThousands(FormatState &s) {
    uint16_t *o = s.req.output;
    const uint32_t n = s.out;
    uint32_t first = s.walk.start;
    while (first < n && !isDigitUnit(o[first])) ++first;
    if (first == n) return;
    s.walk.grouped = true;
    s.walk.groupStart = first;

    const uint32_t separators = (n - first - 1) / kDigitsPerGroup;
    if (separators == 0) return;
    const uint16_t separator = uint8_t(s.settings.thousandSep);
    const uint32_t limit = s.walk.limit;
    const uint32_t grown = n + separators;
    if (grown <= limit) {
        moveGroupsRight(o, n, separators, separator);
        s.out = grown;
        return;
    }
    uint32_t to = grown;  // one past the unit being written
    int32_t inGroup = 0;
    for (uint32_t from = n; from > first;) {
        if (inGroup == kDigitsPerGroup) {
            if (--to < limit) o[to] = separator;
            inGroup = 0;
        }
        --from;
        if (--to < limit) o[to] = o[from];
        ++inGroup;
    }
    s.out = limit;
}

}  // namespace qv
