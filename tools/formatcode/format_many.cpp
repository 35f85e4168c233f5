// Many values through one compiled code in one call: the loop a binding would otherwise run
// through its foreign-function layer value by value, with the text of all of them in one buffer.
#include <cmath>
#include <cstring>

#include "common/library_text.h"
#include "common/scaled_number.h"
#include "qv_formatcode.h"

namespace {

using qv::tools::kNumberOutputUnits;
using qv::tools::kUtf8BytesPerUnit;

constexpr int32_t kNoColour = -1;
constexpr size_t kTextBytes = kNumberOutputUnits * kUtf8BytesPerUnit + 1;
static_assert(kTextBytes <= QVFC_MAX_NUMBER_BYTES, "QVFC_MAX_NUMBER_BYTES is too small");

}  // namespace

extern "C" size_t QVFCFormatMany(const QVFormatCode *program, const QVFCBatchTarget *target,
                                 const double *values, size_t count, char *text,
                                 size_t capacity, size_t *offsets, int32_t *colours) {
    if (!program || !target || (count && (!values || !offsets))) return 0;
    if (offsets) offsets[0] = 0;
    uint16_t units[kNumberOutputUnits];
    uint16_t digits[FMT_DIGIT_TEXT_UNITS];
    char spill[kTextBytes];  // a text that may not fit is made here first
    size_t used = 0;
    for (size_t i = 0; i < count; ++i) {
        double value = values[i];
        if (!std::isfinite(value)) return i;
        QVFCScaledValue scaled;
        QVFCScaleValueFor(program, value + 0.0, target->numberOptions, &scaled);
        int32_t attribute = 0, colour = kNoColour;
        int32_t n = FMTFormatNumber(target->context, target->store, units,
                                    qv::tools::kNumberCapacity, target->formatId + scaled.firstItem,
                                    scaled.value, target->dayOffset, target->dateOptions,
                                    target->numberOptions, &attribute, &colour, target->cacheKey,
                                    target->context ? nullptr : digits, 0, target->options);
        if (n < 0 || size_t(n) > kNumberOutputUnits) n = 0;
        size_t room = text ? capacity - used : 0;
        size_t bytes;
        if (room >= kTextBytes) {
            bytes = qv::tools::encodeUtf8(units, size_t(n), text + used);
        } else {
            bytes = qv::tools::encodeUtf8(units, size_t(n), spill);
            if (bytes + 1 > room) return i;
            std::memcpy(text + used, spill, bytes);
        }
        text[used + bytes] = 0;
        used += bytes + 1;
        offsets[i + 1] = used;
        if (colours) colours[i] = colour;
    }
    return count;
}
