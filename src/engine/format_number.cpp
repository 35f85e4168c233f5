// FMTFormatNumber: the request, its entry defaults, the order of the steps and the common exit.
#include <cmath>
#include <cstring>

#include "core/no_value.h"
#include "engine_steps.h"
#include "host/host_services.h"
#include "text/localized_string.h"

namespace qv {

// The whole call over a state whose request and depth are set.
int32_t runRequest(FormatState &s) {
    // Checked here rather than on entry: an early return before the state is built makes the
    // compiler split the exported function, and the split passes all fifteen arguments again.
    if (!s.req.output) return 0;
    // The settings stay zero when the fetch fails, the digit text is empty until generated and
    // the date fields are 0 until decomposed (a General format may still hold date tokens).  The
    // walk needs no clearing: startWalk sets every field of it before anything reads one.
    std::memset(&s.settings, 0, sizeof s.settings);
    std::memset(&s.digits, 0, sizeof s.digits);
    std::memset(&s.date, 0, sizeof s.date);
    s.out = 0;

    if (s.req.context) {
        const uintptr_t *words = s.req.context->words;
        s.req.chunkHandle = words[FMT_CONTEXT_CHUNK_HANDLE];
        s.req.digitBuffer = reinterpret_cast<uint16_t *>(words[FMT_CONTEXT_SCRATCH_BASE] +
                                                         FMT_SCRATCH_DIGIT_TEXT);
    }
    if (s.req.reserved == 0) s.req.reserved = 256;
    s.digits.text = s.req.digitBuffer;

    int32_t result = 0;
    if (obtainCompiledFormat(s, &result)) return result;

    FMTCompiledFormat &f = s.format;
    if (f.tokenCount == 0) {
        s.req.numberOptions &= ~FMT_NUMBER_ONE_EXPONENT_DIGIT;
        f.flags = FMT_FLAG_GENERAL;
    }
    if (f.pointIndex == FMT_NO_POINT) f.pointIndex = f.tokenCount;

    // A value marked invalid shows the invalid-value text.  Infinities and NaNs have no digits
    // to show on any route, so they show the same text.
    if (isNoValueMarker(s.req.value) || !std::isfinite(s.req.value))
        return localizedString(FMT_STRING_INVALID_VALUE, s.req.output, kMaxResultUnits);

    f.flags |= FMT_FLAG_RUNNING;
    if (f.flags & FMT_FLAG_FRACTION) {
        formatFraction(s);
    } else {
        if (generateDigits(s, &result)) return result;
        if ((f.flags & FMT_FLAG_DATE_TIME) && decomposeSerialDate(s, &result)) return result;
        interpretTokens(s);
    }

    // Common exit.
    if (s.out > kMaxResultUnits) s.out = kMaxResultUnits;
    s.req.output[s.out] = 0;
    return int32_t(s.out);
}

int32_t formatNumber(const NumberRequest &request, int depth, int32_t *itemsLeft) {
    FormatState s;
    s.req = request;
    s.depth = depth;
    s.itemsLeft = itemsLeft;
    return runRequest(s);
}

}  // namespace qv

extern "C" FMT_API int32_t FMTFormatNumber(FMTContext *context, FMTHandle chunkHandle,
                                           uint16_t *output, uint32_t capacity, int32_t formatId,
                                           double value, uint32_t dayOffset, int32_t dateOptions,
                                           int32_t numberOptions, int32_t *attribute,
                                           int32_t *colorOut, FMTHandle cacheKey,
                                           uint16_t *digitBuffer, int32_t reserved,
                                           FMTHandle optionHandle) {
    // The request is built in place in the call's state: built apart and copied, its fields
    // would be stored one by one and loaded back in wide blocks, which the processor cannot
    // forward from the pending stores, and every call would wait for them.
    qv::FormatState s;
    s.req = {context,       chunkHandle, output,   capacity,    formatId,
             value,         dayOffset,   dateOptions, numberOptions, attribute,
             colorOut,      cacheKey,    digitBuffer, reserved,  optionHandle};
    s.depth = 0;
    int32_t itemsLeft = qv::kMaxItemWalk;
    s.itemsLeft = &itemsLeft;
    return qv::runRequest(s);
}
