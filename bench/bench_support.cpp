// The value sets, the store of formats, and the per-thread contexts of the benchmark cases.
#include "bench_support.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "qv_ch.h"
#include "qv_context.h"
#include "qv_da.h"

namespace qvbench {

namespace {

// splitmix64: a small generator whose sequence is fixed by its seed on every platform.
struct Generator {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1), 53 bits.
    double unit() { return double(next() >> 11) * 0x1p-53; }
};

constexpr uint64_t kValueSeed = 1;
constexpr double kAmountRange = 1e6;
constexpr int kMaxDecimals = 6;
// 73,000 days from the first of January 1900 reach into 2099.
constexpr double kDaysPerAmount = 73000.0 / kAmountRange;

int32_t token(FMTHandle store, int32_t code) {
    return QVCHAppendItem(store, FMT_ITEM_TOKEN, code, 0, 0);
}

int32_t text(FMTHandle store, const std::string &ascii) {
    std::vector<uint16_t> units(ascii.begin(), ascii.end());
    return QVCHAppendTextRun(store, units.data(), int32_t(units.size()));
}

int32_t end(FMTHandle store) { return QVCHAppendItem(store, FMT_ITEM_END, 0, 0, 0); }

// Appends the tokens of "#,##0.00" (8 tokens) and returns the first item's id.
int32_t groupedTokens(FMTHandle store) {
    int32_t first = token(store, FMT_TOKEN_DIGIT_OPTIONAL);
    token(store, FMT_TOKEN_THOUSANDS);
    token(store, FMT_TOKEN_DIGIT_OPTIONAL);
    token(store, FMT_TOKEN_DIGIT_OPTIONAL);
    token(store, FMT_TOKEN_DIGIT_ZERO);
    token(store, FMT_TOKEN_DECIMAL_POINT);
    token(store, FMT_TOKEN_DIGIT_ZERO);
    token(store, FMT_TOKEN_DIGIT_ZERO);
    return first;
}

int32_t twoDecimalTokens(FMTHandle store) {
    int32_t first = token(store, FMT_TOKEN_DIGIT_ZERO);
    token(store, FMT_TOKEN_DECIMAL_POINT);
    token(store, FMT_TOKEN_DIGIT_ZERO);
    token(store, FMT_TOKEN_DIGIT_ZERO);
    return first;
}

// A condition that sends the values for which `op` holds against 0 to the section behind
// marker `key`, as their absolute value; returns the condition's id.
int32_t conditionAgainstZero(FMTHandle store, int32_t op, int32_t key) {
    const double zero = 0.0;
    int32_t id = QVCHAppendItem(store, FMT_ITEM_CONDITION, op | FMT_CONDITION_INLINE_TARGET, 0,
                                key);
    QVCHAppendValue(store, reinterpret_cast<const uint8_t *>(&zero), sizeof zero, 0,
                    FMT_KIND_DOUBLE_LE);
    return id;
}

void marker(FMTHandle store, int32_t key) {
    QVCHAppendItem(store, FMT_ITEM_MARKER, FMT_MARKER_INLINE_TARGET, key, 0);
}

// "#,##0.00" between two literal texts (either may be empty), and the end item; returns the
// first item's id.
int32_t groupedSection(FMTHandle store, const std::string &before, const std::string &after) {
    const int32_t front = before.empty() ? -1 : text(store, before);
    const int32_t number = groupedTokens(store);
    if (!after.empty()) text(store, after);
    end(store);
    return before.empty() ? number : front;
}

// Keys of the inline sections of the multi-section formats; each format has its own.
enum SectionKey : int32_t {
    kTwoSectionsNegative = 1,
    kAccountingNegative,
    kAccountingZero,
    kCurrencyNegative,
    kCurrencyZero,
};

// The accounting format _($* #,##0.00_);_($* (#,##0.00);_($* "-"??_);_(@_) as its items, with
// the fills compiled to nothing: " $" in front (the blank of "_(" and the "$"), a blank for
// each other "_" width.  Below 0 the second section, at 0 the third; the text section is
// FMTFormatText's and is left out.
int32_t accountingFormat(FMTHandle s) {
    int32_t first = conditionAgainstZero(s, FMT_COND_LESS, kAccountingNegative);
    conditionAgainstZero(s, FMT_COND_EQUAL, kAccountingZero);
    groupedSection(s, " $", " ");
    marker(s, kAccountingNegative);
    groupedSection(s, " $(", ")");
    marker(s, kAccountingZero);
    text(s, " $-");
    token(s, FMT_TOKEN_DIGIT_SPACE);
    token(s, FMT_TOKEN_DIGIT_SPACE);
    text(s, " ");
    end(s);
    return first;
}

// $#,##0.00;[Red]($#,##0.00);$0.00: the negative section carries the colour red.
constexpr int32_t kColorRed = 3;
int32_t currencyFormat(FMTHandle s) {
    int32_t first = conditionAgainstZero(s, FMT_COND_LESS, kCurrencyNegative);
    conditionAgainstZero(s, FMT_COND_EQUAL, kCurrencyZero);
    groupedSection(s, "$", "");
    marker(s, kCurrencyNegative);
    QVCHAppendItem(s, FMT_ITEM_COLOR, kColorRed, 0, 0);
    groupedSection(s, "($", ")");
    marker(s, kCurrencyZero);
    text(s, "$");
    twoDecimalTokens(s);
    end(s);
    return first;
}

Formats build() {
    Formats f;
    f.store = QVCHCreate();
    f.options = QVDACreate();
    FMTHandle s = f.store;

    f.grouped = groupedTokens(s);
    end(s);

    f.twoDecimals = twoDecimalTokens(s);
    end(s);

    f.scientific = twoDecimalTokens(s);
    token(s, FMT_TOKEN_EXPONENT);
    token(s, FMT_TOKEN_DIGIT_ZERO);
    token(s, FMT_TOKEN_DIGIT_ZERO);
    end(s);

    f.percent = token(s, FMT_TOKEN_DIGIT_ZERO);
    token(s, FMT_TOKEN_PERCENT);
    end(s);

    f.general = token(s, FMT_TOKEN_GENERAL);
    end(s);

    f.dateTime = token(s, FMT_TOKEN_YEAR_4);
    text(s, "-");
    token(s, FMT_TOKEN_MONTH_2);
    text(s, "-");
    token(s, FMT_TOKEN_DAY_2);
    text(s, " ");
    token(s, FMT_TOKEN_HOUR_2);
    token(s, FMT_TOKEN_TIME_SEP);
    token(s, FMT_TOKEN_MINUTE_2);
    token(s, FMT_TOKEN_24_HOUR);
    end(s);

    f.duration = token(s, FMT_TOKEN_ELAPSED);
    token(s, FMT_TOKEN_HOUR);
    token(s, FMT_TOKEN_TIME_SEP);
    token(s, FMT_TOKEN_MINUTE_2);
    token(s, FMT_TOKEN_TIME_SEP);
    token(s, FMT_TOKEN_SECOND_2);
    text(s, ".");
    token(s, FMT_TOKEN_SECOND_FRACTION_2);
    token(s, FMT_TOKEN_24_HOUR);
    end(s);

    f.fraction = token(s, FMT_TOKEN_DIGIT_OPTIONAL);
    text(s, " ");
    token(s, FMT_TOKEN_FRACTION_1);
    end(s);

    // Values below 0 go, as their absolute value, to the second section behind the marker.
    f.twoSections = conditionAgainstZero(s, FMT_COND_LESS, kTwoSectionsNegative);
    groupedSection(s, "", "");
    marker(s, kTwoSectionsNegative);
    groupedSection(s, "(", ")");

    f.accounting = accountingFormat(s);
    f.accountingFirst = groupedSection(s, " $", " ");
    f.currency = currencyFormat(s);
    f.currencyFirst = groupedSection(s, "$", "");

    // Token-count pairs: 8 and 256 tokens of the same kinds.
    f.literals8 = twoDecimalTokens(s);
    text(s, " abc");
    end(s);
    f.literals256 = twoDecimalTokens(s);
    text(s, std::string(FMT_MAX_TOKENS - 4, 'x'));
    end(s);
    f.placeholders8 = groupedTokens(s);
    end(s);
    f.placeholders256 = token(s, FMT_TOKEN_DIGIT_OPTIONAL);
    token(s, FMT_TOKEN_THOUSANDS);
    for (int i = 0; i < FMT_MAX_TOKENS - 6; ++i) token(s, FMT_TOKEN_DIGIT_OPTIONAL);
    twoDecimalTokens(s);
    end(s);

    // Display items of FMTFormatNumber35: word 1 type << 16 | decimals (or field order).
    f.fixedDisplay =
        QVCHAppendItem(s, 0, (FMT_DISPLAY_FIXED << 16) | 2, FMT_DISPLAY_GROUPING, 0);
    f.currencyDisplay = QVCHAppendItem(s, 0, (FMT_DISPLAY_CURRENCY << 16) | 2,
                                       FMT_DISPLAY_PARENS | FMT_DISPLAY_GROUPING, 0);
    const int32_t monthDayYear = (1 << FMT_ORDER_MONTH_SHIFT) | (2 << FMT_ORDER_DAY_SHIFT) |
                                 (3 << FMT_ORDER_YEAR_SHIFT);
    f.dateDisplay = QVCHAppendItem(s, 0, (FMT_DISPLAY_DATE << 16) | monthDayYear,
                                   FMT_DT_MONTH_NUMBER | FMT_DT_DAY | FMT_DT_YEAR_4, 0);

    // A text cell and the text format "Total: " @ " units", found through the tag table.
    f.cellText = text(s, "1234 apples");
    f.textFormatKey = 42;
    int32_t textFormat = text(s, "Total: ");
    token(s, FMT_TOKEN_NUMBER_TEXT);
    text(s, " units");
    end(s);
    QVCHAppendTag(s, textFormat, FMT_TAG_NUMBER_FORMAT, f.textFormatKey);
    return f;
}

}  // namespace

const std::vector<double> &amounts() {
    static const std::vector<double> values = [] {
        std::vector<double> v;
        Generator g{kValueSeed};
        for (size_t i = 0; i < kValueCount; ++i) {
            double amount = (g.unit() * 2 - 1) * kAmountRange;
            int decimals = int(g.unit() * (kMaxDecimals + 1));
            char textForm[64];
            std::snprintf(textForm, sizeof textForm, "%.*f", decimals, amount);
            v.push_back(std::strtod(textForm, nullptr));
        }
        return v;
    }();
    return values;
}

const std::vector<double> &serialDates() {
    static const std::vector<double> values = [] {
        std::vector<double> v;
        for (double a : amounts()) v.push_back(1.0 + std::fabs(a) * kDaysPerAmount);
        return v;
    }();
    return values;
}

const Formats &formats() {
    static const Formats f = build();
    return f;
}

ThreadContext::ThreadContext()
    : options_(QVDACreate()), context_(QVContextCreate(formats().store, options_)) {}

ThreadContext::~ThreadContext() {
    QVContextDestroy(context_);
    QVDADestroy(options_);
}

void AllocationCount::report(benchmark::State &state) const {
    uint64_t made = threadAllocations() - start_;
    state.counters["allocs_per_call"] =
        benchmark::Counter(state.iterations() ? double(made) / double(state.iterations()) : 0.0);
}

void referenceToCharsFixed2(benchmark::State &state) {
    const std::vector<double> &values = amounts();
    char text[64];
    runOverValues(state, [&](size_t i) {
        auto result = std::to_chars(text, text + sizeof text, values[i],
                                    std::chars_format::fixed, 2);
        return result.ptr - text;
    });
}

}  // namespace qvbench
