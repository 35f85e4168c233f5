// The compile walk and the cache, observed through the compiled record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_steps.h"
#include "engine/format_cache.h"
#include "test_support.h"

namespace {

using qvtest::I;
using qvtest::L;
using qvtest::Store;
using qvtest::T;

// Marks a token code in the compiled list. An entry without this bit is one literal UTF-16 unit,
// so the expectations below add it to codes and leave it off characters such as '/'.
constexpr uint32_t kCoded = FMT_TOKEN_CODED;

// What one compile leaves behind: a copy of the record, plus the two values the call hands back
// through the request's pointers.
struct Compiled {
    FMTCompiledFormat record;
    int32_t attribute;
    int32_t color;
    bool finished;  // a failed walk ended the call
};

// Calls obtainCompiledFormat alone, without the entry defaults that follow it in a full call, so
// the record shows exactly what the walk or the cache delivered. A cacheKey of 0 compiles without
// caching, and value matters only to formats with conditions.
Compiled compile(Store &store, int32_t formatId, FMTHandle cacheKey = 0, int32_t attributeIn = 0,
                 double value = 1.0) {
    static uint16_t output[512];
    static uint16_t digits[300];
    Compiled c{};
    c.attribute = attributeIn;
    // No test format uses colour -1, so a colour item that reaches the caller is visible as a
    // change; the attribute starts from attributeIn for the same reason.
    c.color = -1;
    qv::FormatState s{};
    s.req = qv::NumberRequest{nullptr, store.handle(), output, 256, formatId, value, 0, 0, 0,
                              &c.attribute, &c.color, cacheKey, digits, 256, 0};
    // Each call gets a fresh item budget. The state holds only a pointer to it, so the variable
    // has to outlive the obtainCompiledFormat call.
    int32_t itemsLeft = qv::kMaxItemWalk;
    s.itemsLeft = &itemsLeft;
    int32_t result = 0;
    c.finished = qv::obtainCompiledFormat(s, &result);
    // The record is copied out because the state ends with this function. Its self field still
    // holds the address of the cached block, which the cache tests compare.
    c.record = s.format;
    return c;
}

// Takes only the first tokenCount entries, so whatever lies behind the end of the list never
// enters a comparison.
std::vector<uint32_t> tokens(const FMTCompiledFormat &f) {
    return std::vector<uint32_t>(f.tokens, f.tokens + f.tokenCount);
}

// The format is "0.00": the point is token 1, with one digit placeholder before it and two after
// it.
TEST(Compile, FixedFormatCounts) {
    Store store;
    Compiled c = compile(store, store.format({T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DECIMAL_POINT),
                                              T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DIGIT_ZERO)}));
    EXPECT_EQ(c.record.tokenCount, 4);
    EXPECT_EQ(c.record.pointIndex, 1);
    EXPECT_EQ(c.record.intPlaceholders, 1);
    EXPECT_EQ(c.record.fracPlaceholders, 2);
    EXPECT_EQ(c.record.flags, uint32_t(FMT_FLAG_DIGITS));
    EXPECT_EQ(tokens(c.record), (std::vector<uint32_t>{kCoded | FMT_TOKEN_DIGIT_ZERO,
                                                       kCoded | FMT_TOKEN_DECIMAL_POINT,
                                                       kCoded | FMT_TOKEN_DIGIT_ZERO,
                                                       kCoded | FMT_TOKEN_DIGIT_ZERO}));
}

TEST(Compile, NoPointLeavesTheMarker) {
    Store store;
    Compiled c = compile(store, store.format({T(FMT_TOKEN_DIGIT_OPTIONAL),
                                              T(FMT_TOKEN_DIGIT_ZERO)}));
    // The entry turns the marker into the token count (2) before any later step reads it.
    EXPECT_EQ(c.record.pointIndex, FMT_NO_POINT);
    // Optional and zero digits both count as integer placeholders, and with no point in the format
    // both fall on the integer side.
    EXPECT_EQ(c.record.intPlaceholders, 2);
}

TEST(Compile, ScientificCounts) {
    Store store;
    // The format is "0.0E00". Digits after the exponent token go to expPlaceholders, so the
    // fraction count stays at 1 although three digits follow the point.
    Compiled c = compile(store, store.format({T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DECIMAL_POINT),
                                              T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_EXPONENT),
                                              T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DIGIT_ZERO)}));
    EXPECT_EQ(c.record.expPlaceholders, 2);
    EXPECT_EQ(c.record.fracPlaceholders, 1);
    EXPECT_EQ(c.record.intPlaceholders, 1);
    EXPECT_EQ(c.record.flags, uint32_t(FMT_FLAG_SCIENTIFIC | FMT_FLAG_DIGITS));
}

// One token code and the complete flag word expected from a format that holds nothing else.
struct FlagCase {
    int32_t code;
    uint32_t flags;
};

class CompileFlags : public ::testing::TestWithParam<FlagCase> {};

// With a single token in the format, the flag word is that token's contribution alone. The
// comparison is for equality, so a surplus flag fails as surely as a missing one.
TEST_P(CompileFlags, TokenSetsItsFlags) {
    Store store;
    Compiled c = compile(store, store.format({T(GetParam().code)}));
    EXPECT_EQ(c.record.flags, GetParam().flags) << "code " << GetParam().code;
}

// Codes that no token has: one between two clock tokens, one past the last token.
constexpr int32_t kUnusedTimeCode = FMT_TOKEN_SECOND_2 + 1;
constexpr int32_t kBeyondTheTokens = 400;
// Calendar tokens set both bits, while clock tokens such as hours and seconds set only
// FMT_FLAG_DATE_TIME.
constexpr uint32_t kCalendar = FMT_FLAG_CALENDAR | FMT_FLAG_DATE_TIME;

INSTANTIATE_TEST_SUITE_P(
    Codes, CompileFlags,
    ::testing::Values(FlagCase{FMT_TOKEN_PERCENT, FMT_FLAG_PERCENT},
                      FlagCase{FMT_TOKEN_GENERAL, FMT_FLAG_GENERAL | FMT_FLAG_DIGITS},
                      FlagCase{FMT_TOKEN_FRACTION_1, FMT_FLAG_FRACTION},
                      FlagCase{FMT_TOKEN_FRACTION_HUNDREDTHS, FMT_FLAG_FRACTION},
                      FlagCase{FMT_TOKEN_WEEKDAY_NAME2, kCalendar},
                      FlagCase{FMT_TOKEN_YEAR_2, kCalendar},
                      FlagCase{FMT_TOKEN_HOUR_2, FMT_FLAG_DATE_TIME},
                      FlagCase{FMT_TOKEN_SECOND_2, FMT_FLAG_DATE_TIME},
                      FlagCase{kUnusedTimeCode, 0x0},
                      FlagCase{FMT_TOKEN_AMPM, FMT_FLAG_DATE_TIME},
                      FlagCase{FMT_TOKEN_TIME_SEP, FMT_FLAG_DATE_TIME},
                      FlagCase{FMT_TOKEN_24_HOUR, FMT_FLAG_24_HOUR},
                      FlagCase{FMT_TOKEN_WEEKDAY_NAME, kCalendar},
                      FlagCase{FMT_TOKEN_SHORT_DATE, kCalendar},
                      FlagCase{FMT_TOKEN_MONTH_INITIAL, kCalendar},
                      FlagCase{FMT_TOKEN_ELAPSED, FMT_FLAG_DATE_TIME | FMT_FLAG_ELAPSED},
                      FlagCase{FMT_TOKEN_NUMBER_TEXT, 0x0}, FlagCase{kBeyondTheTokens, 0x0}));

TEST(Compile, LastFractionTokenWins) {
    Store store;
    // The two codes differ, so the result shows that the second token replaced the first instead
    // of being ignored.
    Compiled c = compile(store, store.format({T(FMT_TOKEN_FRACTION_HALVES),
                                              T(FMT_TOKEN_FRACTION_SIXTEENTHS)}));
    EXPECT_EQ(c.record.fractionCode, FMT_TOKEN_FRACTION_SIXTEENTHS);
}

TEST(Compile, LoneSlashIsGeneralBeforeADateToken) {
    Store store;
    Compiled c = compile(store, store.format({T(FMT_TOKEN_DIGIT_ZERO), L("/"),
                                              T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DIGIT_ZERO)}));
    // The whole flag word is FMT_FLAG_GENERAL: the digit flag that the leading "0" sets in other
    // formats is not in it.
    EXPECT_EQ(c.record.flags, uint32_t(FMT_FLAG_GENERAL));
    EXPECT_EQ(c.record.tokenCount, 2);  // the walk stopped at the "/"

    // With a date token already seen, the same lone "/" is a date separator: it is stored as a
    // plain unit, the walk goes on to the month, and no general flag appears.
    Compiled dated = compile(store, store.format({T(FMT_TOKEN_DAY), L("/"), T(FMT_TOKEN_MONTH)}));
    EXPECT_EQ(dated.record.tokenCount, 3);
    EXPECT_EQ(dated.record.tokens[1], uint32_t('/'));
    EXPECT_EQ(dated.record.flags, kCalendar);

    // A longer run that ends in "/" stays literal.
    Compiled longer = compile(store, store.format({T(FMT_TOKEN_DIGIT_ZERO), L(" /"),
                                                   T(FMT_TOKEN_DIGIT_ZERO)}));
    // Each literal unit takes its own entry: "0", the space, "/" and "0" make 4.
    EXPECT_EQ(longer.record.tokenCount, 4);
    EXPECT_EQ(longer.record.flags, uint32_t(FMT_FLAG_DIGITS));
}

TEST(Compile, LongTextRunKeepsItsFirst256Units) {
    Store store;
    std::string text(300, 'x');
    // Index 255 is the last unit that still fits, so the 'y' there shows that the run was cut
    // exactly behind it. The digit token after the run finds no room.
    text[255] = 'y';
    Compiled c = compile(store, store.format({L(text), T(FMT_TOKEN_DIGIT_ZERO)}));
    EXPECT_EQ(c.record.tokenCount, 256);
    EXPECT_EQ(c.record.tokens[255], uint32_t('y'));
    // The text lock has to be given back even when only part of the run was used.
    EXPECT_EQ(QVCHOpenLocks(store.handle()), 0);
}

TEST(Compile, TokenListEndsAt256) {
    Store store;
    // The items are added one at a time to get 300 digit tokens in a row; the walk starts at the
    // id of the first.
    int32_t first = store.token(FMT_TOKEN_DIGIT_ZERO);
    for (int i = 1; i < 300; ++i) store.token(FMT_TOKEN_DIGIT_ZERO);
    store.end();
    Compiled c = compile(store, first);
    EXPECT_EQ(c.record.tokenCount, 256);
    // The placeholder count stops with the list: the 44 digits that were not stored are not
    // counted either.
    EXPECT_EQ(c.record.intPlaceholders, 256);
}

TEST(Compile, FailedReadZeroesTheFirstToken) {
    Store store;
    // Without an end item the walk fails after the third token. The count and the later tokens
    // survive; only entry 0 is overwritten.
    Compiled c = compile(store, store.format({T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DECIMAL_POINT),
                                              T(FMT_TOKEN_DIGIT_ZERO)}, /*withEnd=*/false));
    EXPECT_EQ(c.record.tokenCount, 3);
    EXPECT_EQ(c.record.tokens[0], 0u);  // a literal 0 unit
    EXPECT_EQ(c.record.tokens[1], kCoded | FMT_TOKEN_DECIMAL_POINT);

    // The first item cannot be read at all: no tokens.
    Compiled none = compile(store, 12345);
    EXPECT_EQ(none.record.tokenCount, 0);
}

TEST(Compile, FailedTextRunReadEndsTheWalk) {
    Store store;
    int32_t id = store.format({T(FMT_TOKEN_DIGIT_ZERO), L("ab"), T(FMT_TOKEN_DIGIT_ZERO)});
    int32_t record[4];
    // The items of a format have consecutive ids, so id + 1 is the "ab" run. Word 1 of its record
    // is its first text unit, which is where the read is made to fail.
    CHGetItem(store.handle(), FMT_CLASS_ITEMS, id + 1, record, nullptr);
    QVCHFailItem(store.handle(), FMT_CLASS_TEXT, record[1]);
    Compiled c = compile(store, id);
    // Only the digit before the run was stored, and the failure then zeroes that entry.
    EXPECT_EQ(c.record.tokenCount, 1);
    EXPECT_EQ(c.record.tokens[0], 0u);
    EXPECT_EQ(QVCHOpenLocks(store.handle()), 0);
}

TEST(Compile, OtherItemsArePassedOver) {
    Store store;
    // Five items come before the end, but only the two digits become tokens, and neither kind of
    // count includes the others.
    Compiled c = compile(store, store.format({I(FMT_ITEM_VALUE, 1, 2, 3), T(FMT_TOKEN_DIGIT_ZERO),
                                              I(FMT_ITEM_MARKER, FMT_MARKER_INLINE_TARGET, 5),
                                              I(999), T(FMT_TOKEN_DIGIT_ZERO)}));
    EXPECT_EQ(c.record.tokenCount, 2);
    EXPECT_EQ(c.record.intPlaceholders, 2);
}

TEST(Compile, BuiltInGeneral) {
    Store store;
    // Format id -1 needs no stored items, which the call count of 0 at the end confirms. The
    // incoming attribute 55 ends up in the record.
    Compiled c = compile(store, -1, 0, 55);
    EXPECT_EQ(c.record.tokenCount, 1);
    // The record holds a digit token yet has no FMT_FLAG_DIGITS, unlike a stored format with the
    // same token.
    EXPECT_EQ(c.record.flags, uint32_t(FMT_FLAG_GENERAL));
    EXPECT_EQ(c.record.pointIndex, FMT_NO_POINT);
    EXPECT_EQ(c.record.tokens[0], kCoded | FMT_TOKEN_DIGIT_ZERO);
    EXPECT_EQ(c.record.attribute, 55);
    EXPECT_EQ(c.record.self, 0u);
    EXPECT_EQ(QVCHCallCount(store.handle()), 0);
}

TEST(Cache, CompilesOnceAndReusesTheRecord) {
    Store store;
    int32_t id = store.format({T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DECIMAL_POINT),
                               T(FMT_TOKEN_DIGIT_ZERO)});
    const FMTHandle key = 0xC0FFEE;
    Compiled first = compile(store, id, key);
    EXPECT_NE(first.record.self, 0u);
    EXPECT_EQ(UTCacheRetrieve(id, key), reinterpret_cast<void *>(first.record.self));
    // Taken after the first compile, so an equal count later means that the second one made no
    // store call.
    int32_t calls = QVCHCallCount(store.handle());
    Compiled second = compile(store, id, key);
    EXPECT_EQ(QVCHCallCount(store.handle()), calls);  // no item was read again
    EXPECT_EQ(tokens(second.record), tokens(first.record));
    EXPECT_EQ(second.record.self, first.record.self);

    // Without a key nothing is cached, and the record does not point to itself.
    Compiled local = compile(store, id);
    EXPECT_EQ(local.record.self, 0u);
}

// A format that shows values below 0 by "00", found through the tag table under `tagKey`, and
// the others by "0".  Returns the id of its first item and the target's in *target.
int32_t belowZeroFormat(Store &store, int32_t tagKey, int32_t *target) {
    *target = store.format({T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DIGIT_ZERO)});
    store.tag(*target, FMT_TAG_NUMBER_FORMAT, tagKey);
    // The condition item names its target by tagKey, not by item id. Its operand 0.0 and the "0"
    // section are added right after it, so a value that is not below 0 walks on into that section.
    const int32_t id = store.item(FMT_ITEM_CONDITION, FMT_COND_LESS, 0, tagKey);
    store.doubleValue(0.0);
    store.format({T(FMT_TOKEN_DIGIT_ZERO)});
    return id;
}

TEST(Cache, RecordsKeepTheConditionsTheyPassedOver) {
    Store store;
    const FMTHandle key = 0xC0FFEF;
    int32_t target;
    const int32_t id = belowZeroFormat(store, 5, &target);
    // Caches the target section first, so that the value -1.0 further down can be served without
    // reading items.
    compile(store, target, key);

    Compiled c = compile(store, id, key, 0, 1.0);
    EXPECT_FALSE(c.finished);
    EXPECT_EQ(c.record.tokenCount, 1);
    const auto *block = static_cast<const qv::CachedFormat *>(UTCacheRetrieve(id, key));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(c.record.self, reinterpret_cast<uintptr_t>(block));
    // Checked with ASSERT because the lines below index conditions[0].
    ASSERT_EQ(block->conditionCount, 1);
    EXPECT_EQ(block->conditions[0].op, FMT_COND_LESS);
    // The cached condition holds the item id that the tag lookup found, not the tag key 5.
    EXPECT_EQ(block->conditions[0].target, target);
    EXPECT_EQ(block->facts.shape.route, qv::ProgramRoute::kFixed);

    // Both sections come from the cache now: the value still meets the condition, and no item
    // is read.
    const int32_t calls = QVCHCallCount(store.handle());
    // -1.0 is below 0 and gets the two tokens of "00"; 2.0 passes the condition and gets the
    // single "0".
    EXPECT_EQ(compile(store, id, key, 0, -1.0).record.tokenCount, 2);
    EXPECT_EQ(compile(store, id, key, 0, 2.0).record.tokenCount, 1);
    EXPECT_EQ(QVCHCallCount(store.handle()), calls);
}

// A first value that meets a condition still leaves the format cached: the section of the
// values that pass every condition is compiled beside the redirection, and no later call of
// either kind reads an item.
TEST(Cache, AFirstValueThatMeetsAConditionStillCachesTheFormat) {
    Store store;
    const FMTHandle key = 0xC0FFF0;
    int32_t target;
    const int32_t id = belowZeroFormat(store, 6, &target);

    // The caller receives the target's "00", while the block cached under the format's own id
    // holds the one-token section for values that pass.
    EXPECT_EQ(compile(store, id, key, 0, -1.0).record.tokenCount, 2);
    const auto *block = static_cast<const qv::CachedFormat *>(UTCacheRetrieve(id, key));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->record.tokenCount, 1);
    ASSERT_EQ(block->conditionCount, 1);
    EXPECT_EQ(block->conditions[0].target, target);

    const int32_t calls = QVCHCallCount(store.handle());
    EXPECT_EQ(compile(store, id, key, 0, -2.0).record.tokenCount, 2);
    EXPECT_EQ(compile(store, id, key, 0, 2.0).record.tokenCount, 1);
    EXPECT_EQ(QVCHCallCount(store.handle()), calls);
}

TEST(Cache, CachedAttributeAndColourStillGoBack) {
    Store store;
    int32_t id = store.format({I(FMT_ITEM_ATTRIBUTE, 0, 8), I(FMT_ITEM_COLOR, 4),
                               T(FMT_TOKEN_DIGIT_ZERO)});
    const FMTHandle key = 0xC0FFF0;
    compile(store, id, key);
    // This call starts again from attribute 0 and colour -1, so the 8 and the 4 must have been
    // handed back by this call, not left over from the first.
    Compiled again = compile(store, id, key);
    EXPECT_EQ(again.attribute, 8);
    EXPECT_EQ(again.color, 4);
}

}  // namespace
