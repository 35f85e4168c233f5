// The Windows-1252 code page above ASCII where it differs from Latin-1: bytes 0x80 to 0x9F.
// The host's settings and string resources are single bytes of this code page, and the library
// widens each byte to one unit, so its text holds these bytes as the units U+0080 to U+009F.
#ifndef QV_TOOLS_COMMON_CODE_PAGE_H
#define QV_TOOLS_COMMON_CODE_PAGE_H

#include <cstdint>

#include "ut/windows1252.h"

namespace qv::tools {

// The character a widened byte 0x80 to 0x9F stands for, or 0 for any other unit and for the
// holes (which stay as they are).
constexpr char32_t windows1252Character(char32_t unit) {
    return ut::windows1252High(uint32_t(unit));
}

}  // namespace qv::tools

#endif
