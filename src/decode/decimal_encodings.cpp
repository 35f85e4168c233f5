// The two decimal encodings of stored values: packed decimal and the compact scaled integer.
//
// Both are an integer and a power of ten.  The power is built by repeated multiplication by 10.0,
// which is exact up to 10^22.  A negative power divides the integer by 10^n instead of
// multiplying it by a reciprocal built from repeated divisions: 1/10 has no exact double, so
// 7 * (1/10) is 0.7000000000000001, while 7 / 10 is the double nearest to 0.7.
#include <cstdint>

#include "decode/value_decoders.h"
#include "fmt.h"

namespace qv {

namespace {

// Packed decimal: byte 0 holds the sign and a biased exponent, bytes 1 to 7 fourteen digits.
constexpr int kPackedDigitBytes = 7;
constexpr uint8_t kPackedSign = 0x80;
constexpr uint8_t kPackedExponentMask = 0x7F;
constexpr int kPackedExponentBias = 70;

// Compact scaled integer: bits 0-3 the exponent count, bit 4 divide, bit 5 negative, bits 6-31
// the mantissa.
constexpr uint32_t kCompactCountMask = 0xF;
constexpr uint32_t kCompactDivide = 0x10;
constexpr uint32_t kCompactNegative = 0x20;
constexpr int kCompactMantissaShift = 6;

double powerOfTen(int n) {
    double p = 1.0;
    for (int i = 0; i < n; ++i) p *= 10.0;
    return p;
}

// digits * 10^exponent
double scaleByTen(double digits, int exponent) {
    return exponent >= 0 ? digits * powerOfTen(exponent) : digits / powerOfTen(-exponent);
}

}  // namespace

}  // namespace qv

double qv::packedDecimalToDouble(const uint8_t *bytes) {
    if (bytes[0] == 0) return 0.0;  // zero, whatever the digits
    double sign = (bytes[0] & qv::kPackedSign) ? -1.0 : 1.0;
    int exponent = int(bytes[0] & qv::kPackedExponentMask) - qv::kPackedExponentBias;
    // Nibbles above 9 are taken as they stand; 14 of them stay below 2^56, and every partial sum
    // below 2^53 is exact.
    double digits = 0.0;
    for (int i = 1; i <= qv::kPackedDigitBytes; ++i) {
        digits = digits * 10.0 + double(bytes[i] >> 4);
        digits = digits * 10.0 + double(bytes[i] & 0xF);
    }
    return qv::scaleByTen(digits, exponent) * sign;
}

double qv::compactToDouble(uint32_t word) {
    int count = int(word & qv::kCompactCountMask);
    double mantissa = double(word >> qv::kCompactMantissaShift);
    double value = qv::scaleByTen(mantissa, (word & qv::kCompactDivide) ? -count : count);
    return (word & qv::kCompactNegative) ? value * -1.0 : value;
}

extern "C" {

FMT_API double FMTConvertBCDToDouble(const uint8_t *bytes) {
    return qv::packedDecimalToDouble(bytes);
}

FMT_API double FMTConvertCompactToDouble(uint32_t word) { return qv::compactToDouble(word); }

}  // extern "C"
