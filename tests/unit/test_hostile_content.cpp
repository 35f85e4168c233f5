// What a document may hold that no well-formed format does: items that form a cycle, records
// that cannot be read, values far beyond any layout.  Every call ends, stays inside the buffers
// the caller gives, and sees a record it could not read as zeros.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "test_support.h"

namespace {

using qvtest::Formatter;
using qvtest::I;
using qvtest::L;
using qvtest::Store;
using qvtest::T;

constexpr uint16_t kCanary = 0xBEEF;
constexpr int kFence = 64;

// `units` units for the library and a fence of canaries after them.
struct Fenced {
    explicit Fenced(size_t units) : all(units + kFence, kCanary), size(units) {}
    uint16_t *data() { return all.data(); }
    bool fenceIntact() const {
        for (size_t i = size; i < all.size(); ++i)
            if (all[i] != kCanary) return false;
        return true;
    }
    std::vector<uint16_t> all;
    size_t size;
};

// --- Items that form a cycle: every walk ends at its bound ------------------------------------

// Colour items pass the compile walk without adding a token; linked into a ring they never
// reach an end item.
int32_t colourRing(Store &st, int count) {
    int32_t first = st.item(FMT_ITEM_COLOR, 3);
    int32_t last = first;
    for (int i = 1; i < count; ++i) last = st.item(FMT_ITEM_COLOR, 3);
    QVCHLinkItem(st.handle(), FMT_CLASS_ITEMS, last, first);
    return first;
}

TEST(Cycles, CompileWalkEndsAsAFailedRead) {
    // A format whose items run out and one whose items go round: both are failed reads.
    Formatter ring;
    int32_t start = ring.store.token(FMT_TOKEN_DIGIT_ZERO);
    colourRing(ring.store, 3);
    Formatter cut;
    int32_t open = cut.store.format({T(FMT_TOKEN_DIGIT_ZERO), I(FMT_ITEM_COLOR, 3)}, false);
    qvtest::Result r = ring.format(start, 7.0);
    qvtest::Result c = cut.format(open, 7.0);
    EXPECT_EQ(r.units, c.units);
    EXPECT_EQ(r.count, c.count);
    EXPECT_EQ(r.color, 3);
    EXPECT_EQ(QVCHOpenLocks(ring.store.handle()), 0);
}

TEST(Cycles, InlineTargetSearchEndsWithoutATarget) {
    Formatter f;
    // The condition always holds; its marker is never found in the ring after it.
    int32_t start =
        f.store.item(FMT_ITEM_CONDITION, FMT_COND_ALWAYS | FMT_CONDITION_INLINE_TARGET, 1, 9);
    colourRing(f.store, 2);
    EXPECT_EQ(f.format(start, 2.5).text, f.format(-1, 2.5).text);  // no target: General
}

TEST(Cycles, TagSearchItemByItemEnds) {
    Store st;
    int32_t first = st.tag(100, FMT_TAG_NUMBER_FORMAT, 1);
    int32_t second = st.tag(200, FMT_TAG_NUMBER_FORMAT, 2);
    QVCHLinkItem(st.handle(), FMT_CLASS_TAGS, second, first);
    QVCHLimitCount(st.handle(), FMT_CLASS_TAGS, 1);  // the rest is searched item by item
    EXPECT_EQ(FindTagChangeId(nullptr, st.handle(), 2, FMT_TAG_NUMBER_FORMAT), 200);
    EXPECT_EQ(FindTagChangeId(nullptr, st.handle(), 9, FMT_TAG_NUMBER_FORMAT), -1);
    EXPECT_EQ(QVCHOpenLocks(st.handle()), 0);
}

TEST(Cycles, TextFormatWalksEnd) {
    Store st;
    int32_t cell = st.text("5");
    int32_t ring = colourRing(st, 2);
    st.tag(ring, FMT_TAG_NUMBER_FORMAT, 4);
    uint16_t out[8] = {};
    EXPECT_EQ(FMTFormatText(nullptr, st.handle(), out, 0, 4, cell, FMT_TEXT_APPLY_FORMAT), 0);

    // A tag table that goes round without the key.
    int32_t format = st.format({L("x")});
    int32_t a = st.tag(format, FMT_TAG_NUMBER_FORMAT, 6);
    int32_t b = st.tag(format, FMT_TAG_NUMBER_FORMAT, 7);
    QVCHLinkItem(st.handle(), FMT_CLASS_TAGS, b, a);
    EXPECT_EQ(FMTFormatText(nullptr, st.handle(), out, 0, 8, cell, FMT_TEXT_APPLY_FORMAT), 0);
    EXPECT_EQ(QVCHOpenLocks(st.handle()), 0);
}

TEST(Cycles, TextFormatThatCyclesThroughARunWritesNothing) {
    Store st;
    int32_t cell = st.text("5");
    // "ab", then a token item that leads back to the run: the walk never meets an end item.
    int32_t run = st.text("ab");
    int32_t token = st.token(FMT_TOKEN_NUMBER_TEXT);
    QVCHLinkItem(st.handle(), FMT_CLASS_ITEMS, token, run);
    st.tag(run, FMT_TAG_NUMBER_FORMAT, 9);
    std::vector<uint16_t> out(64, 0x7777);
    EXPECT_EQ(FMTFormatText(nullptr, st.handle(), out.data(), 0, 9, cell, FMT_TEXT_APPLY_FORMAT),
              0);
    for (uint16_t unit : out) EXPECT_EQ(unit, 0x7777);  // checked before anything is written
    EXPECT_EQ(QVCHOpenLocks(st.handle()), 0);
}

// One call reads at most this many items, all its nested sections together.
constexpr int32_t kItemBound = 65536;
// Chunk-store calls of one section besides its item reads: the tag lookup's four.
constexpr int32_t kCallsPerSection = 4;

// A section that passes over many items before a condition that always sends the value back to
// the same section: each nested section walks its items again, until the chain's depth bound
// shows the value in the General format.  The reads of all sections share one bound, so the
// long sections cost no more than one walk (one nested walk ran out of items: a failed read
// before any token, which shows the General format too).
TEST(Cycles, OneItemBoundForAllTheSectionsOfACall) {
    for (int passedOver : {10, 60000}) {
        Formatter f;
        int32_t first = f.store.item(FMT_ITEM_COLOR, 3);
        for (int i = 1; i < passedOver; ++i) f.store.item(FMT_ITEM_COLOR, 3);
        f.store.format({I(FMT_ITEM_CONDITION, FMT_COND_ALWAYS, FMT_CONDITION_PASS_SIGNED, 1),
                        T(FMT_TOKEN_DIGIT_ZERO)});
        f.store.tag(first, FMT_TAG_NUMBER_FORMAT, 1);
        int32_t before = QVCHCallCount(f.store.handle());
        EXPECT_EQ(f.format(first, 7.0).text, "7") << passedOver;
        EXPECT_LE(QVCHCallCount(f.store.handle()) - before, kItemBound + 33 * kCallsPerSection)
            << passedOver;
        EXPECT_EQ(QVCHOpenLocks(f.store.handle()), 0);
    }
}

// --- Records that cannot be read are zeros -----------------------------------------------------

TEST(UnreadableRecords, DisplayItemReadsAsZeros) {
    Store st;
    int32_t zeros = st.item(0, 0, 0, 0);  // General, no decimals, no flags
    const int32_t missing = zeros + 1000;
    for (double v : {1234.5, -0.25, 1e15}) {
        uint16_t a[300], b[300];
        uint8_t scratchA[512], scratchB[512];
        std::memset(scratchA, 0x5A, sizeof scratchA);
        std::memset(scratchB, 0xA5, sizeof scratchB);
        int na = FMTFormatNumber35(nullptr, st.handle(), a, 0, zeros, v, 0, 0, 0, 0, nullptr,
                                   scratchA, 0);
        int nb = FMTFormatNumber35(nullptr, st.handle(), b, 0, missing, v, 0, 0, 0, 0, nullptr,
                                   scratchB, 0);
        ASSERT_EQ(na, nb) << v;
        EXPECT_EQ(std::vector<uint16_t>(a, a + na), std::vector<uint16_t>(b, b + nb)) << v;
    }
}

// A condition whose bound cannot be read does not hold, whatever the value: neither when the
// bound is missing nor when the store fails to read the bound's item or its bytes.
TEST(UnreadableRecords, ConditionWithAnUnreadableBoundDoesNotHold) {
    Formatter f;
    // The target shows itself by its attribute 2, the format itself by its attribute 1.
    int32_t target = f.store.format({I(FMT_ITEM_ATTRIBUTE, 0, 2), T(FMT_TOKEN_FRACTION_HALVES)});
    f.store.tag(target, FMT_TAG_NUMBER_FORMAT, 5);
    const struct {
        const char *what;
        bool withBound;
        int failCall;  // the store's n-th call of the format's walk fails (0: none)
    } cases[] = {{"readable bound", true, 0}, {"no bound after the condition", false, 0},
                 {"bound item unreadable", true, 3}, {"bound bytes unreadable", true, 4}};
    for (const auto &c : cases) {
        int32_t start = f.store.item(FMT_ITEM_ATTRIBUTE, 0, 1);
        f.store.item(FMT_ITEM_CONDITION, FMT_COND_LESS, FMT_CONDITION_PASS_SIGNED, 5);
        if (c.withBound) f.store.doubleValue(0.0);
        f.store.end();
        QVCHFailCall(f.store.handle(), c.failCall);
        EXPECT_EQ(f.format(start, -0.5).attribute, c.failCall == 0 && c.withBound ? 2 : 1)
            << c.what;
        EXPECT_EQ(f.format(start, 0.5).attribute, 1) << c.what;
    }
}

// --- A compile that fails shows nothing and is not kept ----------------------------------------

// A walk that fails after compiling tokens leaves a 0 unit as the first token word: the call
// returns 0 with an empty text.  Under a cache key the failure is not kept, so the next call,
// with the store healthy again, compiles the format afresh.
TEST(FailedCompiles, ShowNothingAndAreNotCached) {
    struct Case {
        const char *what;
        int failCall;   // the store's n-th call of the first compile fails (0: none)
        bool withEnd;   // the items reach an end item
        const char *healthy;  // the text once the store reads well
    };
    const Case cases[] = {
        {"failed token read", 3, true, "1,234,567.89"},
        {"failed last read", 8, true, "1,234,567.89"},
        {"no end item", 0, false, ""},
    };
    FMTHandle key = 0xFA11ED00;
    for (const Case &c : cases) {
        Formatter f;
        int32_t id = f.store.format({T(FMT_TOKEN_DIGIT_OPTIONAL), T(FMT_TOKEN_THOUSANDS),
                                     T(FMT_TOKEN_DIGIT_OPTIONAL), T(FMT_TOKEN_DIGIT_OPTIONAL),
                                     T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DECIMAL_POINT),
                                     T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DIGIT_ZERO)},
                                    c.withEnd);
        ++key;
        for (int round = 0; round < 2; ++round) {
            QVCHFailCall(f.store.handle(), round == 0 ? c.failCall : 0);
            std::vector<uint16_t> out(300, 0x7777);
            int32_t attribute = 0, color = 0;
            int32_t n = FMTFormatNumber(f.context(), 0, out.data(), 256, id, 1234567.891, 0, 0,
                                        0, &attribute, &color, key, nullptr, 0, 0);
            std::string want = round == 0 ? "" : c.healthy;
            EXPECT_EQ(n, int32_t(want.size())) << c.what << " round " << round;
            EXPECT_EQ(qvtest::utf8(out.data(), size_t(n > 0 ? n : 0)), want) << c.what;
            EXPECT_EQ(out[size_t(n > 0 ? n : 0)], 0) << c.what;  // the text ends at its count
        }
        EXPECT_EQ(QVCHOpenLocks(f.store.handle()), 0) << c.what;
    }
}

// A failed text run and an unending ring end the same way; a walk that failed before any token
// still shows the value in the General format, as a format without tokens does.
TEST(FailedCompiles, TextRunsRingsAndEmptyWalks) {
    Formatter f;
    int32_t run = f.store.format({T(FMT_TOKEN_DIGIT_ZERO), L("ab"), T(FMT_TOKEN_DIGIT_ZERO)});
    int32_t record[4];
    CHGetItem(f.store.handle(), FMT_CLASS_ITEMS, run + 1, record, nullptr);
    QVCHFailItem(f.store.handle(), FMT_CLASS_TEXT, record[1]);
    int32_t ring = f.store.token(FMT_TOKEN_DIGIT_ZERO);
    colourRing(f.store, 2);
    const struct {
        int32_t id;
        const char *text;
    } cases[] = {{run, ""}, {ring, ""}, {ring + 1000, "7"}};
    for (const auto &c : cases) {
        qvtest::Result r = f.format(c.id, 7.0);
        EXPECT_EQ(r.text, c.text) << c.id;
        EXPECT_EQ(r.count, int32_t(std::strlen(c.text))) << c.id;
    }
}

// --- Words of any value ------------------------------------------------------------------------

TEST(AnyWords, TokenCodesFarFromTheTokenRangeArePassedOver) {
    Formatter f;
    for (int32_t code : {INT32_MIN, INT32_MIN + 97, INT32_MIN + 255, INT32_MAX, -1})
        EXPECT_EQ(f.format({T(code), T(FMT_TOKEN_DIGIT_ZERO), T(code)}, 5.0).text, "5") << code;
}

// --- Output within the buffers the caller gives ------------------------------------------------

// The surplus digits before a literal and the grouping of a value above 1e250 are bounded like
// every other copy: nothing past unit max(capacity, 256) + 31.
TEST(OutputBounds, HugeGroupedValuesStayInsideTheOutput) {
    Formatter f;
    const int32_t formats[] = {
        f.store.format({T(FMT_TOKEN_DIGIT_OPTIONAL), T(FMT_TOKEN_THOUSANDS),
                        T(FMT_TOKEN_DIGIT_OPTIONAL), T(FMT_TOKEN_DIGIT_OPTIONAL),
                        T(FMT_TOKEN_DIGIT_ZERO)}),
        f.store.format({T(FMT_TOKEN_THOUSANDS), T(FMT_TOKEN_DIGIT_ZERO), L("x"),
                        T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DECIMAL_POINT),
                        T(FMT_TOKEN_DIGIT_ZERO)}),
        f.store.format({T(FMT_TOKEN_DIGIT_ZERO), L(" units "), T(FMT_TOKEN_DIGIT_ZERO)}),
        f.store.format({T(FMT_TOKEN_THOUSANDS), T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DECIMAL_POINT),
                        T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_EXPONENT),
                        T(FMT_TOKEN_DIGIT_ZERO)}),
    };
    for (int32_t id : formats)
        for (uint32_t capacity : {0u, 10u, 255u, 256u, 300u})
            for (double v : {1e250, -1e300, 1.7976931348623157e308}) {
                uint32_t room = (capacity > 256 ? capacity : 256) + 31;
                Fenced out(room);
                int32_t attribute = 0, color = 0;
                int32_t n = FMTFormatNumber(f.context(), 0, out.data(), capacity, id, v, 0, 0, 0,
                                            &attribute, &color, 0, nullptr, 0, 0);
                EXPECT_TRUE(out.fenceIntact()) << id << " " << capacity << " " << v;
                ASSERT_GE(n, 0);
                ASSERT_LT(uint32_t(n), room);
                EXPECT_EQ(out.all[size_t(n)], 0);
            }
}

// A host that sizes its scratch area by FMT_SCRATCH_MIN_SIZE gives room for the digit text of
// every value: 263 units from base + 2120.
TEST(OutputBounds, TheSmallestScratchAreaHoldsTheDigitText) {
    Formatter f;
    std::vector<uint8_t> scratch(FMT_SCRATCH_MIN_SIZE + kFence, 0xA5);
    FMTContext context = *f.context();
    context.words[FMT_CONTEXT_SCRATCH_BASE] = reinterpret_cast<uintptr_t>(scratch.data());
    int32_t fixed = f.store.format({T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DECIMAL_POINT),
                                    T(FMT_TOKEN_DIGIT_ZERO)});
    for (int32_t id : {-1, fixed})
        for (double v : {2.0 / 3, 0.1, 1e-200, 1e300, -123456.789}) {
            uint16_t out[400];
            int32_t attribute = 0, color = 0;
            FMTFormatNumber(&context, 0, out, 256, id, v, 0, 0, 0, &attribute, &color, 0, nullptr,
                            0, 0);
            for (size_t i = FMT_SCRATCH_MIN_SIZE; i < scratch.size(); ++i)
                ASSERT_EQ(scratch[i], 0xA5) << "format " << id << " value " << v << " byte " << i;
        }
}

}  // namespace
