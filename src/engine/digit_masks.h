// Byte masks of the first n of 16 digits, for the steps that work on 16 ASCII digits at once:
// one unaligned load from a table of 16 all-ones bytes and 16 zero bytes, where a compare of
// lane indexes would take a broadcast of n first.
#ifndef QV_FMT_ENGINE_DIGIT_MASKS_H
#define QV_FMT_ENGINE_DIGIT_MASKS_H

#ifdef __SSE2__
#include <emmintrin.h>
#include <stdint.h>

namespace qv {

constexpr int32_t kMaskLanes = 16;

alignas(16) constexpr uint8_t kFirstLanes[2 * kMaskLanes] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// All ones in the first n bytes (0 to 16), zero in the rest.
inline __m128i firstLanes(int32_t n) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(kFirstLanes + kMaskLanes - n));
}

}  // namespace qv

#endif
#endif
