// The values qvfmt reads: decimal numbers, and ISO dates and times as serial day numbers.
#ifndef QV_QVFMT_VALUES_H
#define QV_QVFMT_VALUES_H

#include <cstddef>
#include <cstdint>

#include "options.h"

namespace qvfmt {

// What the engine adds to a serial number to make it a Julian day number, and the date options
// that go with it.
struct DateSystemParameters {
    uint32_t dayOffset;
    int32_t dateOptions;
};
DateSystemParameters parametersOf(DateSystem system);

// Parses a number, or an ISO date ("2004-01-05"), date and time ("2004-01-05T13:07:09", a blank
// instead of the "T" too) or time of day ("13:07", "13:07:09.25") into a serial number of
// `system`.  Returns nullptr, or a message that says what is wrong (a static text).
const char *parseValue(const char *text, size_t length, DateSystem system, double *value);

// Parses a whole number that fits 32 bits (for counters).
const char *parseInteger(const char *text, size_t length, int32_t *value);

}  // namespace qvfmt

#endif
