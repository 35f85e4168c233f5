// The state of one FMTFormatNumber35 call, shared by its steps: the arguments as replaced on
// entry, the display item, the settings, the digits and their decimal position, the layout text
// and the output cursor.
#ifndef QV_FMT_DISPLAY_NUMBER_CALL_H
#define QV_FMT_DISPLAY_NUMBER_CALL_H

#include <stdint.h>

#include "core/bounded_output.h"
#include "fmt.h"

namespace qv {

// Digits asked of UTecvt; the digit copy holds them and a terminator.
constexpr int32_t kEcvtDigits = 127;
// Decimal positions outside (kMinDecimalPosition, kMaxDecimalPosition] show nothing.
constexpr int32_t kMaxDecimalPosition = 126;
constexpr int32_t kMinDecimalPosition = -127;
// Each work area (the digit copy and the layout buffer) has this many bytes.
constexpr int32_t kWorkAreaBytes = 256;
// The output of the numeric types, as the header promises it.
constexpr int32_t kNumberOutputUnits = 256;

// Decimal places the layout shows at most.  Places past the generated digits show "0"; more
// places than this are not shown, so that the layout stays inside its buffer and the output
// inside its 256 units whatever the display item asks for.
constexpr int32_t kMaxPlaces = 200;
// "E", the exponent's sign and up to three digits (the exponent lies in -127 .. 126).
constexpr int32_t kMaxExponentChars = 5;

// The longest layout texts: scientific (a digit, the separator, the places, the exponent), fixed
// below one ("0", the separator, the places) and fixed from one on (every digit, a carried "1",
// the separator).
constexpr int32_t kMaxScientificChars = 1 + 1 + kMaxPlaces + kMaxExponentChars;
constexpr int32_t kMaxSmallFixedChars = 1 + 1 + kMaxPlaces;
constexpr int32_t kMaxLargeFixedChars = kEcvtDigits + 2;
static_assert(kMaxScientificChars < kWorkAreaBytes && kMaxSmallFixedChars < kWorkAreaBytes &&
                  kMaxLargeFixedChars < kWorkAreaBytes,
              "every layout fits its buffer with the terminator");

// Units around the layout text: "(" or "-", the currency text with its blank, ")" or "%".
constexpr int32_t kCurrencyBytes = int32_t(sizeof(FMTIntlSettings::currency));
constexpr int32_t kMaxAffixUnits = 1 + kCurrencyBytes + 1 + 1;
// Grouping separates only integer digits, which only the layout from one on has many of: at most
// every generated digit and a carried "1", and m digits take (m - 1) / 3 separators.
constexpr int32_t kMaxGroupSeparators = (kEcvtDigits + 1 - 1) / 3;
static_assert(kMaxScientificChars + kMaxAffixUnits + 1 <= kNumberOutputUnits &&
                  kMaxSmallFixedChars + kMaxAffixUnits + 1 <= kNumberOutputUnits &&
                  kMaxLargeFixedChars + kMaxGroupSeparators + kMaxAffixUnits + 1 <=
                      kNumberOutputUnits,
              "every numeric text fits the output");

struct DisplayNumberCall {
    // Arguments, with the chunk handle and work areas replaced when there is a context.
    FMTContext *context;
    FMTHandle chunkHandle;
    uint16_t *output;
    int32_t *colorOut;
    FMTHandle optionHandle;
    uint32_t dayOffset;  // passed on to the date and time types
    int32_t dateOptions;
    char *digitCopy;
    char *layout;

    // The display item.
    uint32_t type;
    int32_t decimals;  // also the field order of the date and time types
    uint32_t flags;

    FMTIntlSettings settings;
    double value;
    double factor;

    // Digits of the scaled value: decimal position (raised by a rounding carry) and sign.
    int32_t decimal;
    int32_t negative;

    bool scientific;
    int32_t places;          // decimals shown
    int32_t separatorIndex;  // where the decimal separator went in the layout, -1 for none

    // The output text, bounded by the output the header promises (never reached: see the
    // limits above).
    BoundedOutput out;
};

// Lays the digit copy out in the layout buffer: chooses fixed or scientific layout and the
// places, rounds, inserts the decimal separator, writes the exponent, trims the General format.
void layoutNumber(DisplayNumberCall &c);

// FMTFormatNumber35 without its two unused arguments.
int32_t formatDisplayNumber(FMTContext *context, FMTHandle chunkHandle, uint16_t *output,
                       int32_t displayItemId, double value, int32_t valueItemId,
                       uint32_t dayOffset, int32_t dateOptions, int32_t *colorOut,
                       uint8_t *scratch, FMTHandle optionHandle);

}  // namespace qv

#endif
