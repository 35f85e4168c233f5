// The compiled-format cache and its allocator.  Blocks come from malloc, so the standard free
// releases them.  The cache is split into shards, each with a reader-writer lock, so that many
// threads that share one cache mostly read in parallel.
#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "qv_ut.h"

namespace {

struct Key {
    int32_t key1;
    FMTHandle key2;
    bool operator==(const Key &o) const { return key1 == o.key1 && key2 == o.key2; }
};
struct KeyHash {
    size_t operator()(const Key &k) const {
        uint64_t h = uint64_t(uint32_t(k.key1)) * 0x9E3779B97F4A7C15ull ^ uint64_t(k.key2);
        h ^= h >> 29;
        return size_t(h * 0xBF58476D1CE4E5B9ull);
    }
};

constexpr size_t kShards = 64;

struct Shard {
    std::shared_mutex mutex;
    std::unordered_map<Key, void *, KeyHash> blocks;
    // Blocks added under keys that were already taken: a reader may still hold them, so they are
    // kept until the cache is cleared.
    std::vector<void *> retired;
};

// The cache lives as long as the process: it is never destroyed, so blocks that hosts still
// hold at exit stay reachable, and no destructor races a late formatting call.
Shard *shards() {
    static Shard *all = new Shard[kShards];
    return all;
}

Shard &shardOf(const Key &k) { return shards()[KeyHash()(k) % kShards]; }

}  // namespace

extern "C" {

void *UTGlobalAllocFunction(uint32_t size) { return std::malloc(size ? size : 1); }

void *UTCacheRetrieve(int32_t key1, FMTHandle key2) {
    Key k{key1, key2};
    Shard &s = shardOf(k);
    std::shared_lock<std::shared_mutex> lock(s.mutex);
    auto it = s.blocks.find(k);
    return it == s.blocks.end() ? nullptr : it->second;
}

int32_t UTCacheAdd(void *block, int32_t key1, FMTHandle key2) {
    if (!block) return -1;
    Key k{key1, key2};
    Shard &s = shardOf(k);
    std::unique_lock<std::shared_mutex> lock(s.mutex);
    auto inserted = s.blocks.emplace(k, block);
    if (!inserted.second && inserted.first->second != block) s.retired.push_back(block);
    return 0;
}

void QVUTCacheClear(void) {
    for (size_t i = 0; i < kShards; ++i) {
        Shard &s = shards()[i];
        std::unique_lock<std::shared_mutex> lock(s.mutex);
        for (auto &entry : s.blocks) std::free(entry.second);
        for (void *block : s.retired) std::free(block);
        s.blocks.clear();
        s.retired.clear();
    }
}

}  // extern "C"
