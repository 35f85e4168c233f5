// Conditional sections: a condition item compares the value with the bound stored in the item
// after it; when it holds, the value goes to the section that the condition names, found further
// along the same run of items (by its marker) or through the tag table.
#include "core/item_walk.h"
#include "core/tag_lookup.h"
#include "decode/value_decoders.h"
#include "engine_steps.h"

namespace qv {

namespace {

bool readsBound(int32_t op) { return op >= FMT_COND_LESS && op <= FMT_COND_NOT_EQUAL; }

// The id of the first item from `id` on that is the inline target marker for `key`, or -1.
int32_t findInlineTarget(FMTHandle handle, int32_t id, int32_t key, int32_t &itemsLeft) {
    ItemWalk walk(handle, id, itemsLeft);
    int32_t item[kItemWords];
    while (walk.next(item))
        if (item[0] == FMT_ITEM_MARKER && item[1] == FMT_MARKER_INLINE_TARGET && item[2] == key)
            return walk.here();
    return -1;
}

}  // namespace

Condition readCondition(const FormatState &s, const int32_t item[4], int32_t nextId) {
    Condition c;
    c.op = item[1] & FMT_CONDITION_OPERATOR_MASK;
    c.bound = 0.0;
    // A bound that cannot be read (or holds no value) is no bound: the condition never holds.
    if (readsBound(c.op) && !readValueItem(s.req.chunkHandle, nextId, &c.bound))
        c.op = FMT_COND_NEVER;
    c.passSigned = (item[2] & FMT_CONDITION_PASS_SIGNED) != 0;
    c.inlineTarget = (item[1] & FMT_CONDITION_INLINE_TARGET) != 0;
    c.key = item[3];
    return c;
}

int32_t findConditionTarget(const FormatState &s, const Condition &c, int32_t nextId,
                            int32_t &itemsLeft) {
    if (c.inlineTarget) return findInlineTarget(s.req.chunkHandle, nextId, c.key, itemsLeft);
    return findTagChangeId(s.req.chunkHandle, c.key, FMT_TAG_NUMBER_FORMAT, itemsLeft);
}

}  // namespace qv
