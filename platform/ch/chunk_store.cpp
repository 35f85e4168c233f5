// In-memory chunk store.  Each class keeps its records back to back with a fixed stride, so a
// locked range is a plain pointer into the class's storage; ids are a per-class base plus the
// record's index.
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "qv_ch.h"

namespace {

// Serves records by class and id from memory, and can be told to fail on purpose. The append
// functions create a class on first use, grow its byte vector by one stride per record and hand
// back the new id; the CH calls turn an id back into an index and copy the record out or point
// straight at it. Handles are plain Store pointers, and the counters, links, limits and failure
// settings all live in that Store. Appending and changing these settings take no lock, so do both
// before other threads start reading.
constexpr int32_t kTextStride = 2;
constexpr int32_t kTagStride = 12;
// Ids start far from 0 and differ between classes and stores, so that code which confuses an id
// with an index fails.
constexpr int32_t kFirstBase = 0x1000;
// The largest store offset is 63 * 0x1357 = 0x4C269, which is below this step, so neighbouring
// classes of one store start 0x100000 ids apart.
constexpr int32_t kClassBaseStep = 0x100000;
constexpr int32_t kStoreBaseStep = 0x1357;

int32_t strideOf(int32_t itemClass) {
    if (itemClass == FMT_CLASS_TEXT) return kTextStride;
    if (itemClass == FMT_CLASS_TAGS) return kTagStride;
    return QVCH_MAX_RECORD;
}

// The byte vector only grows by whole strides, so its size divides evenly and count() is exact.
// The stride must be set before the first append and stay fixed, or existing ids would point into
// the middle of records.
struct ItemClass {
    int32_t base = 0;
    std::vector<unsigned char> bytes;
    int32_t count() const { return int32_t(bytes.size() / size_t(stride)); }
    int32_t stride = QVCH_MAX_RECORD;
};

struct Store {
    int32_t serial = 0;
    std::map<int32_t, ItemClass> classes;
    // Pairs of class and id that CHGetItem, CHGetItems and CHLockItemRange refuse. CHGetItemId and
    // CHNextItemId do not look here, so a walk can reach an id that then fails to load.
    std::set<std::pair<int32_t, int32_t>> failingItems;
    std::map<int32_t, int32_t> countLimits;
    std::map<std::pair<int32_t, int32_t>, int32_t> links;  // (class, id) -> the item after it
    // The counters change on reads too; they are atomic so that threads may share a store that
    // nobody appends to while they read it.
    std::atomic<int32_t> failCountdown{0};
    int32_t nullLockClass = -1;  // the class whose locks give a null pointer
    std::atomic<int32_t> openLocks{0};
    std::atomic<int32_t> calls{0};
    // The small class numbers that formats use are found without a map lookup; map nodes stay
    // where they are, so these pointers stay valid.
    static constexpr int32_t kDirectClasses = 32;
    ItemClass *direct[kDirectClasses] = {};

    // Finds or creates a class; only the append path calls it, so reading never adds one. With
    // serial 2, class 3 gets base 0x1000 + 3 * 0x100000 + 2 * 0x1357 = 0x3036AE. Only the low byte
    // of the class number enters the base, which keeps it within int32_t.
    ItemClass &classFor(int32_t itemClass) {
        auto it = classes.find(itemClass);
        if (it != classes.end()) return it->second;
        ItemClass &c = classes[itemClass];
        c.stride = strideOf(itemClass);
        c.base = kFirstBase + (itemClass & 0xFF) * kClassBaseStep + serial * kStoreBaseStep;
        if (itemClass >= 0 && itemClass < kDirectClasses) direct[itemClass] = &c;
        return c;
    }
    // Gives null for a class nothing was appended to, small numbers included, since direct[] is
    // filled when the class is created.
    const ItemClass *find(int32_t itemClass) const {
        if (itemClass >= 0 && itemClass < kDirectClasses) return direct[itemClass];
        auto it = classes.find(itemClass);
        return it == classes.end() ? nullptr : &it->second;
    }
    // Counts a service call and reports whether this call is the one chosen to fail.  Nothing
    // but the count is touched unless a test armed a failure.
    bool callFails() {
        calls.fetch_add(1, std::memory_order_relaxed);
        int32_t left = failCountdown.load(std::memory_order_relaxed);
        if (left <= 0) return false;
        // A failed exchange reloads left, so threads racing here each take a different value.
        // Armed with 3, the calls see 3, 2 and 1; the one that saw 1 fails, and the countdown then
        // rests at 0, so one arming fails one call.
        while (left > 0 && !failCountdown.compare_exchange_weak(left, left - 1)) {
        }
        return left == 1;
    }
    bool itemFails(int32_t itemClass, int32_t id) const {
        return !failingItems.empty() && failingItems.count({itemClass, id}) != 0;
    }
    // The id of the item after `id`: its link, or the next id.
    int32_t after(int32_t itemClass, int32_t id) const {
        if (links.empty()) return id + 1;
        auto it = links.find({itemClass, id});
        return it == links.end() ? id + 1 : it->second;
    }
    bool linked(int32_t itemClass, int32_t id) const {
        return !links.empty() && links.count({itemClass, id}) != 0;
    }
    // Index of id in the class, or -1.
    int32_t indexOf(const ItemClass &c, int32_t id) const {
        // The subtraction is done in 64 bits because an arbitrary id minus the base could overflow
        // int32_t.
        int64_t index = int64_t(id) - c.base;
        return (index >= 0 && index < c.count()) ? int32_t(index) : -1;
    }
};

std::mutex gSerialMutex;
int32_t gNextSerial = 0;

Store *storeOf(FMTHandle handle) { return reinterpret_cast<Store *>(handle); }

}  // namespace

extern "C" {

FMTHandle QVCHCreate(void) {
    Store *store = new Store;
    std::lock_guard<std::mutex> lock(gSerialMutex);
    // Serials repeat after 64 stores, so the 65th store has the same bases as the first.
    store->serial = gNextSerial++ % 64;
    return reinterpret_cast<FMTHandle>(store);
}

void QVCHDestroy(FMTHandle handle) { delete storeOf(handle); }

// Adds one record, zero-filled up to the stride when size is shorter, and returns its id. Growing
// the vector may move it, so pointers from earlier locks on this class must not be used after an
// append. The class is created before size is checked, so a rejected first append still leaves an
// empty class behind.
int32_t QVCHAppend(FMTHandle handle, int32_t itemClass, const void *record, int32_t size) {
    Store *store = storeOf(handle);
    if (!store) return QVCH_ERROR;
    ItemClass &c = store->classFor(itemClass);
    if (size < 0 || size > c.stride) return QVCH_ERROR;
    size_t at = c.bytes.size();
    c.bytes.resize(at + size_t(c.stride), 0);
    if (size > 0) std::memcpy(&c.bytes[at], record, size_t(size));
    return c.base + c.count() - 1;
}

int32_t QVCHAppendItem(FMTHandle handle, int32_t type, int32_t word1, int32_t word2,
                       int32_t word3) {
    int32_t words[4] = {type, word1, word2, word3};
    return QVCHAppend(handle, FMT_CLASS_ITEMS, words, sizeof words);
}

// Stores each unit as its own record, so the run has consecutive ids starting at the returned one.
// With count 0 the result is the id the next unit will get, which no record has yet.
int32_t QVCHAppendUnits(FMTHandle handle, const uint16_t *units, int32_t count) {
    Store *store = storeOf(handle);
    if (!store || count < 0) return QVCH_ERROR;
    ItemClass &c = store->classFor(FMT_CLASS_TEXT);
    int32_t first = c.base + c.count();
    for (int32_t i = 0; i < count; ++i) QVCHAppend(handle, FMT_CLASS_TEXT, &units[i], 2);
    return first;
}

// The units go in first because the item record needs their first id. An empty run may name an id
// that does not exist; CHLockItemRange accepts that for a count of 0.
int32_t QVCHAppendTextRun(FMTHandle handle, const uint16_t *units, int32_t count) {
    int32_t first = QVCHAppendUnits(handle, units, count);
    if (first == QVCH_ERROR) return QVCH_ERROR;
    return QVCHAppendItem(handle, FMT_ITEM_TEXT_RUN, first, count, 0);
}

int32_t QVCHAppendTag(FMTHandle handle, int32_t firstItemId, uint32_t tag, int32_t key) {
    int32_t words[3] = {firstItemId, int32_t(tag), key};
    return QVCHAppend(handle, FMT_CLASS_TAGS, words, sizeof words);
}

int32_t QVCHAppendValue(FMTHandle handle, const uint8_t *bytes, int32_t size, int32_t scaleCode,
                        int32_t kind) {
    // If the bytes do not fit the class's stride, no item is written, so an item never refers to a
    // failed append.
    int32_t bytesId = QVCHAppend(handle, FMT_CLASS_VALUES, bytes, size);
    if (bytesId == QVCH_ERROR) return QVCH_ERROR;
    return QVCHAppendItem(handle, FMT_ITEM_VALUE, bytesId, scaleCode, kind);
}

void QVCHFailItem(FMTHandle handle, int32_t itemClass, int32_t id) {
    Store *store = storeOf(handle);
    if (!store) return;
    // Class -1 clears the failures of every class, whatever id is passed.
    if (itemClass == -1) {
        store->failingItems.clear();
        return;
    }
    store->failingItems.insert({itemClass, id});
}

// nextId is stored unchecked, so a chain can jump backwards, loop or lead to a missing id.
void QVCHLinkItem(FMTHandle handle, int32_t itemClass, int32_t id, int32_t nextId) {
    if (Store *store = storeOf(handle)) store->links[{itemClass, id}] = nextId;
}

void QVCHNullLocks(FMTHandle handle, int32_t itemClass) {
    if (Store *store = storeOf(handle)) store->nullLockClass = itemClass;
}

// Counts from the next CH call that can be made to fail: 1 fails that one, 0 or less disarms.
void QVCHFailCall(FMTHandle handle, int32_t n) {
    if (Store *store = storeOf(handle)) store->failCountdown = n;
}

// Only CHGetItemCount applies the limit; records beyond it can still be read by id. A negative n
// removes it.
void QVCHLimitCount(FMTHandle handle, int32_t itemClass, int32_t n) {
    Store *store = storeOf(handle);
    if (!store) return;
    if (n < 0) store->countLimits.erase(itemClass);
    else store->countLimits[itemClass] = n;
}

int32_t QVCHOpenLocks(FMTHandle handle) {
    Store *store = storeOf(handle);
    return store ? store->openLocks.load() : 0;
}

int32_t QVCHCallCount(FMTHandle handle) {
    Store *store = storeOf(handle);
    return store ? store->calls.load() : 0;
}

// Copies a full stride whatever size was appended, so record must have room for that. nextId may
// be null.
int32_t CHGetItem(FMTHandle handle, int32_t itemClass, int32_t id, void *record,
                  int32_t *nextId) {
    Store *store = storeOf(handle);
    if (!store || store->callFails()) return QVCH_ERROR;
    const ItemClass *c = store->find(itemClass);
    if (!c || !record) return QVCH_ERROR;
    int32_t index = store->indexOf(*c, id);
    if (index < 0 || store->itemFails(itemClass, id)) return QVCH_ERROR;
    std::memcpy(record, &c->bytes[size_t(index) * size_t(c->stride)], size_t(c->stride));
    if (nextId) *nextId = store->after(itemClass, id);
    return 0;
}

int32_t CHGetItems(FMTHandle handle, int32_t itemClass, int32_t firstId, int32_t count,
                   void *dst) {
    Store *store = storeOf(handle);
    if (!store || store->callFails()) return QVCH_ERROR;
    const ItemClass *c = store->find(itemClass);
    if (!c || !dst || count < 0) return QVCH_ERROR;
    int32_t index = store->indexOf(*c, firstId);
    // A count of 0 succeeds for any firstId in an empty class, but in a filled one firstId must
    // exist.
    if (count == 0) return index < 0 && c->count() > 0 ? QVCH_ERROR : 0;
    if (index < 0 || int64_t(index) + count > c->count()) return QVCH_ERROR;
    // Every id is checked before anything is copied, so a failure leaves dst untouched. Links play
    // no part: the range is taken in storage order.
    for (int32_t i = 0; i < count; ++i)
        if (store->itemFails(itemClass, firstId + i)) return QVCH_ERROR;
    std::memcpy(dst, &c->bytes[size_t(index) * size_t(c->stride)],
                size_t(count) * size_t(c->stride));
    return 0;
}

int32_t CHGetItemId(FMTHandle handle, int32_t itemClass, int32_t index, int32_t *id) {
    Store *store = storeOf(handle);
    if (!store || store->callFails()) return QVCH_ERROR;
    const ItemClass *c = store->find(itemClass);
    if (!c || !id || index < 0 || index >= c->count()) return QVCH_ERROR;
    *id = c->base + index;
    return 0;
}

int32_t CHNextItemId(FMTHandle handle, int32_t itemClass, int32_t id, int32_t *nextId) {
    Store *store = storeOf(handle);
    if (!store || store->callFails()) return QVCH_ERROR;
    const ItemClass *c = store->find(itemClass);
    if (!c || !nextId) return QVCH_ERROR;
    int32_t index = store->indexOf(*c, id);
    if (index < 0) return QVCH_ERROR;
    // The link is tried before the end check, so even the last record can have a successor.
    if (store->linked(itemClass, id)) {
        *nextId = store->after(itemClass, id);
        return 0;
    }
    if (index + 1 >= c->count()) return QVCH_ERROR;
    *nextId = id + 1;
    return 0;
}

int32_t CHGetItemCount(FMTHandle handle, int32_t itemClass, int32_t *count) {
    Store *store = storeOf(handle);
    if (!store || store->callFails() || !count) return QVCH_ERROR;
    // An unknown class counts as empty and succeeds, whereas the other lookups report an error for
    // it.
    const ItemClass *c = store->find(itemClass);
    *count = c ? c->count() : 0;
    auto limit = store->countLimits.find(itemClass);
    if (limit != store->countLimits.end() && limit->second < *count) *count = limit->second;
    return 0;
}

int32_t CHLockItemRange(FMTHandle handle, int32_t itemClass, int32_t firstId, int32_t count,
                        void **pointer) {
    Store *store = storeOf(handle);
    if (!store || store->callFails() || !pointer) return QVCH_ERROR;
    const ItemClass *c = store->find(itemClass);
    if (!c || count < 0) return QVCH_ERROR;
    int32_t index = store->indexOf(*c, firstId);
    if (count == 0 && index < 0) index = 0;  // an empty range locks nothing
    if (index < 0 || int64_t(index) + count > c->count()) return QVCH_ERROR;
    for (int32_t i = 0; i < count; ++i)
        if (store->itemFails(itemClass, firstId + i)) return QVCH_ERROR;
    // Reports success with a null pointer and leaves openLocks alone, so this does not count as an
    // open lock.
    if (itemClass == store->nullLockClass) {
        *pointer = nullptr;
        return 0;
    }
    // Gives an empty class a non-null pointer, as indexing an empty vector is undefined. It is
    // constant data, so callers must not write through it.
    static const unsigned char kEmpty[QVCH_MAX_RECORD] = {0};
    *pointer = c->bytes.empty()
                   ? const_cast<unsigned char *>(kEmpty)
                   : const_cast<unsigned char *>(&c->bytes[size_t(index) * size_t(c->stride)]);
    ++store->openLocks;
    return 0;
}

// The range is not matched against any lock; only the number of open locks drops. The call is
// counted but cannot be chosen to fail.
int32_t CHUnlockItemRange(FMTHandle handle, int32_t itemClass, int32_t firstId, int32_t count) {
    (void)itemClass;
    (void)firstId;
    (void)count;
    Store *store = storeOf(handle);
    if (!store) return QVCH_ERROR;
    ++store->calls;
    int32_t open = store->openLocks.load();
    // The exchange runs only while the value is above 0, so surplus unlocks, even from several
    // threads, cannot make the count negative.
    while (open > 0 && !store->openLocks.compare_exchange_weak(open, open - 1)) {
    }
    return 0;
}

}  // extern "C"
