// The string resources as the library reads them itself: a direct call, not one through the
// procedure linkage table to its own export (FMTGetLOString forwards here).
#ifndef QV_FMT_TEXT_LOCALIZED_STRING_H
#define QV_FMT_TEXT_LOCALIZED_STRING_H

#include <stdint.h>

namespace qv {

// String `id` in UTF-16 at `destination`, cut to limit - 1 units when longer than `limit`, and
// terminated; returns the units before the terminator.
int localizedString(int32_t id, uint16_t *destination, uint32_t limit);

}  // namespace qv

#endif
