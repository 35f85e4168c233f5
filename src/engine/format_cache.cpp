// The cache block of a compiled format: keeping a walk's record with its facts and the
// conditions it passed over, and using the block on a later call with the same keys.
#include "format_cache.h"

#include <cstddef>
#include <cstring>

#include "engine_steps.h"
#include "host/host_services.h"

namespace qv {

namespace {

constexpr size_t kCacheLineBytes = 64;

// Tokens are copied in blocks of this many words, each a copy of fixed size.  A record holds
// FMT_MAX_TOKENS words, a multiple of the block, so the last block stays within both records.
constexpr size_t kTokenBlockWords = 8;
static_assert(FMT_MAX_TOKENS % kTokenBlockWords == 0, "whole blocks fill a record");

}  // namespace

// Every cached call makes this copy, so it is written as copies of fixed size: a single copy of
// variable length becomes a string instruction whose start-up costs more than the few dozen
// bytes of a typical format.  The last block may take words past tokenCount along; nothing
// reads them.
void copyRecord(FMTCompiledFormat &to, const FMTCompiledFormat &from) {
    int32_t count = from.tokenCount;
    if (count < 0) count = 0;
    if (count > FMT_MAX_TOKENS) count = FMT_MAX_TOKENS;
    std::memcpy(&to, &from, kRecordHeaderBytes);
    to.tokenCount = count;
    // The first token word is read even when there are no tokens (a failed walk leaves it 0).
    const size_t words = count > 0 ? size_t(count) : 1;
    for (size_t i = 0; i < words; i += kTokenBlockWords)
        std::memcpy(&to.tokens[i], &from.tokens[i], kTokenBlockWords * sizeof(uint32_t));
}

void notePassedCondition(const FormatState &s, const Condition &c, int32_t nextId,
                         int32_t walked, PassedConditions &passed) {
    if (!passed.keepable) return;
    if (passed.count == kMaxCachedConditions) {
        passed.keepable = false;
        return;
    }
    int32_t itemsLeft = *s.itemsLeft;
    const int32_t target = findConditionTarget(s, c, nextId, itemsLeft);
    // A search that spent every item the call had might have found the target with more of
    // them: what it would find on a later call is not known.
    if (itemsLeft == 0 && target == -1) {
        passed.keepable = false;
        return;
    }
    CachedCondition &kept = passed.list[passed.count++];
    kept.bound = c.bound;
    kept.op = c.op;
    kept.target = target;
    kept.itemsRead = walked + (*s.itemsLeft - itemsLeft);
    kept.passSigned = c.passSigned;
}

void keepCompiledFormat(FormatState &s, const PassedConditions &passed, int32_t itemsRead) {
    // Every hit reads the fields after the record.  A cache line of room behind them keeps the
    // next allocation off their line: one thread writing there (its context, say) would make the
    // line travel between the cores of every thread that reads the block.
    const size_t bytes = offsetof(CachedFormat, conditions) +
                         size_t(passed.count) * sizeof(CachedCondition) + kCacheLineBytes;
    CachedFormat *kept = static_cast<CachedFormat *>(UTGlobalAllocFunction(uint32_t(bytes)));
    if (!kept) return;
    s.format.self = reinterpret_cast<uintptr_t>(kept);
    copyRecord(kept->record, s.format);
    kept->facts = s.facts;
    kept->itemsRead = itemsRead;
    kept->conditionCount = passed.count;
    for (int32_t i = 0; i < passed.count; ++i) kept->conditions[i] = passed.list[i];
    UTCacheAdd(kept, s.req.formatId, s.req.cacheKey);
}

// The walk would read the items up to the first condition that holds, search its target and
// hand the value on; or read the whole format when none holds.  The hit spends the same items
// from the call's budget, so that sections entered later have what they would have had.
CacheHit useCachedFormat(FormatState &s, const CachedFormat &cached) {
    const int32_t itemsLeft = *s.itemsLeft;
    const double value = s.req.value;
    for (int32_t i = 0; i < cached.conditionCount; ++i) {
        const CachedCondition &c = cached.conditions[i];
        if (!conditionHolds(c.op, value, c.bound)) continue;
        if (c.itemsRead > itemsLeft) return CacheHit::kWalk;
        *s.itemsLeft = itemsLeft - c.itemsRead;
        enterSection(s, c.target,
                     passedValue(passesSigned(c.op, c.passSigned, spreadsheetDisplay(s)), value));
        return CacheHit::kReentered;
    }
    if (cached.itemsRead > itemsLeft) return CacheHit::kWalk;
    *s.itemsLeft = itemsLeft - cached.itemsRead;
    copyRecord(s.format, cached.record);
    s.facts = cached.facts;
    return CacheHit::kUsed;
}

}  // namespace qv
