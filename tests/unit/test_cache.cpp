// The compiled-format cache of the platform library: retrieval after addition under the same two
// keys, the first block winning, growth, and readers that run while another thread adds.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "qv_ut.h"

namespace {

// Keys no other test uses: the cache is process-wide.
constexpr FMTHandle kKeyBase = 0x5EED0000;

void *newBlock(int tag) {
    int *block = static_cast<int *>(UTGlobalAllocFunction(sizeof(int)));
    *block = tag;
    return block;
}

TEST(Cache, BothKeysSelectTheBlockAndTheFirstAdditionStays) {
    void *a = newBlock(1), *b = newBlock(2), *late = newBlock(3);
    ASSERT_EQ(UTCacheAdd(a, 7, kKeyBase + 1), 0);
    ASSERT_EQ(UTCacheAdd(b, 8, kKeyBase + 1), 0);
    EXPECT_EQ(UTCacheRetrieve(7, kKeyBase + 1), a);
    EXPECT_EQ(UTCacheRetrieve(8, kKeyBase + 1), b);
    EXPECT_EQ(UTCacheRetrieve(7, kKeyBase + 2), nullptr);
    EXPECT_EQ(UTCacheRetrieve(-1, kKeyBase + 1), nullptr);
    EXPECT_EQ(UTCacheAdd(late, 7, kKeyBase + 1), 0);
    EXPECT_EQ(UTCacheRetrieve(7, kKeyBase + 1), a);
    EXPECT_EQ(UTCacheAdd(nullptr, 9, kKeyBase + 1), -1);
}

// Enough entries to grow the table several times; every one stays retrievable.
TEST(Cache, EntriesSurviveGrowth) {
    constexpr int kCount = 20000;
    std::vector<void *> blocks;
    for (int i = 0; i < kCount; ++i) {
        blocks.push_back(newBlock(i));
        ASSERT_EQ(UTCacheAdd(blocks.back(), i, kKeyBase + 100 + FMTHandle(i % 3)), 0);
    }
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(UTCacheRetrieve(i, kKeyBase + 100 + FMTHandle(i % 3)), blocks[size_t(i)]) << i;
}

// Readers never see a wrong block, and see every block whose addition finished before they
// looked, while a writer keeps adding (and growing the table).
TEST(Cache, ReadersRunWhileAWriterAdds) {
    constexpr int kCount = 30000;
    constexpr FMTHandle kKey = kKeyBase + 500;
    std::vector<void *> blocks;
    for (int i = 0; i < kCount; ++i) blocks.push_back(newBlock(i));
    std::atomic<int> published{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r)
        readers.emplace_back([&, r] {
            uint32_t x = 12345u + uint32_t(r);
            while (published.load(std::memory_order_acquire) < kCount) {
                int done = published.load(std::memory_order_acquire);
                x = x * 1664525u + 1013904223u;
                int i = done > 0 ? int(x % uint32_t(done)) : 0;
                void *got = UTCacheRetrieve(i, kKey);
                if (done > 0 && got != blocks[size_t(i)]) wrong.fetch_add(1);
                void *ahead = UTCacheRetrieve(kCount + i, kKey);  // never added
                if (ahead) wrong.fetch_add(1);
            }
        });
    for (int i = 0; i < kCount; ++i) {
        UTCacheAdd(blocks[size_t(i)], i, kKey);
        published.store(i + 1, std::memory_order_release);
    }
    for (std::thread &t : readers) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
