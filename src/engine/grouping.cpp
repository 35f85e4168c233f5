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

// Where a fill mark moves when grouping puts `separators` separators into the units [first,
// end): the unit at j has ⌊(end − 1 − j) / 3⌋ of them behind it, the units from `end` on all.
uint32_t groupedIndex(uint32_t j, uint32_t first, uint32_t end, uint32_t separators) {
    if (j < first) return j;
    if (j >= end) return j + separators;
    return j + separators - (end - 1 - j) / kDigitsPerGroup;
}

void moveFillMark(TokenWalk &w, uint32_t first, uint32_t end, uint32_t separators) {
    if (w.fillEnd == kNoOutputIndex) return;
    // A "0" or a blank is the unit before the mark; where a "#" stood, the unit after it.
    if (w.lastFill != 0 && w.fillEnd > 0)
        w.fillEnd = groupedIndex(w.fillEnd - 1, first, end, separators) + 1;
    else
        w.fillEnd = groupedIndex(w.fillEnd, first, end, separators);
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

// The units before the number's first digit (a sign, literal text) stay, and so does a currency
// text, digits and all: grouping starts at the first digit after it.  From there to `end` every
// third place from the right gets the thousands separator, ⌊(m − 1) / 3⌋ of them for m units.
// The text is rewritten in place from the right, so each unit moves once; units that would land
// at or past the write bound are dropped (a 1E+250 grouped would need about 340 units).
void groupThousands(FormatState &s, uint32_t end) {
    uint16_t *o = s.req.output;
    const uint32_t n = s.out;
    if (end > n) end = n;
    const uint32_t currencyEnd = s.walk.currencyEnd;
    uint32_t first = currencyEnd != kNoOutputIndex && currencyEnd > s.walk.start ? currencyEnd
                                                                                : s.walk.start;
    while (first < end && !isDigitUnit(o[first])) ++first;
    if (first >= end) return;
    s.walk.grouped = true;
    s.walk.groupStart = first;
    s.walk.groupEnd = end;

    const uint32_t separators = (end - first - 1) / kDigitsPerGroup;
    if (separators == 0) return;
    const uint16_t separator = uint8_t(s.settings.thousandSep);
    const uint32_t limit = s.walk.limit;
    const uint32_t grown = n + separators;
    if (grown <= limit) {
        std::memmove(o + end + separators, o + end, sizeof(uint16_t) * (n - end));
        moveGroupsRight(o, end, separators, separator);
        moveFillMark(s.walk, first, end, separators);
        s.out = grown;
        s.walk.groupEnd = end + separators;
        return;
    }
    // Beyond the bound only a text grouped to its end is cut; a shorter one was never longer.
    if (end != n) return;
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
    s.walk.groupEnd = limit;
}

}  // namespace qv
