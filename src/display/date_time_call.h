// The state of one FMTFormatDateTime call, shared by its steps: the arguments, the settings, the
// calendar and clock fields, the field positions, the field texts and the five slots.
#ifndef QV_FMT_DISPLAY_DATE_TIME_CALL_H
#define QV_FMT_DISPLAY_DATE_TIME_CALL_H

#include <stdint.h>

#include "core/bounded_output.h"
#include "core/clock_text.h"
#include "core/shown_date.h"
#include "fmt.h"

namespace qv {

// The fields that fieldOrder places, in the order of their 3-bit positions in it.
enum DateTimeField { kFieldWeekday, kFieldMonth, kFieldDay, kFieldYear, kFieldTime, kFieldCount };

// Positions 1 to kSlotCount have a slot; 0, and the 6 and 7 that three bits can also hold, show
// nothing.
constexpr int32_t kSlotCount = 5;
constexpr int32_t kPositionBits = 3;
constexpr int32_t kPositionMask = (1 << kPositionBits) - 1;

// Working texts (bytes, terminator included).  Every field text ends well inside a slot, so a
// slot never holds more than kNameBytes - 1 characters.
constexpr int32_t kTimeTextBytes = 12;
constexpr int32_t kNameBytes = 12;  // weekday and month names: 11 characters are kept
constexpr int32_t kYearTextBytes = 8;
constexpr int32_t kDayTextBytes = 6;
constexpr int32_t kSlotBytes = 20;
// An AM/PM text is at most its 8-byte field (kAmPmFieldBytes): 8 bytes, or 4 UTF-16 units.


// The longest text the joining can build: five slots of field texts, a separator or blank after
// each, the AM/PM text and the terminator.  It stays inside the output the header promises.
constexpr int32_t kMaxJoinedUnits =
    kSlotCount * (kNameBytes - 1) + kSlotCount + int32_t(kAmPmFieldBytes) + 1;
static_assert(kMaxJoinedUnits <= FMT_DATETIME_OUTPUT_UNITS, "joined text fits the output");
static_assert(int32_t(kDateErrorLimit) + 1 <= FMT_DATETIME_OUTPUT_UNITS, "error text fits");
static_assert(kNameBytes <= kSlotBytes && kTimeTextBytes <= kSlotBytes, "texts fit a slot");

struct DateTimeCall {
    // Arguments.
    FMTContext *context;
    uint16_t *output;
    double value;
    uint32_t displayType;
    uint32_t flags;
    int32_t fieldOrder;
    uint32_t dayOffset;
    int32_t dateOptions;
    FMTHandle optionHandle;

    FMTIntlSettings settings;
    bool wholeNumber;  // the scaled value counts seconds for the time type

    // Calendar and clock fields; 1 until decomposed.  The weekday exists for the date types only.
    int32_t day, month, year, weekday, hours, minutes, seconds, hundredths;
    bool haveWeekday;

    int32_t position[kFieldCount];  // 1 to 5 shown; 0, 6 and 7 not
    char dateSep[2];                // one character or empty

    char timeText[kTimeTextBytes];
    char weekdayText[kNameBytes];
    char yearText[kYearTextBytes];
    char monthText[kNameBytes];
    char dayText[kDayTextBytes];
    char slot[kSlotCount][kSlotBytes];

    BoundedOutput out;  // the joined text, kept inside the output and terminated once joined
};

// FMTFormatDateTime, as the library calls it itself.
void formatDateTime(FMTContext *context, uint16_t *output, double value, uint32_t displayType,
                    uint32_t flags, int32_t fieldOrder, uint32_t dayOffset, int32_t dateOptions,
                    double scale, FMTHandle optionHandle);

// Writes the field texts (time, day, month, year, weekday) from the fields and flags.
void buildFieldTexts(DateTimeCall &c);

}  // namespace qv

#endif
