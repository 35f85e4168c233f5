// A format code's fill "*x" for a text laid out in columns: the code is compiled with each fill
// as a marker unit followed by x (QVFCCompileMarkingFills), and the formatted text is padded here
// with copies of x where the first fill stood.
#ifndef QV_QVFMT_COLUMN_FILL_H
#define QV_QVFMT_COLUMN_FILL_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvfmt {

// The marker: a noncharacter, which no text that people exchange holds.
constexpr uint16_t kFillMarker = 0xFFFF;

// Copies `text` into `out` without its fills (each marker and the character after it).  When
// the rest has fewer than `width` characters (a surrogate pair is one), the first fill's
// character makes up the difference where that fill stood.  A text without a fill, or as wide
// as `width` already, is copied unchanged.
void fillToWidth(const uint16_t *text, size_t count, size_t width, std::vector<uint16_t> &out);

}  // namespace qvfmt

#endif
