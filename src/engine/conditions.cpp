// Conditional sections: a condition item compares the value with the bound stored in the item
// after it; when it holds, the value goes to the section that the condition names, found further
// along the same run of items (by its marker) or through the tag table.
#include <cstring>

#include "decode/value_decoders.h"
#include "engine_steps.h"
#include "host/host_services.h"

namespace qv {

namespace {

bool readsBound(int32_t op) { return op >= FMT_COND_LESS && op <= FMT_COND_NOT_EQUAL; }

// The id of the first item from `id` on that is the inline target marker for `key`, or -1.
int32_t findInlineTarget(FMTHandle handle, int32_t id, int32_t key, int32_t &itemsLeft) {
    while (takeItem(itemsLeft)) {
        int32_t item[4] = {0, 0, 0, 0};
        int32_t here = id;
        if (CHGetItem(handle, FMT_CLASS_ITEMS, here, item, &id) != 0) return -1;
        if (item[0] == FMT_ITEM_MARKER && item[1] == FMT_MARKER_INLINE_TARGET && item[2] == key)
            return here;
    }
    return -1;
}

// A tag record: the first item of what it names, its tag, its key.
struct TagRecord {
    int32_t firstItem;
    uint32_t tag;
    int32_t key;
};
constexpr size_t kTagRecordBytes = 12;
static_assert(sizeof(TagRecord) == kTagRecordBytes, "tag records are three words");

// Scans the locked tag records; the index of the first match, or -1.
int32_t scanTags(const unsigned char *records, int32_t count, int32_t key, uint32_t tag) {
    for (int32_t i = 0; i < count; ++i) {
        TagRecord r;
        std::memcpy(&r, records + size_t(i) * kTagRecordBytes, sizeof r);
        if (r.key == key && r.tag == tag) return i;
    }
    return -1;
}

// Tests the tag records after item `last` one at a time, for stores whose count leaves some out.
int32_t continueTagSearch(FMTHandle handle, int32_t last, bool lastScanned, int32_t key,
                          uint32_t tag, int32_t &itemsLeft) {
    int32_t id = last;
    if (lastScanned && CHNextItemId(handle, FMT_CLASS_TAGS, id, &id) != 0) return -1;
    while (takeItem(itemsLeft)) {
        int32_t words[4] = {0, 0, 0, 0};  // room for a store that copies a full record
        if (CHGetItem(handle, FMT_CLASS_TAGS, id, words, nullptr) != 0) return -1;
        if (words[2] == key && uint32_t(words[1]) == tag) return words[0];
        if (CHNextItemId(handle, FMT_CLASS_TAGS, id, &id) != 0) return -1;
    }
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

int32_t findTagChangeId(FMTHandle handle, int32_t key, uint32_t tag, int32_t &itemsLeft) {
    if (key == -1) return -1;

    int32_t first = 0, count = 0;
    void *locked = nullptr;
    if (CHGetItemId(handle, FMT_CLASS_TAGS, 0, &first) != 0) return -1;
    if (CHGetItemCount(handle, FMT_CLASS_TAGS, &count) != 0) return -1;
    if (count < 0) count = 0;
    if (CHLockItemRange(handle, FMT_CLASS_TAGS, first, count, &locked) != 0) return -1;
    int32_t match =
        locked ? scanTags(static_cast<const unsigned char *>(locked), count, key, tag) : -1;
    int32_t result = -1;
    if (match >= 0) {
        TagRecord r;
        const unsigned char *records = static_cast<const unsigned char *>(locked);
        std::memcpy(&r, records + size_t(match) * kTagRecordBytes, sizeof r);
        result = r.firstItem;
    }
    CHUnlockItemRange(handle, FMT_CLASS_TAGS, first, count);
    if (match >= 0) return result;

    // The count may leave records out: go on item by item after the last one scanned (from the
    // first record when none was).
    int32_t last = first;
    if (count > 0 && CHGetItemId(handle, FMT_CLASS_TAGS, count - 1, &last) != 0) return -1;
    return continueTagSearch(handle, last, count > 0, key, tag, itemsLeft);
}

}  // namespace qv

extern "C" FMT_API int32_t FindTagChangeId(FMTContext *context, FMTHandle chunkHandle,
                                           int32_t key, uint32_t tag) {
    FMTHandle handle = context ? context->words[FMT_CONTEXT_CHUNK_HANDLE] : chunkHandle;
    int32_t itemsLeft = qv::kMaxItemWalk;
    return qv::findTagChangeId(handle, key, tag, itemsLeft);
}
