// FindTagChangeId: the tag table's records are locked and scanned in one go; a store whose count
// leaves records out is searched on item by item after the last record scanned.
#include "core/tag_lookup.h"

#include <cstring>

#include "core/item_walk.h"
#include "host/host_services.h"

namespace qv {

namespace {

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
