// Texts shown through a format code's text section with FMTFormatText.  Each text becomes a
// text item of a chunk store before the call, so a tool renews that store after a number of
// texts to keep a long run's memory bounded.
#ifndef QV_TOOLS_COMMON_TEXT_SECTION_H
#define QV_TOOLS_COMMON_TEXT_SECTION_H

#include <cstddef>

namespace qv::tools {

// The texts a store takes before it is renewed.
constexpr size_t kTextsPerStore = 4096;
// FMTFormatText counts its output in 16 bits: a text whose output may be longer is not passed.
constexpr size_t kMaxTextOutput = 0xFFFF;

}  // namespace qv::tools

#endif
