// The walks of FMTFormatText over the tag table and over a format's items end at the walk bound:
// a store that never reaches an end is a failed read, not an endless loop.
#include <gtest/gtest.h>

#include "engine/format_state.h"
#include "test_support.h"

namespace {

constexpr int32_t kKey = 5;

int show(qvtest::Store &store, int32_t cell, uint16_t *out) {
    return FMTFormatText(nullptr, store.handle(), out, 0, kKey, cell, FMT_TEXT_APPLY_FORMAT);
}

// A format of `skipped` colour items and an end item: within the bound it shows the cell's
// text, one item beyond the bound it fails.
TEST(FormatTextWalk, FormatItemsEndAtTheBound) {
    for (int32_t skipped : {qv::kMaxItemWalk - 1, qv::kMaxItemWalk}) {
        qvtest::Store store;
        int32_t cell = store.text("5");
        int32_t first = store.item(FMT_ITEM_COLOR, 1);
        for (int32_t i = 1; i < skipped; ++i) store.item(FMT_ITEM_COLOR, 1);
        store.end();
        store.tag(first, FMT_TAG_NUMBER_FORMAT, kKey);
        uint16_t out[8] = {};
        EXPECT_EQ(show(store, cell, out), skipped < qv::kMaxItemWalk ? 1 : 0) << skipped;
        EXPECT_EQ(QVCHOpenLocks(store.handle()), 0);
    }
}

// A store that counts none of its tag records: the lookup reads them one by one.
TEST(FormatTextWalk, TagRecordsEndAtTheBound) {
    for (int32_t before : {qv::kMaxItemWalk - 1, qv::kMaxItemWalk}) {
        qvtest::Store store;
        QVCHLimitCount(store.handle(), FMT_CLASS_TAGS, 0);
        int32_t cell = store.text("5");
        int32_t format = store.format({qvtest::L("ok")});
        for (int32_t i = 0; i < before; ++i) store.tag(format, FMT_TAG_NUMBER_FORMAT, kKey + 1);
        store.tag(format, FMT_TAG_NUMBER_FORMAT, kKey);
        uint16_t out[8] = {};
        EXPECT_EQ(show(store, cell, out), before < qv::kMaxItemWalk ? 2 : 0) << before;
    }
}

}  // namespace
