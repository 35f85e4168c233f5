// The one bounded writer of output text: UTF-16 units written at `units`, `count` of them so
// far, none at or past index `limit`.  A unit that does not fit is dropped, so every formatter
// chooses a limit that only texts far beyond what it keeps can reach.  The writer never
// terminates the text by itself: each caller writes its terminator where its text ends.
#ifndef QV_FMT_CORE_BOUNDED_OUTPUT_H
#define QV_FMT_CORE_BOUNDED_OUTPUT_H

#include <stddef.h>
#include <stdint.h>

#include "text/localized_string.h"

namespace qv {

struct BoundedOutput {
    uint16_t *units;
    uint32_t count;  // units written; the next one goes to units[count]
    uint32_t limit;  // no unit is written at or past this index

    // Whether `n` more units fit before the limit.
    bool fits(uint32_t n) const { return uint64_t(count) + n <= limit; }

    void put(uint16_t unit) {
        if (count < limit) units[count++] = unit;
    }

    // A byte field of `size` bytes, up to its first 0 byte (a field need not hold one); each
    // byte is widened by zero extension.
    void putBytes(const char *bytes, size_t size) {
        for (size_t i = 0; i < size && bytes[i] != 0; ++i) put(uint8_t(bytes[i]));
    }

    // String resource `id` with its terminator, cut to `nameLimit` units, and further so that
    // the terminator stays below the limit.  The terminator is not counted: what follows
    // overwrites it.  Returns the units written before it.
    uint32_t putName(int32_t id, uint32_t nameLimit) {
        if (count >= limit) return 0;
        const uint32_t room = limit - count;  // units that may be touched, terminator included
        const uint32_t cut = room > nameLimit ? nameLimit : room - 1;
        const uint32_t n = uint32_t(localizedString(id, units + count, cut));
        count += n;
        return n;
    }

    void terminate() { units[count] = 0; }
};

// The writer of a text that its writer has made sure fits: the same calls without the bound's
// test at each unit.
struct UncheckedOutput {
    uint16_t *units;
    uint32_t count;

    void put(uint16_t unit) { units[count++] = unit; }
    void terminate() { units[count] = 0; }
};

}  // namespace qv

#endif
