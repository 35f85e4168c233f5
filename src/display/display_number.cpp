// FMTFormatNumber35: one value by a display item.  Numbers are laid out from the digits of
// UTecvt with sign, currency, percent, grouping and parentheses; the date and time types go to
// FMTFormatDateTime and the boolean type writes its localized text.  The decimal position and
// sign of the last number laid out stay in locDecimal and locSign.
#include <cmath>
#include <cstring>

#include "calendar/calendar.h"
#include "core/digit_grouping.h"
#include "core/item_walk.h"
#include "decode/value_decoders.h"
#include "display/date_time_call.h"
#include "display/display_scale.h"
#include "display/display_options.h"
#include "display/display_number_call.h"
#include "host/host_services.h"
#include "text/localized_string.h"

extern "C" {
FMT_API int32_t locDecimal = 0;
FMT_API int32_t locSign = 0;
}

namespace qv {

namespace {

// Words of the display item (a class-0 item): the type in the high half of word 1, the decimals
// (or the field order) in its low half, the display flags in word 2.
constexpr int kItemTypeWord = 1;
constexpr int kItemFlagsWord = 2;
constexpr int kTypeShift = 16;
constexpr uint32_t kDecimalsMask = 0xFFFF;

constexpr double kPercentFactor = 100.0;
// The boolean and date texts are read back over at most this many units; the boolean text is
// written with the limit that keeps it, terminator included, inside them.
constexpr int32_t kFixedTextUnits = 80;
constexpr uint32_t kBooleanLimit = kFixedTextUnits - 1;
// A boolean shows true when the low 16 bits of its truncated value are not all zero.
constexpr double kBooleanModulus = 65536.0;

constexpr uint32_t kParenFlags = FMT_DISPLAY_PARENS | FMT_DISPLAY_PARENS_MARK;
constexpr uint32_t kMarkFlags = FMT_DISPLAY_MARK | FMT_DISPLAY_PARENS_MARK;

void readDisplayItem(DisplayNumberCall &c, int32_t displayItemId) {
    int32_t record[kItemWords] = {};  // a failed read shows type 0 with no flags
    CHGetItem(c.chunkHandle, FMT_CLASS_ITEMS, displayItemId, record, nullptr);
    const uint32_t word = uint32_t(record[kItemTypeWord]);
    c.type = word >> kTypeShift;
    c.decimals = int32_t(word & kDecimalsMask);
    c.flags = uint32_t(record[kItemFlagsWord]);
}

// The exact low 16 bits of the truncated value, so that any double is defined: infinities and
// NaN have none and read false, as do multiples of 65536.
bool booleanValue(double value) {
    if (!std::isfinite(value)) return false;
    return std::fmod(std::trunc(value), kBooleanModulus) != 0.0;
}

int32_t fixedTextLength(const uint16_t *output) {
    int32_t n = 0;
    while (n < kFixedTextUnits && output[n]) ++n;
    return n;
}

// The date, time and boolean types; returns false for the numeric types.
bool formatNonNumeric(DisplayNumberCall &c) {
    uint32_t type = c.type;
    switch (type) {
        case FMT_DISPLAY_DOS_DATE:
            dosDateToDayNumber(&c.value);
            type = FMT_DISPLAY_DATE_TIME;
            [[fallthrough]];
        case FMT_DISPLAY_DATE_TIME:
        case FMT_DISPLAY_DATE:
        case FMT_DISPLAY_TIME:
            formatDateTime(c.context, c.output, c.value, type, c.flags, c.decimals, c.dayOffset,
                           c.dateOptions, c.factor, c.optionHandle);
            break;
        case FMT_DISPLAY_BOOLEAN:
            localizedString(booleanValue(c.value) ? FMT_STRING_TRUE : FMT_STRING_FALSE, c.output,
                            kBooleanLimit);
            break;
        default: return false;
    }
    c.out.count = uint32_t(fixedTextLength(c.output));
    return true;
}

void publishDigits(const DisplayNumberCall &c) {
    locDecimal = c.decimal;
    locSign = c.negative;
}

// Digits of the scaled value into the digit copy.  Returns false when the decimal position is
// beyond what the layout shows.  The copy always holds exactly kEcvtDigits digits, so the
// rounding never looks past it.
bool generateDigits(DisplayNumberCall &c) {
    c.value *= c.factor;
    const char *digits = UTecvt(c.value, kEcvtDigits, &c.decimal, &c.negative);
    publishDigits(c);
    if (c.decimal > kMaxDecimalPosition || c.decimal <= kMinDecimalPosition) return false;
    int32_t i = 0;
    for (; digits && i < kEcvtDigits && digits[i]; ++i) c.digitCopy[i] = digits[i];
    for (; i < kEcvtDigits; ++i) c.digitCopy[i] = '0';
    c.digitCopy[kEcvtDigits] = 0;
    return true;
}

// The currency text need not be terminated inside its field.
void putCurrency(DisplayNumberCall &c) {
    c.out.putBytes(c.settings.currency, sizeof c.settings.currency);
}

bool currencyBefore(const DisplayNumberCall &c) {
    return c.settings.currencyPlacement & FMT_CURRENCY_BEFORE;
}

bool currencyBlank(const DisplayNumberCall &c) {
    return c.settings.currencyPlacement & FMT_CURRENCY_BLANK;
}

void writePrefix(DisplayNumberCall &c) {
    if (c.negative) {
        c.out.put((c.flags & kParenFlags) ? '(' : '-');
        if (c.colorOut && (c.flags & kMarkFlags)) *c.colorOut = FMT_NEGATIVE_MARK;
    }
    if (c.type == FMT_DISPLAY_CURRENCY && currencyBefore(c)) {
        putCurrency(c);
        if (currencyBlank(c)) c.out.put(' ');
    }
}

// The layout text, with the thousands separator between groups of three integer digits.  The
// integer digits are the leading digits up to the decimal separator, so a separator that is
// itself a digit does not group the places.  A 0 thousands separator is left out rather than
// ending the text in the middle of the number.
void copyOut(DisplayNumberCall &c) {
    const char *text = c.layout;
    int32_t k = 0;
    if (c.flags & FMT_DISPLAY_GROUPING) {
        const int32_t limit = c.separatorIndex >= 0 ? c.separatorIndex : kWorkAreaBytes;
        while (k < limit && text[k] >= '0' && text[k] <= '9') ++k;
    }
    const uint16_t thousands = uint8_t(c.settings.thousandSep);
    for (int32_t i = 1; i <= kWorkAreaBytes && text[i - 1]; ++i) {
        c.out.put(uint8_t(text[i - 1]));
        if (i < k && (k - i) % kDigitsPerGroup == 0 && thousands) c.out.put(thousands);
    }
}

void writeSuffix(DisplayNumberCall &c) {
    if (c.type == FMT_DISPLAY_PERCENT) c.out.put('%');
    if (c.negative && (c.flags & kParenFlags)) c.out.put(')');
    if (c.type == FMT_DISPLAY_CURRENCY && !currencyBefore(c)) {
        if (currencyBlank(c)) c.out.put(' ');
        putCurrency(c);
    }
}

}  // namespace

}  // namespace qv

int32_t qv::formatDisplayNumber(FMTContext *context, FMTHandle chunkHandle, uint16_t *output,
                           int32_t displayItemId, double value, int32_t valueItemId,
                           uint32_t dayOffset, int32_t dateOptions, int32_t *colorOut,
                           uint8_t *scratch, FMTHandle optionHandle) {
    DisplayNumberCall c;
    std::memset(&c, 0, sizeof c);
    c.context = context;
    c.chunkHandle = chunkHandle;
    c.output = output;
    c.out = BoundedOutput{output, 0, kNumberOutputUnits - 1};
    c.colorOut = colorOut;
    c.optionHandle = optionHandle;
    c.dayOffset = dayOffset;
    c.dateOptions = dateOptions;
    char *work = reinterpret_cast<char *>(scratch);
    if (context) {
        c.chunkHandle = context->words[FMT_CONTEXT_CHUNK_HANDLE];
        char *base = reinterpret_cast<char *>(context->words[FMT_CONTEXT_SCRATCH_BASE]);
        c.digitCopy = base + FMT_SCRATCH_DIGIT_TEXT;
        c.layout = base + FMT_SCRATCH_LAYOUT;
    } else {
        c.digitCopy = work;
        c.layout = work + kWorkAreaBytes;
    }

    readDisplayItem(c, displayItemId);
    fetchDisplaySettings(context, optionHandle, c.settings);
    c.value = value;
    if (context) {
        c.value = 0.0;  // a value item that cannot be read shows 0
        readValueItem(c.chunkHandle, valueItemId, &c.value);
    }
    c.factor = displayScale(c.flags);
    if (c.type == FMT_DISPLAY_PERCENT) c.factor *= kPercentFactor;

    if (formatNonNumeric(c)) return int32_t(c.out.count);
    // Types above the DOS date have no layout: they show an empty text.
    if (c.type > FMT_DISPLAY_DOS_DATE || !generateDigits(c)) {
        output[0] = 0;
        return 0;
    }
    writePrefix(c);
    layoutNumber(c);
    publishDigits(c);
    copyOut(c);
    writeSuffix(c);
    c.out.terminate();
    return int32_t(c.out.count);
}

extern "C" FMT_API int32_t FMTFormatNumber35(FMTContext *context, FMTHandle chunkHandle,
                                             uint16_t *output, int32_t, int32_t displayItemId,
                                             double value, int32_t valueItemId,
                                             uint32_t dayOffset, int32_t dateOptions, int32_t,
                                             int32_t *colorOut, uint8_t *scratch,
                                             FMTHandle optionHandle) {
    return qv::formatDisplayNumber(context, chunkHandle, output, displayItemId, value, valueItemId,
                              dayOffset, dateOptions, colorOut, scratch, optionHandle);
}
