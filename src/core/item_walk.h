// The bound on every walk over chunk-store items, and the budget such a walk takes from.
#ifndef QV_FMT_CORE_ITEM_WALK_H
#define QV_FMT_CORE_ITEM_WALK_H

#include <stdint.h>

namespace qv {

// Bound on every walk over chunk-store items; far above any real format.  Reaching it counts as
// a failed read, so a store whose items form a cycle or never reach an end item still ends.  In
// FMTFormatNumber it bounds all the walks of one call together, nested sections included, so a
// ring of conditions costs no more item reads than one walk.
constexpr int32_t kMaxItemWalk = 1 << 16;

// Takes one item from a walk's budget; false when it is spent.
inline bool takeItem(int32_t &itemsLeft) {
    if (itemsLeft <= 0) return false;
    --itemsLeft;
    return true;
}

}  // namespace qv

#endif
