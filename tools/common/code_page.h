// The Windows-1252 code page above ASCII where it differs from Latin-1: bytes 0x80 to 0x9F.
// The host's settings and string resources are single bytes of this code page, and the library
// widens each byte to one unit, so its text holds these bytes as the units U+0080 to U+009F.
#ifndef QV_TOOLS_COMMON_CODE_PAGE_H
#define QV_TOOLS_COMMON_CODE_PAGE_H

#include <cstdint>

namespace qv::tools {

constexpr char32_t kWindows1252HighFirst = 0x80;
constexpr char32_t kWindows1252HighLast = 0x9F;

// The characters bytes 0x80 to 0x9F stand for; 0 marks the code page's holes.
constexpr uint16_t kWindows1252High[kWindows1252HighLast - kWindows1252HighFirst + 1] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The character a widened byte 0x80 to 0x9F stands for, or 0 for any other unit and for the
// holes (which stay as they are).
constexpr char32_t windows1252Character(char32_t unit) {
    return unit >= kWindows1252HighFirst && unit <= kWindows1252HighLast
               ? kWindows1252High[unit - kWindows1252HighFirst]
               : 0;
}

}  // namespace qv::tools

#endif
