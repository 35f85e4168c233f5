// The Windows-1252 code page above ASCII where it differs from Latin-1: the characters bytes
// 0x80 to 0x9F stand for, 0 where the code page leaves a hole.  Header-only, so that the tools
// that turn the library's widened bytes back into characters read the same table as the
// utilities' conversion.
#ifndef QV_UT_WINDOWS1252_H
#define QV_UT_WINDOWS1252_H

#include <stdint.h>

namespace qv::ut {

constexpr uint16_t kWindows1252HighFirst = 0x80;
constexpr uint16_t kWindows1252HighLast = 0x9F;

constexpr uint16_t kWindows1252High[kWindows1252HighLast - kWindows1252HighFirst + 1] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The character byte 0x80 to 0x9F stands for, or 0 for any other value and for the holes.
constexpr uint16_t windows1252High(uint32_t byte) {
    return byte >= kWindows1252HighFirst && byte <= kWindows1252HighLast
               ? kWindows1252High[byte - kWindows1252HighFirst]
               : 0;
}

}  // namespace qv::ut

#endif
