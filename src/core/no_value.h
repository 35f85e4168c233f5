// The no-value marker: hosts store a little-endian double whose two most significant bytes are
// both 0xFF (sign set, exponent all ones, the top four fraction bits set) for "no valid value".
#ifndef QV_FMT_CORE_NO_VALUE_H
#define QV_FMT_CORE_NO_VALUE_H

#include <stdint.h>
#include <string.h>

namespace qv {

constexpr int kNoValueShift = 48;         // the two bytes the marker is read from
constexpr uint64_t kNoValueBits = 0xFFFF;  // both of them 0xFF

inline bool isNoValueMarker(uint64_t bits) { return (bits >> kNoValueShift) == kNoValueBits; }

inline bool isNoValueMarker(double value) {
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    return isNoValueMarker(bits);
}

}  // namespace qv

#endif
