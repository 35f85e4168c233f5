// FMTSFloat10to8: an 80-bit extended real (little-endian bytes) to the nearest double, by bit
// manipulation, so that the result does not depend on the processor's extended type.
//
// The 80-bit form is a 64-bit mantissa with an explicit integer bit, a 15-bit exponent biased by
// 16383 and a sign bit; its value is mantissa * 2^(exponent - 16383 - 63).  The mantissa is
// normalised so that its highest set bit is bit 63; a mantissa with leading zero bits (a denormal
// or an unnormal) lowers the exponent by their count.  A double keeps 53 of those 64 bits, so in
// the normal range 11 bits are dropped and rounded to nearest, ties to even.  Below the double's
// normal range more bits are dropped, down to the subnormals' fixed scale of 2^-1074; the same
// rounding then gives the correctly rounded subnormal or zero.  A value too large for a double
// gives 0.0, as do the infinities and NaNs of the 80-bit form (their exponent is all ones).
#include <cstdint>
#include <cstring>

#include "decode/value_decoders.h"
#include "fmt.h"

namespace qv {

namespace {

constexpr int kExtendedBias = 16383;
constexpr int kDoubleBias = 1023;
constexpr int kRebias = kExtendedBias - kDoubleBias;  // 15360
constexpr uint32_t kExtendedExponentMask = 0x7FFF;
constexpr int kExponentByte = 8;
constexpr int kSignBit = 15;  // of the 16-bit word of bytes 8 and 9

constexpr int kDoubleFractionBits = 52;
constexpr int kDroppedBitsNormal = 63 - kDoubleFractionBits;  // 11
constexpr uint32_t kDoubleExponentAllOnes = 0x7FF;
constexpr int kDoubleSignShift = 63;

// m >> shift (1 <= shift <= 64), rounded to nearest, ties to even.
uint64_t shiftRoundEven(uint64_t m, int shift) {
    uint64_t kept = shift >= 64 ? 0 : m >> shift;
    uint64_t dropped = shift >= 64 ? m : m & ((uint64_t(1) << shift) - 1);
    uint64_t half = uint64_t(1) << (shift - 1);
    if (dropped > half || (dropped == half && (kept & 1))) ++kept;
    return kept;
}

double fromBits(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

}  // namespace

}  // namespace qv

double qv::extendedToDouble(const uint8_t *bytes) {
    uint64_t mantissa = 0;
    for (int i = qv::kExponentByte - 1; i >= 0; --i) mantissa = mantissa << 8 | bytes[i];
    uint32_t top = uint32_t(bytes[qv::kExponentByte]) | uint32_t(bytes[qv::kExponentByte + 1]) << 8;
    uint64_t sign = uint64_t(top >> qv::kSignBit) << qv::kDoubleSignShift;
    int exponent = int(top & qv::kExtendedExponentMask);

    if (mantissa == 0) return 0.0;  // positive zero, whatever the sign and exponent

    int zeros = __builtin_clzll(mantissa);
    uint64_t m = mantissa << zeros;  // bit 63 is now the leading one
    // The double's biased exponent of the leading one; 0 or less is below the normal range.
    int biased = exponent - qv::kRebias - zeros;

    // In the normal range the leading one becomes the implicit bit and 11 bits are dropped; each
    // step below it drops one bit more.  A rounded mantissa of 2^53 (normal) carries into the
    // exponent; a subnormal that rounds up to 2^52 becomes the smallest normal by the same sum.
    int shift = qv::kDroppedBitsNormal + (biased >= 1 ? 0 : 1 - biased);
    if (shift > 64) return qv::fromBits(sign);  // below half the smallest subnormal
    uint64_t kept = qv::shiftRoundEven(m, shift);
    if (biased < 1) return qv::fromBits(sign | kept);
    if (biased >= int(qv::kDoubleExponentAllOnes)) return 0.0;  // too large for a double

    // kept is 2^52 .. 2^53; the implicit bit adds one to the exponent field when it is added in,
    // so the field is biased - 1 and a carry to 2^53 lands in it as one more.
    uint64_t field = uint64_t(biased - 1) << qv::kDoubleFractionBits;
    uint64_t bits = field + kept;
    if ((bits >> qv::kDoubleFractionBits) >= qv::kDoubleExponentAllOnes) return 0.0;  // carried
    return qv::fromBits(sign | bits);
}

extern "C" FMT_API double FMTSFloat10to8(const uint8_t *bytes) {
    return qv::extendedToDouble(bytes);
}
