// The 12-hour clock and its AM/PM text, as the number engine's time tokens and the fixed date
// formatter show them.
#ifndef QV_FMT_CORE_CLOCK_TEXT_H
#define QV_FMT_CORE_CLOCK_TEXT_H

#include <stdint.h>

#include "core/bounded_output.h"
#include "fmt.h"

namespace qv {

constexpr int32_t kNoon = 12;         // hours below are AM
constexpr int32_t kTwelveHours = 12;  // the 12-hour clock shows 13:00 as 1 and 0:00 as 12
// AM/PM texts of at most this many bytes are byte strings; longer ones are big-endian UTF-16.
constexpr uint32_t kAmPmByteStringMax = 2;
constexpr uint32_t kAmPmFieldBytes = sizeof(FMTIntlSettings::amText);

// The hour on a 12-hour clock, for a clock field of 0 to 24.  Elapsed hours past 24 lose one
// step of twelve only.
inline int32_t twelveHourClock(int32_t hours) {
    if (hours > kTwelveHours) hours -= kTwelveHours;
    if (hours == 0) hours = kTwelveHours;
    return hours;
}

// What a UTF-16 AM/PM text whose length is odd does with its last byte.
enum class OddAmPmByte {
    kPaired,   // the number engine: the high byte of one more unit, with the next byte of the field
    kDropped,  // the fixed date formatter: only whole units within the length are read
};

// The AM text for hours before noon, else the PM text.  Both forms stay inside the 8-byte field
// whatever the length says; a UTF-16 text ends at its first 0 unit, as a byte text ends at its
// first 0 byte.
inline void putAmPmText(BoundedOutput &o, const FMTIntlSettings &settings, int32_t hours,
                        OddAmPmByte odd) {
    const bool am = hours < kNoon;
    const char *text = am ? settings.amText : settings.pmText;
    uint32_t length = am ? settings.amLength : settings.pmLength;
    if (length <= kAmPmByteStringMax) {
        o.putBytes(text, kAmPmFieldBytes);
        return;
    }
    if (length > kAmPmFieldBytes) length = kAmPmFieldBytes;
    // The bytes of a unit that must lie within the length for the unit to be read.
    const uint32_t within = odd == OddAmPmByte::kPaired ? 1 : 2;
    for (uint32_t i = 0; i + within <= length; i += 2) {
        const uint16_t unit = uint16_t(uint8_t(text[i]) << 8 | uint8_t(text[i + 1]));
        if (unit == 0) break;
        o.put(unit);
    }
}

}  // namespace qv

#endif
