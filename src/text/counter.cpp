// Counter labels of numbered paragraphs: the counter's style picks the numeral generator.
#include "fmt.h"
#include "text/numerals.h"

namespace {

// Upper-case letters become lower case by this offset ("A" 65 to "a" 97).
constexpr uint16_t kLowerCaseOffset = 'a' - 'A';
// Below this the leading-zero flag puts a "0" in front of the single digit.
constexpr int32_t kLeadingZeroBelow = 10;

int lowerCaseIf(bool lower, uint16_t *output, int count) {
    if (lower)
        for (int i = 0; i < count; ++i) output[i] = uint16_t(output[i] + kLowerCaseOffset);
    return count;
}

}  // namespace

int qv::counterLabel(const FMTCounterFormat *format, uint16_t *output, int32_t number) {
    uint32_t flags = format->styleFlags;
    uint32_t style = flags & FMT_COUNTER_STYLE_MASK;
    bool lower = (flags & FMT_COUNTER_LOWER_CASE) != 0;

    if (style == FMT_COUNTER_NONE) return 0;
    if (style > FMT_COUNTER_LAST_DECIMAL) {
        output[0] = FMT_COUNTER_DEFAULT_BULLET;
        return 1;
    }
    switch (style) {
    case FMT_COUNTER_LETTERS:
        return lowerCaseIf(lower, output, qv::letterNumeral(output, number));
    case FMT_COUNTER_ROMAN:
        return lowerCaseIf(lower, output, qv::romanNumeral(output, number));
    case FMT_COUNTER_BULLET:
        output[0] = format->bulletChar;
        return 1;
    default: {
        // Every other style up to 18 is decimal.  The leading zero is for 0 to 9 only, so a
        // negative number keeps its plain "-" form.
        int count = 0;
        if ((flags & FMT_COUNTER_LEADING_ZERO) && number >= 0 && number < kLeadingZeroBelow)
            output[count++] = '0';
        return count + qv::decimalNumeral(output + count, number);
    }
    }
}

extern "C" FMT_API int FMTGenerateCounterNumber(const FMTCounterFormat *format, uint16_t *output,
                                                int32_t number) {
    return qv::counterLabel(format, output, number);
}
