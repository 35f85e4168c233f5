// Cached formats with conditions: a record kept with the conditions its walk passed over must
// show every value exactly as the walk over the stored items does.  Random stores of chained
// sections (inline and tagged targets, every operator, bounds that cannot be read, rings of
// sections) are formatted with and without a cache key, value by value, and the two results
// compared whole: text, count, colour and attribute.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using qvtest::Call;
using qvtest::Formatter;
using qvtest::Result;
using qvtest::Store;

constexpr int32_t kMarkerKeyBase = 500;  // inline target of section k: marker key 500 + k
constexpr int32_t kTagKeyBase = 1000;    // tagged target of section k: key 1000 + k
constexpr int32_t kPassedOverItem = 99;  // an item type that means nothing to a walk

// A small deterministic generator, so that a failure names the case that shows it.
class Random {
public:
    explicit Random(uint32_t seed) : engine_(seed) {}
    int32_t below(int32_t n) { return int32_t(engine_() % uint32_t(n)); }
    bool chance(int32_t percent) { return below(100) < percent; }
    double uniform(double lo, double hi) {
        return lo + (hi - lo) * (double(engine_()) / double(std::mt19937::max()));
    }

private:
    std::mt19937 engine_;
};

const double kBounds[] = {-2.5, -1.0, 0.0, 1.0, 2.5, 100.0};

// The bounds themselves and values around them, zeros of both signs, values that show as
// invalid, and amounts of every size.
double randomValue(Random &r) {
    switch (r.below(8)) {
        case 0: return kBounds[r.below(6)];
        case 1: return -kBounds[r.below(6)];
        case 2: return r.chance(50) ? 0.0 : -0.0;
        case 3: {
            const double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), 1e300, -1e-300};
            return odd[r.below(5)];
        }
        case 4: return std::nextafter(kBounds[r.below(6)], r.chance(50) ? 1e9 : -1e9);
        case 5: return std::round(r.uniform(-200.0, 200.0));
        default: return r.uniform(-1e6, 1e6) / std::pow(10.0, r.below(6));
    }
}

// One piece of a section's number program.
void addContent(Store &st, Random &r, int32_t section) {
    switch (r.below(12)) {
        case 0: st.token(FMT_TOKEN_DIGIT_ZERO); break;
        case 1: st.token(FMT_TOKEN_DIGIT_OPTIONAL); break;
        case 2: st.token(FMT_TOKEN_DECIMAL_POINT); break;
        case 3: st.token(FMT_TOKEN_THOUSANDS); break;
        case 4: st.token(FMT_TOKEN_PERCENT); break;
        case 5:
            st.token(FMT_TOKEN_EXPONENT);
            st.token(FMT_TOKEN_DIGIT_ZERO);
            break;
        case 6: st.token(FMT_TOKEN_GENERAL); break;
        case 7: st.token(FMT_TOKEN_FRACTION_QUARTERS); break;
        case 8: st.text(std::string(1, char('a' + section))); break;
        case 9: st.item(FMT_ITEM_ATTRIBUTE, r.below(2), 10 + section); break;
        case 10: st.item(FMT_ITEM_COLOR, 20 + section); break;
        default: st.doubleValue(7.0); break;  // an item the walk passes over
    }
}

// A condition and (usually) its bound: any operator, unknown ones too, sending the value to a
// section before or after this one, to one that does not exist, or to no key at all.
void addCondition(Store &st, Random &r, int32_t sections) {
    const int32_t ops[] = {0,
                           FMT_COND_LESS,
                           FMT_COND_GREATER,
                           FMT_COND_EQUAL,
                           FMT_COND_LESS_EQUAL,
                           FMT_COND_GREATER_EQUAL,
                           FMT_COND_NOT_EQUAL,
                           FMT_COND_NEVER,
                           FMT_COND_ALWAYS,
                           9};
    const int32_t op = ops[r.below(10)];
    const bool inlineTarget = r.chance(50);
    const int32_t target = r.below(sections + 1) - (r.chance(10) ? 1 : 0);  // -1 .. sections
    int32_t key = (inlineTarget ? kMarkerKeyBase : kTagKeyBase) + target;
    if (!inlineTarget && target < 0) key = -1;
    st.item(FMT_ITEM_CONDITION, op | (inlineTarget ? FMT_CONDITION_INLINE_TARGET : 0),
            r.chance(50) ? FMT_CONDITION_PASS_SIGNED : 0, key);
    if (r.chance(95)) st.doubleValue(kBounds[r.below(6)]);
}

// A store of a few sections one after another, each behind its inline marker, some of them
// tagged.  Returns the ids a call may start at: each section's first item, and a few others.
std::vector<int32_t> buildStore(Store &st, Random &r) {
    const int32_t sections = 1 + r.below(4);
    std::vector<int32_t> entries;
    std::vector<int32_t> firsts;
    for (int32_t k = 0; k < sections; ++k) {
        const int32_t first = st.item(FMT_ITEM_MARKER, FMT_MARKER_INLINE_TARGET,
                                      kMarkerKeyBase + k);
        firsts.push_back(first);
        entries.push_back(first);
        const int32_t pieces = r.below(9);
        for (int32_t i = 0; i < pieces; ++i) {
            const int32_t id = st.item(kPassedOverItem);  // a place to enter at
            if (r.chance(15)) entries.push_back(id);
            if (r.chance(35)) addCondition(st, r, sections);
            else addContent(st, r, k);
        }
        // The last section sometimes runs off the end of the store: a failed walk.
        if (k + 1 < sections || r.chance(90)) st.end();
    }
    for (int32_t k = 0; k < sections; ++k)
        if (r.chance(70)) st.tag(firsts[size_t(k)], FMT_TAG_NUMBER_FORMAT, kTagKeyBase + k);
    return entries;
}

std::string describe(const Result &r) {
    std::ostringstream o;
    o << '"' << r.text << "\" count " << r.count << " colour " << r.color << " attribute "
      << r.attribute;
    return o.str();
}

TEST(CachedConditions, CachedPathMatchesTheWalkOnRandomStores) {
    constexpr int32_t kStores = 1250;
    constexpr int32_t kCallsPerStore = 80;  // 100,000 compared cases in all
    Random r(20261224u);
    int64_t compared = 0;
    int32_t mismatches = 0;
    for (int32_t store = 0; store < kStores && mismatches < 5; ++store) {
        Formatter f;
        const std::vector<int32_t> entries = buildStore(f.store, r);
        Call uncached;
        Call cached;
        cached.cacheKey = FMTHandle(0xD1FF0000u + uint32_t(store));
        for (int32_t i = 0; i < kCallsPerStore; ++i) {
            const int32_t id = entries[size_t(r.below(int32_t(entries.size())))];
            const double value = randomValue(r);
            uncached.attributeIn = cached.attributeIn = r.below(3);
            const Result want = f.format(id, value, uncached);
            const Result got = f.format(id, value, cached);
            ++compared;
            if (got.units != want.units || got.count != want.count || got.color != want.color ||
                got.attribute != want.attribute) {
                ++mismatches;
                ADD_FAILURE() << "store " << store << ", call " << i << ", format " << id
                              << ", value " << value << ": cached " << describe(got)
                              << ", walked " << describe(want);
            }
        }
    }
    EXPECT_GE(compared, 100000);
    QVUTCacheClear();
}

// A ring of sections whose walks spend the call's whole item budget: the cached path spends what
// the walk spends, so the section where the walk runs out of items ends the same way.
TEST(CachedConditions, ARingThatSpendsTheItemBudgetEndsAlike) {
    Formatter f;
    Store &st = f.store;
    constexpr int32_t kFiller = 3000;  // 22 sections of this exceed the budget of one call
    const int32_t first = st.token(FMT_TOKEN_DIGIT_ZERO);
    for (int32_t i = 0; i < kFiller; ++i) st.item(kPassedOverItem);
    // Values above 0 go round again; a value of 0 or below is shown as "0".
    st.item(FMT_ITEM_CONDITION, FMT_COND_GREATER, FMT_CONDITION_PASS_SIGNED, kTagKeyBase);
    st.doubleValue(0.0);
    st.end();
    st.tag(first, FMT_TAG_NUMBER_FORMAT, kTagKeyBase);
    Call cached;
    cached.cacheKey = 0xD1FFFFFF;
    for (double value : {-1.0, 5.0, 0.0, 5.0}) {
        const Result want = f.format(first, value);
        const Result got = f.format(first, value, cached);
        EXPECT_EQ(got.units, want.units) << value;
        EXPECT_EQ(got.count, want.count) << value;
    }
    EXPECT_EQ(f.format(first, 5.0, cached).count, 0);  // the walk ran out of items: empty text
    QVUTCacheClear();
}

}  // namespace
