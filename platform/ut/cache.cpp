// The compiled-format cache and its allocator.  Blocks come from malloc, so the standard free
// releases them.
//
// Retrievals are the hot path (every cached format call makes one) and may come from many
// threads at once, so they take no lock and write no shared memory: a reader that writes nothing
// leaves every cache line shared between cores.  The cache is an open-addressing table whose
// slots are filled once and never emptied; a slot's keys are written before its block is
// published with a release store, and a reader that sees the block (acquire) sees its keys.
// Additions are rare and take a mutex.  A full table is copied into one twice its size, which is
// then published; the old one is kept until the cache is cleared, because a reader may still be
// walking it (and will at worst miss the newest entry, and compile the format once more).
//
// The cache lives as long as the process: nothing of it is destroyed at exit, so blocks that
// hosts still hold stay reachable, and no destructor races a late formatting call.
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "qv_ut.h"

namespace {

constexpr size_t kInitialSlots = 1024;
// A table is grown before it is half full, so a probe meets an empty slot soon.
constexpr size_t kMaxLoadDivisor = 2;

struct Slot {
    std::atomic<int32_t> key1{0};
    std::atomic<FMTHandle> key2{0};
    std::atomic<void *> block{nullptr};  // null: the slot is empty
};

struct Table {
    size_t mask;  // slot count - 1, a power of two
    size_t used = 0;
    Slot *slots;
    explicit Table(size_t count) : mask(count - 1), slots(new Slot[count]) {}
    ~Table() { delete[] slots; }
};

size_t hashOf(int32_t key1, FMTHandle key2) {
    uint64_t h = uint64_t(uint32_t(key1)) * 0x9E3779B97F4A7C15ull ^ uint64_t(key2);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return size_t(h ^ (h >> 32));
}

std::atomic<Table *> gTable{nullptr};

// What only additions and clearing touch, with the mutex held.
struct Writers {
    std::mutex mutex;
    std::vector<Table *> retiredTables;
    // Blocks added under keys that were already taken: a caller may still use them, so they are
    // kept until the cache is cleared.
    std::vector<void *> retiredBlocks;
};
Writers &writers() {
    static Writers *all = new Writers;
    return *all;
}

// The block stored under the keys in t, or null.  The block is the one loaded while probing: a
// second load of the slot could see a block that another thread has just put there for other keys.
void *find(const Table &t, int32_t key1, FMTHandle key2) {
    for (size_t i = hashOf(key1, key2) & t.mask;; i = (i + 1) & t.mask) {
        const Slot &s = t.slots[i];
        void *block = s.block.load(std::memory_order_acquire);
        if (!block) return nullptr;
        if (s.key1.load(std::memory_order_relaxed) == key1 &&
            s.key2.load(std::memory_order_relaxed) == key2)
            return block;
    }
}

// For writers: the slot of the keys in t, or the empty slot where they would go.
Slot &probe(const Table &t, int32_t key1, FMTHandle key2) {
    for (size_t i = hashOf(key1, key2) & t.mask;; i = (i + 1) & t.mask) {
        Slot &s = t.slots[i];
        if (!s.block.load(std::memory_order_acquire)) return s;
        if (s.key1.load(std::memory_order_relaxed) == key1 &&
            s.key2.load(std::memory_order_relaxed) == key2)
            return s;
    }
}

void fill(Slot &s, int32_t key1, FMTHandle key2, void *block) {
    s.key1.store(key1, std::memory_order_relaxed);
    s.key2.store(key2, std::memory_order_relaxed);
    s.block.store(block, std::memory_order_release);
}

// A table twice the size of `old` (or the first table) holding its entries.
Table *grown(const Table *old) {
    Table *t = new Table(old ? 2 * (old->mask + 1) : kInitialSlots);
    if (old) {
        for (size_t i = 0; i <= old->mask; ++i) {
            const Slot &s = old->slots[i];
            void *block = s.block.load(std::memory_order_relaxed);
            if (!block) continue;
            int32_t key1 = s.key1.load(std::memory_order_relaxed);
            FMTHandle key2 = s.key2.load(std::memory_order_relaxed);
            fill(probe(*t, key1, key2), key1, key2, block);
        }
        t->used = old->used;
    }
    return t;
}

}  // namespace

extern "C" {

void *UTGlobalAllocFunction(uint32_t size) { return std::malloc(size ? size : 1); }

void *UTCacheRetrieve(int32_t key1, FMTHandle key2) {
    const Table *t = gTable.load(std::memory_order_acquire);
    if (!t) return nullptr;
    return find(*t, key1, key2);
}

int32_t UTCacheAdd(void *block, int32_t key1, FMTHandle key2) {
    if (!block) return -1;
    Writers &w = writers();
    std::lock_guard<std::mutex> lock(w.mutex);
    Table *t = gTable.load(std::memory_order_relaxed);
    if (t) {
        Slot &s = probe(*t, key1, key2);
        void *present = s.block.load(std::memory_order_relaxed);
        if (present) {
            // The first block stays; a later one under the same keys is kept aside.
            if (present != block) w.retiredBlocks.push_back(block);
            return 0;
        }
    }
    if (!t || (t->used + 1) * kMaxLoadDivisor > t->mask + 1) {
        Table *bigger = grown(t);
        if (t) w.retiredTables.push_back(t);
        gTable.store(bigger, std::memory_order_release);
        t = bigger;
    }
    fill(probe(*t, key1, key2), key1, key2, block);
    ++t->used;
    return 0;
}

// Not to be called while other threads use the cache: the blocks it frees are theirs.
void QVUTCacheClear(void) {
    Writers &w = writers();
    std::lock_guard<std::mutex> lock(w.mutex);
    Table *t = gTable.exchange(nullptr, std::memory_order_acq_rel);
    if (t) {
        for (size_t i = 0; i <= t->mask; ++i) std::free(t->slots[i].block.load());
        delete t;
    }
    for (Table *old : w.retiredTables) delete old;
    for (void *block : w.retiredBlocks) std::free(block);
    w.retiredTables.clear();
    w.retiredBlocks.clear();
}

}  // extern "C"
