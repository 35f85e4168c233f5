// Many threads format at once, each with its own context, over one chunk store, one option
// handle and one shared cache key.  Every thread must see exactly the text that a lone call
// gives; under ThreadSanitizer the run also shows that the library keeps no state of its own
// that the calls share.  FMTFormatNumber35 is left out: it writes locDecimal and locSign, which
// hosts serialise by design.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "test_support.h"

namespace {

using qvtest::I;
using qvtest::L;
using qvtest::T;

constexpr int kThreads = 6;
constexpr int kRounds = 40;
constexpr FMTHandle kSharedCacheKey = 0x7EAD;

struct Case {
    int32_t formatId;
    double value;
};

// The text of one call, through `context` and with `cacheKey`.
std::vector<uint16_t> formatWith(FMTContext *context, const Case &c, FMTHandle cacheKey) {
    std::vector<uint16_t> out(256 + 64, 0);
    int32_t attribute = 0;
    int32_t color = 0;
    int32_t n = FMTFormatNumber(context, 0, out.data(), 256, c.formatId, c.value, 2415020, 1, 0,
                                &attribute, &color, cacheKey, nullptr, 0, 0);
    out.resize(size_t(n < 0 ? 0 : n));
    return out;
}

// Label, date text, counter and decoded value: the other exports a thread may call.
std::vector<uint16_t> otherExports(FMTContext *context, FMTHandle store, int32_t textItem,
                                   int32_t textFormatKey, int round) {
    std::vector<uint16_t> all;
    uint16_t date[FMT_DATETIME_OUTPUT_UNITS] = {};
    FMTFormatDateTime(context, date, 38000.5 + round, FMT_DISPLAY_DATE_TIME,
                      FMT_DT_MONTH_NUMBER | FMT_DT_DAY | FMT_DT_YEAR_4 | FMT_DT_TIME_HMS,
                      1 << FMT_ORDER_MONTH_SHIFT | 2 << FMT_ORDER_DAY_SHIFT |
                          3 << FMT_ORDER_YEAR_SHIFT | 4 << FMT_ORDER_TIME_SHIFT,
                      2415020, 0, 1.0, 0);
    all.insert(all.end(), date, date + FMT_DATETIME_OUTPUT_UNITS);

    FMTCounterFormat counter{};
    counter.styleFlags = FMT_COUNTER_ROMAN;
    uint16_t label[FMT_COUNTER_OUTPUT_UNITS] = {};
    int n = FMTGenerateCounterNumber(&counter, label, 1994 + round);
    all.insert(all.end(), label, label + n);

    uint16_t text[64] = {};
    n = FMTFormatText(context, 0, text, 0, textFormatKey, textItem, FMT_TEXT_APPLY_FORMAT);
    all.insert(all.end(), text, text + (n > 0 ? n : 0));

    double value = 0;
    int32_t word = 7 << 6 | 0x10 | 1;  // 0.7 as a compact scaled integer
    FMTDataValFromUnion(reinterpret_cast<const uint8_t *>(&word), 320, FMT_KIND_COMPACT, &value);
    uint16_t name[32] = {};
    n = FMTGetLOString(FMT_STRING_MONTH_NAME + 1 + round % 12, name, 30);
    all.insert(all.end(), name, name + n);
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    all.push_back(uint16_t(bits));
    (void)store;
    return all;
}

TEST(Threads, SeparateContextsShareOneCache) {
    qvtest::Formatter shared;  // the store and option handle every thread reads
    qvtest::Store &store = shared.store;
    std::vector<Case> cases;
    const double values[] = {0, 1234567.891, -42.5, 0.000123, 38000.75, 1e300, 2.0 / 3};
    const int32_t formats[] = {
        -1,
        store.format({T(FMT_TOKEN_GENERAL)}),
        store.format({T(FMT_TOKEN_DIGIT_OPTIONAL), T(FMT_TOKEN_THOUSANDS),
                      T(FMT_TOKEN_DIGIT_OPTIONAL), T(FMT_TOKEN_DIGIT_OPTIONAL),
                      T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DECIMAL_POINT), T(FMT_TOKEN_DIGIT_ZERO),
                      T(FMT_TOKEN_DIGIT_ZERO)}),
        store.format({T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DECIMAL_POINT), T(FMT_TOKEN_DIGIT_ZERO),
                      T(FMT_TOKEN_EXPONENT), T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DIGIT_ZERO)}),
        store.format({T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_PERCENT)}),
        store.format({T(FMT_TOKEN_YEAR_4), T(FMT_TOKEN_DATE_SEP), T(FMT_TOKEN_MONTH_2),
                      T(FMT_TOKEN_DATE_SEP), T(FMT_TOKEN_DAY_2), L(" "), T(FMT_TOKEN_HOUR_2),
                      T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2)}),
        store.format({T(FMT_TOKEN_FRACTION_2)}),
        store.format({I(FMT_ITEM_CONDITION, FMT_COND_LESS, 0, 1), I(FMT_ITEM_END), L("("),
                      T(FMT_TOKEN_DIGIT_ZERO), L(")")}),
    };
    for (int32_t id : formats)
        for (double v : values) cases.push_back(Case{id, v});
    int32_t textItem = store.text("cell");
    int32_t textFormat = store.format({L("<"), T(FMT_TOKEN_NUMBER_TEXT), L(">")});
    store.tag(textFormat, FMT_TAG_NUMBER_FORMAT, 99);

    // What lone calls give, compiled afresh each time.
    std::vector<std::vector<uint16_t>> expected;
    for (const Case &c : cases) expected.push_back(formatWith(shared.context(), c, 0));
    std::vector<std::vector<uint16_t>> expectedOther;
    for (int round = 0; round < kRounds; ++round)
        expectedOther.push_back(
            otherExports(shared.context(), store.handle(), textItem, 99, round));

    QVUTCacheClear();  // the threads race to compile and add the same records
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            FMTContext *own = QVContextCreate(store.handle(), shared.options());
            for (int round = 0; round < kRounds; ++round) {
                for (size_t k = 0; k < cases.size(); ++k) {
                    size_t at = (k + size_t(t) * 7) % cases.size();  // threads start apart
                    if (formatWith(own, cases[at], kSharedCacheKey) != expected[at]) ++mismatches;
                }
                if (otherExports(own, store.handle(), textItem, 99, round) !=
                    expectedOther[size_t(round)])
                    ++mismatches;
            }
            QVContextDestroy(own);
        });
    }
    for (std::thread &th : threads) th.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(QVCHOpenLocks(store.handle()), 0);
    QVUTCacheClear();
}

}  // namespace
