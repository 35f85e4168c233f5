// The block the cache keeps for a compiled format: the record itself, what the engine learned
// from it, and the conditions that its compile walk met and passed over.  A cache hit evaluates
// those conditions on the call's value before it uses the record, so every value is still shown
// by the section that its own conditions choose, whatever values came before it.
#ifndef QV_FMT_ENGINE_FORMAT_CACHE_H
#define QV_FMT_ENGINE_FORMAT_CACHE_H

#include <stddef.h>
#include <stdint.h>

#include "core/condition.h"
#include "format_state.h"

namespace qv {

// Every field of a record but the token list, which is filled as far as tokenCount says.
constexpr size_t kRecordHeaderBytes = offsetof(FMTCompiledFormat, tokens);

// A condition as the block keeps it: what decides it, and where it sends the value.
struct CachedCondition {
    double bound;
    int32_t op;         // FMT_COND_NEVER when the bound could not be read
    int32_t target;     // the target's first item as the walk finds it; -1 when there is none
    int32_t itemsRead;  // items the walk reads up to this condition, its target search included
    bool passSigned;
};

// Walks that pass over more conditions than this are not kept; real formats have two or three.
constexpr int32_t kMaxCachedConditions = 32;

// The conditions a compile walk has passed over so far, in walk order.
struct PassedConditions {
    int32_t count;
    bool keepable;  // false once one could not be kept: one too many, or an unfinished search
    CachedCondition list[kMaxCachedConditions];
};

// The record comes first, so that the block's address is the record's; only as many conditions
// are allocated as the walk passed over.
struct CachedFormat {
    FMTCompiledFormat record;
    FormatFacts facts;
    int32_t itemsRead;  // items the walk read (its passed conditions' target searches apart)
    int32_t conditionCount;
    CachedCondition conditions[kMaxCachedConditions];
};

// Notes a condition the walk passed over; `nextId` is the item after it and `walked` the items
// the walk has read so far.  Its target is found now, from the items the call has left but
// without spending them, as the walk would find it if the condition held.
void notePassedCondition(const FormatState &s, const Condition &c, int32_t nextId,
                         int32_t walked, PassedConditions &passed);

// Keeps s.format, s.facts and the passed conditions in a new block under the call's keys, and
// marks s.format as the block's record; `itemsRead` is what the walk read.
void keepCompiledFormat(FormatState &s, const PassedConditions &passed, int32_t itemsRead);

// What a cache hit decided.
enum class CacheHit {
    kUsed,       // the record and its facts are in s
    kReentered,  // a condition held: s.req now asks for its target section with the passed value
    kWalk,       // the call has fewer items left than the walk would read: walk as it would
};
CacheHit useCachedFormat(FormatState &s, const CachedFormat &cached);

// Re-enters the engine with a condition's target and value, one section deeper; past the depth
// bound the value is shown in the General format.
inline void enterSection(FormatState &s, int32_t target, double value) {
    s.req.formatId = s.depth < kMaxConditionDepth ? target : -1;
    s.req.value = value;
    ++s.depth;
}

// Copies the header and the first tokenCount token words of a record.
void copyRecord(FMTCompiledFormat &to, const FMTCompiledFormat &from);

}  // namespace qv

#endif
