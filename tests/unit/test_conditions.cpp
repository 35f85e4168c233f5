// Conditional sections: a condition hands the value to another section, found inline by its
// marker or through the tag table.  The chosen section shows itself by its attribute item and
// by its fraction code (halves in the main section, quarters in the target).
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

using qvtest::Call;
using qvtest::Formatter;
using qvtest::I;
using qvtest::Result;
using qvtest::Store;
using qvtest::T;

constexpr int32_t kMain = 1;    // attribute of the section that holds the condition
constexpr int32_t kTarget = 2;  // attribute of the section it names
constexpr int32_t kKey = 77;
constexpr int32_t kPassAbsolute = 0;
constexpr int32_t kPassSigned = FMT_CONDITION_PASS_SIGNED;

// A condition item and the value item of its bound; returns the condition's id.
int32_t condition(Store &st, int32_t word1, int32_t pass, int32_t key, double bound) {
    int32_t id = st.item(FMT_ITEM_CONDITION, word1, pass, key);
    st.doubleValue(bound);
    return id;
}

void mainSection(Store &st) {
    st.item(FMT_ITEM_ATTRIBUTE, 0, kMain);
    st.token(FMT_TOKEN_FRACTION_HALVES);
    st.end();
}

int32_t targetSection(Store &st) {
    return st.format({I(FMT_ITEM_ATTRIBUTE, 0, kTarget), T(FMT_TOKEN_FRACTION_QUARTERS)});
}

// Condition, main section, then the target inline after its marker.
int32_t inlineFormat(Store &st, int32_t op, int32_t pass, double bound) {
    int32_t first = condition(st, op | FMT_CONDITION_INLINE_TARGET, pass, kKey, bound);
    mainSection(st);
    st.item(FMT_ITEM_MARKER, FMT_MARKER_INLINE_TARGET, kKey);
    targetSection(st);
    return first;
}

// Condition and main section; the target through the tag table.
int32_t taggedFormat(Store &st, int32_t op, int32_t pass, double bound) {
    st.tag(targetSection(st), FMT_TAG_NUMBER_FORMAT, kKey);
    int32_t first = condition(st, op, pass, kKey, bound);
    mainSection(st);
    return first;
}

TEST(Conditions, EveryOperatorComparesTheSignedValue) {
    const double bound = -2.0;
    const double values[] = {-2.5, -2.0, -1.5};
    // Holds for -2.5, -2.0, -1.5 against -2.0.
    const struct {
        int32_t op;
        bool holds[3];
    } ops[] = {
        {FMT_COND_LESS, {true, false, false}},      {FMT_COND_GREATER, {false, false, true}},
        {FMT_COND_EQUAL, {false, true, false}},     {FMT_COND_LESS_EQUAL, {true, true, false}},
        {FMT_COND_GREATER_EQUAL, {false, true, true}}, {FMT_COND_NOT_EQUAL, {true, false, true}},
        {FMT_COND_NEVER, {false, false, false}},    {FMT_COND_ALWAYS, {true, true, true}},
        {0, {false, false, false}},                 {9, {false, false, false}},
        {0xFFFF, {false, false, false}},
    };
    Formatter f;
    for (const auto &o : ops) {
        int32_t inlineId = inlineFormat(f.store, o.op, kPassSigned, bound);
        int32_t taggedId = taggedFormat(f.store, o.op, kPassSigned, bound);
        for (int i = 0; i < 3; ++i)
            for (int32_t id : {inlineId, taggedId}) {
                Result r = f.format(id, values[i]);
                EXPECT_EQ(r.attribute, o.holds[i] ? kTarget : kMain)
                    << "operator " << o.op << ", value " << values[i];
            }
    }
}

TEST(Conditions, TheAbsoluteValueIsPassedOnUnlessTheValueItselfIsAsked) {
    Formatter f;
    int32_t absolute = inlineFormat(f.store, FMT_COND_LESS, kPassAbsolute, 0.0);
    int32_t signedPass = taggedFormat(f.store, FMT_COND_LESS, kPassSigned, 0.0);
    EXPECT_EQ(f.format(absolute, -2.25).text, "2 1/4");
    EXPECT_EQ(f.format(signedPass, -2.25).text, "-2 1/4");
    // A value the condition passes over is formatted by the section that holds it.
    Result r = f.format(absolute, 3.5);
    EXPECT_EQ(r.text, "3 1/2");
    EXPECT_EQ(r.attribute, kMain);
    // The comparison is signed even when the absolute value would be passed on: |-3| > 1, but
    // -3 is not.
    int32_t greater = inlineFormat(f.store, FMT_COND_GREATER, kPassAbsolute, 1.0);
    EXPECT_EQ(f.format(greater, -3.0).attribute, kMain);
    EXPECT_EQ(f.format(greater, 1.5).text, "1 2/4");
}

TEST(Conditions, FirstConditionThatHoldsWinsAndSectionsChain) {
    Formatter f;
    Store &st = f.store;
    // Zero section through the tag table, negative section inline; the negative section itself
    // holds a condition that sends values below -10 (passed on as their absolute value, so
    // above 10) to a third section.
    int32_t third = st.format({I(FMT_ITEM_ATTRIBUTE, 0, 3), T(FMT_TOKEN_FRACTION_EIGHTHS)});
    st.tag(third, FMT_TAG_NUMBER_FORMAT, 300);
    int32_t zero = st.format({I(FMT_ITEM_ATTRIBUTE, 0, 4), T(FMT_TOKEN_FRACTION_TENTHS)});
    st.tag(zero, FMT_TAG_NUMBER_FORMAT, 400);

    int32_t first = condition(st, FMT_COND_EQUAL, kPassSigned, 400, 0.0);
    condition(st, FMT_COND_LESS | FMT_CONDITION_INLINE_TARGET, kPassAbsolute, kKey, 0.0);
    mainSection(st);
    st.item(FMT_ITEM_MARKER, FMT_MARKER_INLINE_TARGET, kKey);
    condition(st, FMT_COND_GREATER, kPassSigned, 300, 10.0);
    st.format({I(FMT_ITEM_ATTRIBUTE, 0, kTarget), T(FMT_TOKEN_FRACTION_QUARTERS)});

    const struct {
        double value;
        int32_t attribute;
        const char *text;
    } cases[] = {{0.0, 4, ""}, {2.5, kMain, "2 1/2"}, {-2.5, kTarget, "2 2/4"},
                 {-12.375, 3, "12 3/8"}};
    for (const auto &c : cases) {
        Result r = f.format(first, c.value);
        EXPECT_EQ(r.attribute, c.attribute) << c.value;
        EXPECT_EQ(r.text, c.text) << c.value;
    }
}

TEST(Conditions, InlineTargetIsTheMarkerWithTheConditionsKey) {
    Formatter f;
    Store &st = f.store;
    int32_t first = condition(st, FMT_COND_ALWAYS | FMT_CONDITION_INLINE_TARGET, kPassSigned,
                              kKey, 0.0);
    mainSection(st);
    // Markers for another key, or of another kind, are not the target.
    st.format({I(FMT_ITEM_MARKER, FMT_MARKER_INLINE_TARGET, kKey + 1), I(FMT_ITEM_ATTRIBUTE, 0, 5),
               T(FMT_TOKEN_FRACTION_HALVES)});
    st.format({I(FMT_ITEM_MARKER, 0x20130001, kKey), I(FMT_ITEM_ATTRIBUTE, 0, 6),
               T(FMT_TOKEN_FRACTION_HALVES)});
    st.item(FMT_ITEM_MARKER, FMT_MARKER_INLINE_TARGET, kKey);
    targetSection(st);
    Result r = f.format(first, 1.25);
    EXPECT_EQ(r.attribute, kTarget);
    EXPECT_EQ(r.text, "1 1/4");
}

TEST(Conditions, TargetNotFoundIsGeneral) {
    Formatter f;
    Store &st = f.store;
    // Inline without a marker for the key, and a key that no tag record holds.
    int32_t inlineMissing = condition(st, FMT_COND_ALWAYS | FMT_CONDITION_INLINE_TARGET,
                                      kPassSigned, kKey, 0.0);
    mainSection(st);
    int32_t tagMissing = condition(st, FMT_COND_ALWAYS, kPassSigned, 999, 0.0);
    mainSection(st);
    int32_t keyMinusOne = condition(st, FMT_COND_ALWAYS, kPassSigned, -1, 0.0);
    mainSection(st);
    Call call;
    call.attributeIn = 55;
    for (int32_t id : {inlineMissing, tagMissing, keyMinusOne}) {
        for (double v : {2.5, -0.75}) {
            Result r = f.format(id, v, call);
            Result general = f.format(-1, v, call);
            EXPECT_EQ(r.text, general.text) << "format " << id;
            EXPECT_EQ(r.attribute, 55) << "the main section's attribute is never reached";
        }
    }
}

TEST(Conditions, ACycleOfConditionsEndsInGeneral) {
    Formatter f;
    Store &st = f.store;
    // A names itself; B and C name each other, and C passes the absolute value on.
    int32_t a = condition(st, FMT_COND_ALWAYS, kPassSigned, 10, 0.0);
    mainSection(st);
    int32_t b = condition(st, FMT_COND_ALWAYS, kPassSigned, 12, 0.0);
    mainSection(st);
    int32_t c = condition(st, FMT_COND_ALWAYS, kPassAbsolute, 11, 0.0);
    mainSection(st);
    st.tag(a, FMT_TAG_NUMBER_FORMAT, 10);
    st.tag(b, FMT_TAG_NUMBER_FORMAT, 11);
    st.tag(c, FMT_TAG_NUMBER_FORMAT, 12);
    Call call;
    call.attributeIn = 55;
    for (int32_t id : {a, b, c}) {
        int32_t calls = QVCHCallCount(st.handle());
        Result r = f.format(id, -1.5, call);
        // Every section entered reads at least its condition item.
        EXPECT_GT(QVCHCallCount(st.handle()) - calls, 32);
        EXPECT_EQ(r.text, f.format(-1, id == a ? -1.5 : 1.5).text);
        EXPECT_EQ(r.attribute, 55);
    }
    EXPECT_EQ(QVCHOpenLocks(st.handle()), 0);
}

TEST(Conditions, WithACacheKeyEveryValueStillMeetsTheConditions) {
    Formatter f;
    int32_t tagged = taggedFormat(f.store, FMT_COND_LESS, kPassAbsolute, 0.0);
    int32_t inlined = inlineFormat(f.store, FMT_COND_LESS, kPassAbsolute, 0.0);
    Call call;
    call.cacheKey = 0x5EC7;
    for (int32_t id : {tagged, inlined}) {
        EXPECT_EQ(f.format(id, 2.5, call).text, "2 1/2");
        EXPECT_EQ(f.format(id, -2.25, call).text, "2 1/4");
        // The record is kept with the condition it passed over, which every later value meets.
        EXPECT_NE(UTCacheRetrieve(id, call.cacheKey), nullptr);
        EXPECT_EQ(f.format(id, -2.25, call).text, "2 1/4");
        EXPECT_EQ(f.format(id, 2.5, call).text, "2 1/2");
    }
    // Release the cached sections, so that a leak check sees only blocks that were allocated and
    // then abandoned.
    QVUTCacheClear();
}

TEST(FindTagChangeId, LockedScan) {
    Store st;
    st.tag(100, FMT_TAG_NUMBER_FORMAT, 5);
    st.tag(200, 0xA0100001u, 7);  // right key, other tag
    st.tag(300, FMT_TAG_NUMBER_FORMAT, 7);
    st.tag(400, FMT_TAG_NUMBER_FORMAT, 7);
    EXPECT_EQ(FindTagChangeId(nullptr, st.handle(), 7, FMT_TAG_NUMBER_FORMAT), 300);
    EXPECT_EQ(FindTagChangeId(nullptr, st.handle(), 7, 0xA0100001u), 200);
    EXPECT_EQ(FindTagChangeId(nullptr, st.handle(), 5, FMT_TAG_NUMBER_FORMAT), 100);
    EXPECT_EQ(FindTagChangeId(nullptr, st.handle(), 6, FMT_TAG_NUMBER_FORMAT), -1);
    EXPECT_EQ(QVCHOpenLocks(st.handle()), 0);

    // Key -1 asks the store nothing.
    int32_t calls = QVCHCallCount(st.handle());
    EXPECT_EQ(FindTagChangeId(nullptr, st.handle(), -1, FMT_TAG_NUMBER_FORMAT), -1);
    EXPECT_EQ(QVCHCallCount(st.handle()), calls);

    // With a context, the context's store serves.
    Formatter f;
    f.store.tag(900, FMT_TAG_NUMBER_FORMAT, 7);
    EXPECT_EQ(FindTagChangeId(f.context(), st.handle(), 7, FMT_TAG_NUMBER_FORMAT), 900);

    // No tag records at all.
    Store empty;
    EXPECT_EQ(FindTagChangeId(nullptr, empty.handle(), 7, FMT_TAG_NUMBER_FORMAT), -1);
}

TEST(FindTagChangeId, FailedCallsGiveMinusOne) {
    Store st;
    st.tag(100, FMT_TAG_NUMBER_FORMAT, 5);
    st.tag(300, FMT_TAG_NUMBER_FORMAT, 7);
    // The first id, the count, the lock.
    for (int32_t n = 1; n <= 3; ++n) {
        QVCHFailCall(st.handle(), n);
        EXPECT_EQ(FindTagChangeId(nullptr, st.handle(), 7, FMT_TAG_NUMBER_FORMAT), -1) << n;
        QVCHFailCall(st.handle(), 0);
        EXPECT_EQ(QVCHOpenLocks(st.handle()), 0);
    }
}

TEST(FindTagChangeId, ContinuesItemByItemBeyondTheCount) {
    Store st;
    int32_t ids[5];
    ids[0] = st.tag(100, FMT_TAG_NUMBER_FORMAT, 1);
    ids[1] = st.tag(200, FMT_TAG_NUMBER_FORMAT, 2);
    ids[2] = st.tag(300, FMT_TAG_NUMBER_FORMAT, 3);
    ids[3] = st.tag(400, 0xA0100001u, 4);
    ids[4] = st.tag(500, FMT_TAG_NUMBER_FORMAT, 4);
    QVCHLimitCount(st.handle(), FMT_CLASS_TAGS, 2);
    EXPECT_EQ(FindTagChangeId(nullptr, st.handle(), 2, FMT_TAG_NUMBER_FORMAT), 200);
    EXPECT_EQ(FindTagChangeId(nullptr, st.handle(), 3, FMT_TAG_NUMBER_FORMAT), 300);
    EXPECT_EQ(FindTagChangeId(nullptr, st.handle(), 4, FMT_TAG_NUMBER_FORMAT), 500);
    EXPECT_EQ(FindTagChangeId(nullptr, st.handle(), 9, FMT_TAG_NUMBER_FORMAT), -1);
    // A count of none: every record is tested one at a time.
    QVCHLimitCount(st.handle(), FMT_CLASS_TAGS, 0);
    EXPECT_EQ(FindTagChangeId(nullptr, st.handle(), 1, FMT_TAG_NUMBER_FORMAT), 100);
    EXPECT_EQ(FindTagChangeId(nullptr, st.handle(), 4, FMT_TAG_NUMBER_FORMAT), 500);
    // A record that cannot be read ends the search.
    QVCHLimitCount(st.handle(), FMT_CLASS_TAGS, 2);
    QVCHFailItem(st.handle(), FMT_CLASS_TAGS, ids[3]);
    EXPECT_EQ(FindTagChangeId(nullptr, st.handle(), 3, FMT_TAG_NUMBER_FORMAT), 300);
    EXPECT_EQ(FindTagChangeId(nullptr, st.handle(), 4, FMT_TAG_NUMBER_FORMAT), -1);
    QVCHFailItem(st.handle(), -1, 0);
    // The next id right after the scan fails: -1.  (Calls: first id, count, lock, unlock, the
    // id of the last record scanned, then the next id.)
    QVCHFailCall(st.handle(), 6);
    EXPECT_EQ(FindTagChangeId(nullptr, st.handle(), 3, FMT_TAG_NUMBER_FORMAT), -1);
    QVCHFailCall(st.handle(), 0);
    EXPECT_EQ(QVCHOpenLocks(st.handle()), 0);
}

}  // namespace
