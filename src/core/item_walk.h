// Walks over the chunk store's items, each item naming the one after it, bounded by an item
// budget so that a store whose items form a cycle or never reach an end item still ends:
//
//     ItemWalk walk(handle, first, itemsLeft);
//     int32_t item[kItemWords];
//     while (walk.next(item)) { ... }
#ifndef QV_FMT_CORE_ITEM_WALK_H
#define QV_FMT_CORE_ITEM_WALK_H

#include <stdint.h>

#include "fmt.h"
#include "host/host_services.h"

namespace qv {

// Bound on every walk over chunk-store items; far above any real format.  Reaching it counts as
// a failed read, so a store whose items form a cycle or never reach an end item still ends.  In
// FMTFormatNumber it bounds all the walks of one call together, nested sections included, so a
// ring of conditions costs no more item reads than one walk.
constexpr int32_t kMaxItemWalk = 1 << 16;

// Words of a class-0 item record.
constexpr int kItemWords = 4;

// Takes one item from a walk's budget; false when it is spent.
inline bool takeItem(int32_t &itemsLeft) {
    if (itemsLeft <= 0) return false;
    --itemsLeft;
    return true;
}

// The class-0 items from `first` on.  Each step takes one item from the budget it was given
// (a budget of its own, or the one a whole call shares) before the item is read.
class ItemWalk {
public:
    ItemWalk(FMTHandle handle, int32_t first, int32_t &itemsLeft)
        : handle_(handle), here_(first), next_(first), itemsLeft_(itemsLeft) {}

    // Reads the next item into `item` (zeroed first, so that a store which copies fewer words
    // leaves zeros); false when the budget is spent or the read fails, which both end the walk
    // as a failed one.
    bool next(int32_t (&item)[kItemWords]) {
        if (!takeItem(itemsLeft_)) return false;
        for (int32_t &word : item) word = 0;
        here_ = next_;
        return CHGetItem(handle_, FMT_CLASS_ITEMS, here_, item, &next_) == 0;
    }

    int32_t here() const { return here_; }    // the id of the item last read
    int32_t nextId() const { return next_; }  // the id of the item after it

private:
    FMTHandle handle_;
    int32_t here_;
    int32_t next_;
    int32_t &itemsLeft_;
};

}  // namespace qv

#endif
