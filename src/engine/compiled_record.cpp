// Compiled number formats: the built-in General record, the cache, and the walk that turns a
// stored format's items into a token program.
#include <cstring>

#include "core/token_table.h"
#include "engine_steps.h"
#include "format_cache.h"
#include "host/host_services.h"

namespace qv {

namespace {

void initRecord(FMTCompiledFormat &f, int32_t attribute) {
    std::memset(&f, 0, kRecordHeaderBytes);
    f.pointIndex = FMT_NO_POINT;
    f.attribute = attribute;
    f.tokens[0] = 0;
}

// What a format token does to the record: the flags of its entry in the token table, and for
// placeholders, the point, the exponent and fractions their counts, position or code.  A stored
// code may be any word; one that no token has changes nothing.
void noteToken(FMTCompiledFormat &f, int32_t code, int32_t u, bool &exponentSeen) {
    const tokens::TokenTraits t = tokens::tokenTraits(uint32_t(code));
    f.flags |= t.flags;
    if (t.kind == tokens::TokenKind::kDigit) {
        if (exponentSeen) ++f.expPlaceholders;
        else if (f.pointIndex < u) ++f.fracPlaceholders;
        else ++f.intPlaceholders;
    } else if (t.kind == tokens::TokenKind::kFraction) {
        f.fractionCode = code;
    } else if (code == FMT_TOKEN_DECIMAL_POINT) {
        f.pointIndex = u;
    } else if (code == FMT_TOKEN_EXPONENT) {
        exponentSeen = true;
    }
}

// How the compile walk ended: at an end item (or a full token list, or the General marker), by
// a condition that holds (the walk's Redirect then names its section), or on a failed read (the
// walk bound included).
enum class WalkEnd { Finished, Redirected, Failed };

// What a compile walk does at a condition that holds for the call's value: stop and send the
// value to the condition's target, or pass over it as over one that does not hold (the walk
// then compiles the section of the values that no condition takes).
enum class HeldCondition { kRedirects, kPassedOver };

// Where a condition that holds sends the value.
struct Redirect {
    int32_t target;
    double value;
};

// Appends the units of a text run.  Returns false when the run could not be read.
bool appendTextRun(FormatState &s, FMTCompiledFormat &f, const int32_t item[4], int32_t &u,
                   bool &walkDone) {
    int32_t count = item[2];
    if (count < 0) count = 0;
    int32_t room = FMT_MAX_TOKENS - u;
    int32_t take = count < room ? count : room;
    if (take > 0) {
        void *units = nullptr;
        if (CHLockItemRange(s.req.chunkHandle, FMT_CLASS_TEXT, item[1], take, &units) != 0 ||
            !units)
            return false;
        const uint16_t *text = static_cast<const uint16_t *>(units);
        for (int32_t k = 0; k < take; ++k) f.tokens[u++] = text[k];
        CHUnlockItemRange(s.req.chunkHandle, FMT_CLASS_TEXT, item[1], take);
    }
    // A lone "/" outside a date or time is the General marker of stored formats.
    if (count == 1 && u > 0 && f.tokens[u - 1] == '/' && !(f.flags & FMT_FLAG_DATE_TIME)) {
        f.flags = FMT_FLAG_GENERAL;
        walkDone = true;
    }
    if (u >= FMT_MAX_TOKENS) walkDone = true;
    return true;
}

// Walks the items of the format from s.req.formatId on, compiling into f.  The conditions it
// passes over are noted in `passed` when there is one.
WalkEnd compileItems(FormatState &s, FMTCompiledFormat &f, PassedConditions *passed,
                     HeldCondition held, Redirect &redirect) {
    f.flags = 0;
    f.tokens[0] = 0;
    int32_t u = 0;
    bool exponentSeen = false;
    bool ended = false;   // the walk reached its end without a failed read
    bool failed = false;  // a text run could not be read
    const int32_t budget = *s.itemsLeft;
    ItemWalk walk(s.req.chunkHandle, s.req.formatId, *s.itemsLeft);
    int32_t item[kItemWords];
    while (!ended && !failed && walk.next(item)) {
        const int32_t id = walk.nextId();  // the item after this one
        switch (item[0]) {
            case FMT_ITEM_TEXT_RUN:
                failed = !appendTextRun(s, f, item, u, ended);
                break;
            case FMT_ITEM_TOKEN:
                noteToken(f, item[1], u, exponentSeen);
                f.tokens[u++] = FMT_TOKEN_CODED | uint32_t(item[1]);
                if (u >= FMT_MAX_TOKENS) ended = true;
                break;
            case FMT_ITEM_COLOR:
                f.color = item[1];
                f.flags |= FMT_FLAG_COLOR;
                break;
            case FMT_ITEM_ATTRIBUTE:
                f.attribute = (item[1] & 1) ? 0 : item[2];
                f.flags |= FMT_FLAG_ATTRIBUTE;
                break;
            case FMT_ITEM_CONDITION: {
                const Condition c = readCondition(s, item, id);
                const bool holds = conditionHolds(c.op, s.req.value, c.bound);
                if (holds && held == HeldCondition::kRedirects) {
                    redirect.target = findConditionTarget(s, c, id, *s.itemsLeft);
                    const bool sign = passesSigned(c.op, c.passSigned, spreadsheetDisplay(s));
                    redirect.value = passedValue(sign, s.req.value);
                    return WalkEnd::Redirected;
                }
                if (passed) notePassedCondition(s, c, id, budget - *s.itemsLeft, *passed);
                break;
            }
            case FMT_ITEM_END:
                ended = true;
                break;
            default:
                break;  // value items, markers and others are passed over
        }
    }
    if (!ended) f.tokens[0] = 0;  // a failed read, or the walk bound
    f.tokenCount = u;
    return ended ? WalkEnd::Finished : WalkEnd::Failed;
}

FormatFacts learnFacts(const FMTCompiledFormat &f) {
    return FormatFacts{recognizeProgram(f), readsDigitText(f)};
}

// Hands the record's attribute and colour to the caller when the format has them.
void returnAttributes(const FormatState &s) {
    const FMTCompiledFormat &f = s.format;
    if (f.flags & FMT_FLAG_ATTRIBUTE) *s.req.attribute = f.attribute;
    if ((f.flags & FMT_FLAG_COLOR) && s.req.colorOut) *s.req.colorOut = f.color;
}

// What compiling the stored format decided.
enum class Compiled { kReady, kReentered, kFinished };

// The walk of a format's first value stopped at a condition that held, before it compiled the
// section of the values that no condition takes.  That section is compiled now by a second walk
// that passes over every condition, noting each, exactly as the walk of such a value would, and
// kept: so a format is cached on its first call whatever its first value is, and a column of
// values that all meet a condition (negative amounts, say) does not walk the store on every
// call.  The second walk reads from a budget of its own, the call's budget as this section
// found it, so the call spends its items as the redirecting walk spent them.
void keepSectionOfPassingValues(FormatState &s, int32_t budgetAtEntry) {
    int32_t *const callItems = s.itemsLeft;
    int32_t ownItems = budgetAtEntry;
    s.itemsLeft = &ownItems;
    FMTCompiledFormat &f = s.format;
    initRecord(f, *s.req.attribute);
    PassedConditions passed;
    passed.count = 0;
    passed.keepable = true;
    Redirect unused;
    const WalkEnd end = compileItems(s, f, &passed, HeldCondition::kPassedOver, unused);
    if (end == WalkEnd::Finished && passed.keepable) {
        s.facts = learnFacts(f);
        keepCompiledFormat(s, passed, budgetAtEntry - ownItems);
    }
    s.itemsLeft = callItems;
}

// Compiles the stored format into s.format; with `keep`, a walk that finished goes into the
// cache with the conditions it passed over.
Compiled compileFormat(FormatState &s, bool keep, int32_t *result) {
    FMTCompiledFormat &f = s.format;
    initRecord(f, *s.req.attribute);
    const int32_t budget = *s.itemsLeft;
    PassedConditions passed;
    passed.count = 0;
    passed.keepable = keep;
    Redirect redirect;
    const WalkEnd end =
        compileItems(s, f, keep ? &passed : nullptr, HeldCondition::kRedirects, redirect);
    if (end == WalkEnd::Redirected) {
        if (keep) keepSectionOfPassingValues(s, budget);
        enterSection(s, redirect.target, redirect.value);
        return Compiled::kReentered;
    }
    s.facts = learnFacts(f);
    // A failed walk is not kept: the store may read well next time, and a broken record would
    // stay for the life of the cache.
    if (passed.keepable && end == WalkEnd::Finished)
        keepCompiledFormat(s, passed, budget - *s.itemsLeft);
    returnAttributes(s);
    // A failed walk that compiled tokens has a 0 unit for its first token word, so the visible
    // text is empty: the call returns that empty text, and its count says so.  (A walk that
    // compiled nothing shows the value in the General format, as a format without tokens does.)
    if (end == WalkEnd::Failed && f.tokenCount > 0) {
        s.req.output[0] = 0;
        *result = 0;
        return Compiled::kFinished;
    }
    return Compiled::kReady;
}

}  // namespace

bool obtainCompiledFormat(FormatState &s, int32_t *result) {
    // Each turn of the loop enters one section; a condition that holds starts the next turn.
    for (;;) {
        if (s.req.formatId == -1) {
            // No stored format: the built-in General record.  Nothing goes back to the caller.
            FMTCompiledFormat &f = s.format;
            initRecord(f, *s.req.attribute);
            f.tokenCount = 1;
            f.flags = FMT_FLAG_GENERAL;
            f.tokens[0] = FMT_TOKEN_CODED | FMT_TOKEN_DIGIT_ZERO;
            s.facts.shape.route = ProgramRoute::kWalk;
            s.facts.readsDigits = true;
            return false;
        }
        bool keep = false;
        if (s.req.cacheKey != 0) {
            const CachedFormat *cached = static_cast<const CachedFormat *>(
                UTCacheRetrieve(s.req.formatId, s.req.cacheKey));
            keep = !cached;
            if (cached) {
                const CacheHit hit = useCachedFormat(s, *cached);
                if (hit == CacheHit::kReentered) continue;
                if (hit == CacheHit::kUsed) {
                    returnAttributes(s);
                    return false;
                }
            }
        }
        switch (compileFormat(s, keep, result)) {
            case Compiled::kReentered: continue;
            case Compiled::kFinished: return true;
            case Compiled::kReady: return false;
        }
    }
}

}  // namespace qv
