#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using qvtest::I;
using qvtest::L;
using qvtest::Piece;
using qvtest::T;

constexpr uint16_t kSentinel = 0xBEEF;
constexpr int32_t kFormatKey = 41;
constexpr uint32_t kApply = FMT_TEXT_APPLY_FORMAT;

struct Shown {
    int count;
    std::string text;
    bool untouchedAfter;  // every unit after the counted ones kept its old value
};

// A store with a text cell and text formats registered in the tag table under their keys.
class FormatText : public ::testing::Test {
protected:
    qvtest::Store store;
    std::vector<uint16_t> out = std::vector<uint16_t>(256, kSentinel);

    FMTHandle handle() const { return store.handle(); }

    int32_t addFormat(std::initializer_list<Piece> pieces, int32_t key = kFormatKey) {
        int32_t first = store.format(pieces);
        store.tag(first, FMT_TAG_NUMBER_FORMAT, key);
        return first;
    }

    Shown show(int32_t cell, uint32_t flags = kApply, int32_t key = kFormatKey,
               FMTContext *context = nullptr, FMTHandle chunkHandle = 0) {
        std::fill(out.begin(), out.end(), kSentinel);
        if (!context && !chunkHandle) chunkHandle = handle();
        Shown s;
        s.count = FMTFormatText(context, chunkHandle, out.data(), 0, key, cell, flags);
        size_t n = std::min(out.size(), size_t(std::max(s.count, 0)));
        s.text = qvtest::utf8(out.data(), n);
        s.untouchedAfter = std::all_of(out.begin() + long(n), out.end(),
                                       [](uint16_t u) { return u == kSentinel; });
        return s;
    }
};

TEST_F(FormatText, CellThatIsNotTextWritesNothing) {
    addFormat({L("x"), T(FMT_TOKEN_NUMBER_TEXT)});
    for (uint32_t flags : {0u, kApply}) {
        Shown s = show(store.token(FMT_TOKEN_NUMBER_TEXT), flags);
        EXPECT_EQ(s.count, 0);
        EXPECT_EQ(s.text, "");
        EXPECT_TRUE(s.untouchedAfter);
    }
    EXPECT_EQ(show(12345).count, 0);  // no such item
}

TEST_F(FormatText, WithoutTheFlagCopiesTheCellsText) {
    int32_t cell = store.text("Grüße, 5 €");
    addFormat({L("never "), T(FMT_TOKEN_NUMBER_TEXT)});
    Shown s = show(cell, FMT_TEXT_APPLY_FORMAT ^ 0xFFFFFFFFu);  // every other flag bit set
    EXPECT_EQ(s.count, 10);
    EXPECT_EQ(s.text, "Grüße, 5 €");
    EXPECT_TRUE(s.untouchedAfter);  // no terminator
}

struct FormatCase {
    const char *name;
    std::vector<Piece> pieces;
    const char *shown;
};

class TextFormats : public FormatText, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(TextFormats, RunsAndPlaceholders) {
    const FormatCase &c = GetParam();
    int32_t cell = store.text("5");
    store.tag(store.format(c.pieces), FMT_TAG_NUMBER_FORMAT, kFormatKey);
    Shown s = show(cell);
    EXPECT_EQ(s.text, c.shown);
    EXPECT_EQ(s.count, int(qvtest::utf16(c.shown).size()));
    EXPECT_TRUE(s.untouchedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFormats,
    ::testing::Values(
        FormatCase{"Surrounded", {L("Total: "), T(FMT_TOKEN_NUMBER_TEXT), L(" units")},
                   "Total: 5 units"},
        FormatCase{"Twice", {T(FMT_TOKEN_NUMBER_TEXT), L(" of "), T(FMT_TOKEN_NUMBER_TEXT)},
                   "5 of 5"},
        FormatCase{"OnlyLiteral", {L("n/a")}, "n/a"},
        FormatCase{"Empty", {}, "5"},
        FormatCase{"OnlyEmptyRuns", {L(""), L("")}, "5"},
        // Other items and other tokens have no text of their own here.
        FormatCase{"OthersSkipped",
                   {I(FMT_ITEM_COLOR, 3), T(FMT_TOKEN_DIGIT_ZERO), L("["),
                    T(FMT_TOKEN_NUMBER_TEXT), I(FMT_ITEM_ATTRIBUTE, 0, 7), L("]")},
                   "[5]"},
        FormatCase{"NothingButOthers", {T(FMT_TOKEN_PERCENT), I(99, 1, 2, 3)}, "5"},
        // A run with a negative unit count is empty.
        FormatCase{"NegativeRunCount",
                   {I(FMT_ITEM_TEXT_RUN, 0, -3), T(FMT_TOKEN_NUMBER_TEXT)}, "5"}),
    [](const ::testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.name); });

TEST_F(FormatText, EndsAtTheFirstEndItem) {
    int32_t cell = store.text("5");
    addFormat({L("a"), T(FMT_TOKEN_NUMBER_TEXT), I(FMT_ITEM_END), L("b")});
    EXPECT_EQ(show(cell).text, "a5");
}

TEST_F(FormatText, FindsTheFormatByKeyAndTag) {
    int32_t cell = store.text("x");
    int32_t other = store.format({L("other "), T(FMT_TOKEN_NUMBER_TEXT)});
    int32_t wrongTag = store.format({L("wrong tag "), T(FMT_TOKEN_NUMBER_TEXT)});
    int32_t wanted = store.format({L("wanted "), T(FMT_TOKEN_NUMBER_TEXT)});
    int32_t later = store.format({L("later "), T(FMT_TOKEN_NUMBER_TEXT)});
    store.tag(other, FMT_TAG_NUMBER_FORMAT, 7);
    store.tag(wrongTag, 0xA0200000u, 8);
    store.tag(wanted, FMT_TAG_NUMBER_FORMAT, 8);
    store.tag(later, FMT_TAG_NUMBER_FORMAT, 8);  // only the first match counts
    EXPECT_EQ(show(cell, kApply, 8).text, "wanted x");
    EXPECT_EQ(show(cell, kApply, 7).text, "other x");
    Shown missing = show(cell, kApply, 9);
    EXPECT_EQ(missing.count, 0);
    EXPECT_TRUE(missing.untouchedAfter);
}

// FMTFormatText finds its format by the lookup of FindTagChangeId: the tag records locked as
// one range first, then one by one after them.  Stores whose records are linked or counted
// apart from their order give both the same answer.
TEST_F(FormatText, FindsItsFormatAsFindTagChangeIdDoes) {
    const struct {
        const char *what;
        int32_t key;       // the key of the record that names the format
        bool ringOfOne;    // the first record's next record is itself
        int32_t counted;   // records the store counts (-1 all)
        bool found;
    } cases[] = {
        {"next of the first record is itself", kFormatKey, true, -1, true},
        {"one record counted, the next ones a ring", kFormatKey, true, 1, false},
        {"left out of the count, reached one by one", kFormatKey, false, 1, true},
        {"key -1 names no format", -1, false, -1, false},
    };
    for (const auto &c : cases) {
        qvtest::Store st;
        int32_t cell = st.text("x");
        int32_t format = st.format({L("f "), T(FMT_TOKEN_NUMBER_TEXT)});
        int32_t first = st.tag(format, FMT_TAG_NUMBER_FORMAT, kFormatKey + 1);
        st.tag(format, FMT_TAG_NUMBER_FORMAT, c.key);
        if (c.ringOfOne) QVCHLinkItem(st.handle(), FMT_CLASS_TAGS, first, first);
        if (c.counted >= 0) QVCHLimitCount(st.handle(), FMT_CLASS_TAGS, c.counted);
        EXPECT_EQ(FindTagChangeId(nullptr, st.handle(), c.key, FMT_TAG_NUMBER_FORMAT),
                  c.found ? format : -1)
            << c.what;
        int n = FMTFormatText(nullptr, st.handle(), out.data(), 0, c.key, cell, kApply);
        EXPECT_EQ(qvtest::utf8(out.data(), size_t(n)), c.found ? "f x" : "") << c.what;
        EXPECT_EQ(QVCHOpenLocks(st.handle()), 0) << c.what;
    }
}

// A host whose lock succeeds with a null pointer: the run cannot be read, so the text cell fails
// as it does on a failed lock, and so does the number engine (an empty text).
TEST_F(FormatText, LockWithoutAPointerIsAFailedLock) {
    int32_t cell = store.text("5");
    addFormat({L("Total: "), T(FMT_TOKEN_NUMBER_TEXT)});
    qvtest::Formatter number;
    int32_t numberFormat = number.store.format({T(FMT_TOKEN_DIGIT_ZERO), L(" kg")});
    for (bool nullLocks : {false, true}) {
        QVCHNullLocks(handle(), nullLocks ? FMT_CLASS_TEXT : -1);
        QVCHNullLocks(number.store.handle(), nullLocks ? FMT_CLASS_TEXT : -1);
        Shown shown = show(cell);
        EXPECT_EQ(shown.text, nullLocks ? "" : "Total: 5") << nullLocks;
        EXPECT_EQ(number.format(numberFormat, 7.0).text, nullLocks ? "" : "7 kg") << nullLocks;
    }
    EXPECT_EQ(QVCHOpenLocks(handle()), 0);
}

TEST_F(FormatText, NoTagTableMeansNoFormat) {
    int32_t cell = store.text("x");
    store.format({L("unregistered "), T(FMT_TOKEN_NUMBER_TEXT)});
    EXPECT_EQ(show(cell).count, 0);
    EXPECT_EQ(show(cell, 0).text, "x");  // the plain copy needs no table
}

TEST_F(FormatText, HandleFromTheContextWhenNoneIsGiven) {
    FMTHandle options = QVDACreate();
    FMTContext *context = QVContextCreate(handle(), options);
    int32_t cell = store.text("5");
    addFormat({L("<"), T(FMT_TOKEN_NUMBER_TEXT), L(">")});
    EXPECT_EQ(show(cell, kApply, kFormatKey, context, 0).text, "<5>");
    EXPECT_EQ(show(cell, 0, kFormatKey, context, 0).text, "5");
    // A handle given by the caller is used as it is.
    qvtest::Store empty;
    EXPECT_EQ(show(cell, 0, kFormatKey, context, empty.handle()).count, 0);
    EXPECT_EQ(FMTFormatText(nullptr, 0, out.data(), 0, kFormatKey, cell, 0), 0);  // no store
    QVContextDestroy(context);
    QVDADestroy(options);
}

TEST_F(FormatText, NegativeCellCountIsEmptyText) {
    int32_t cell = store.item(FMT_ITEM_TEXT_RUN, 0, -1);
    addFormat({L("["), T(FMT_TOKEN_NUMBER_TEXT), L("]")});
    EXPECT_EQ(show(cell, 0).count, 0);
    EXPECT_EQ(show(cell).text, "[]");
}

TEST_F(FormatText, FormatWithoutAnEndFails) {
    int32_t cell = store.text("5");
    int32_t first = store.format({L("open "), T(FMT_TOKEN_NUMBER_TEXT)}, false);
    store.tag(first, FMT_TAG_NUMBER_FORMAT, kFormatKey);
    EXPECT_EQ(show(cell).count, 0);
    EXPECT_EQ(QVCHOpenLocks(handle()), 0);
}

// A failure of any one store call gives 0 and leaves no range locked; once the chosen call lies
// beyond the ones made, the full text comes back.
TEST_F(FormatText, EveryFailedCallGivesZeroAndReleasesLocks) {
    int32_t cell = store.text("5");
    store.tag(store.format({L("zz")}), FMT_TAG_NUMBER_FORMAT, 3);
    addFormat({L("Total: "), T(FMT_TOKEN_NUMBER_TEXT), L(" units")});
    for (uint32_t flags : {0u, kApply}) {
        const std::string full = flags ? "Total: 5 units" : "5";
        int32_t before = QVCHCallCount(handle());
        ASSERT_EQ(show(cell, flags).text, full);
        int32_t calls = QVCHCallCount(handle()) - before;
        bool succeeded = false;
        int failures = 0;
        for (int32_t n = 1; n <= calls + 1; ++n) {
            QVCHFailCall(handle(), n);
            Shown s = show(cell, flags);
            QVCHFailCall(handle(), 0);
            EXPECT_EQ(QVCHOpenLocks(handle()), 0) << "call " << n;
            if (s.count == 0) {
                EXPECT_FALSE(succeeded) << "call " << n << " failed after a later one succeeded";
                ++failures;
            } else {
                EXPECT_EQ(s.text, full) << "call " << n;
                succeeded = true;
            }
        }
        EXPECT_TRUE(succeeded);
        EXPECT_GE(failures, flags ? 6 : 2);  // the cell, its text; the table, the runs, ...
    }
}

TEST_F(FormatText, FailedItemsGiveZeroAndReleaseLocks) {
    std::vector<uint16_t> cellUnits = qvtest::utf16("5");
    int32_t cellFirstUnit = QVCHAppendUnits(handle(), cellUnits.data(), 1);
    int32_t cell = store.item(FMT_ITEM_TEXT_RUN, cellFirstUnit, 1);
    std::vector<uint16_t> runUnits = qvtest::utf16(" units");
    int32_t runFirstUnit = QVCHAppendUnits(handle(), runUnits.data(), 6);
    int32_t lead = store.text("Total: ");
    store.token(FMT_TOKEN_NUMBER_TEXT);
    store.item(FMT_ITEM_TEXT_RUN, runFirstUnit, 6);
    int32_t end = store.end();
    int32_t tagId = store.tag(lead, FMT_TAG_NUMBER_FORMAT, kFormatKey);

    const std::pair<int32_t, int32_t> failing[] = {
        {FMT_CLASS_TEXT, runFirstUnit + 5},  // the last unit of a locked run
        {FMT_CLASS_TEXT, cellFirstUnit},     // the cell's text, copied for the placeholder
        {FMT_CLASS_ITEMS, end},
        {FMT_CLASS_TAGS, tagId}};
    for (const auto &f : failing) {
        QVCHFailItem(handle(), f.first, f.second);
        EXPECT_EQ(show(cell).count, 0) << "class " << f.first;
        EXPECT_EQ(QVCHOpenLocks(handle()), 0) << "class " << f.first;
        QVCHFailItem(handle(), -1, 0);
    }
    EXPECT_EQ(show(cell).text, "Total: 5 units");
    // The plain copy reports a cell text it could not read as nothing shown.
    QVCHFailItem(handle(), FMT_CLASS_TEXT, cellFirstUnit);
    EXPECT_EQ(show(cell, 0).count, 0);
}

}  // namespace
