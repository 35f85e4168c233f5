// What the benchmark cases share: the fixed value sets, a chunk store holding every format they
// use, a context per thread, and the count of heap allocations made by the calling thread.
#ifndef QV_BENCH_SUPPORT_H
#define QV_BENCH_SUPPORT_H

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "fmt.h"

namespace qvbench {

// The number of values every case cycles through.
constexpr size_t kValueCount = 10000;
// Room for any FMTFormatNumber result: 256 units, the longest token and the terminator.
constexpr size_t kOutputUnits = 320;
// The cache key the cached cases use; the uncached ones pass 0.
constexpr FMTHandle kCacheKey = 0xCAC4E;

// Varied amounts: magnitudes up to a million, both signs, 0 to 6 decimals, each the double
// nearest to its decimal text.  The same 10,000 values on every run and every machine.
const std::vector<double> &amounts();
// The amounts as day numbers of 1900 to 2099 with a time of day (serial numbers with day 1 the
// first of January 1900).
const std::vector<double> &serialDates();
// Day offset that makes those serial numbers Julian day numbers.
constexpr uint32_t kSerialDayOffset = 2415020;

// The formats of the cases, written once into one store (ids of their first items).
struct Formats {
    FMTHandle store;
    FMTHandle options;  // en-US settings
    int32_t grouped;       // #,##0.00
    int32_t twoDecimals;   // 0.00
    int32_t scientific;    // 0.00E+00
    int32_t percent;       // 0%
    int32_t general;       // General
    int32_t dateTime;      // yyyy-mm-dd hh:mm
    int32_t duration;      // [h]:mm:ss.00
    int32_t fraction;      // # ?/?
    int32_t twoSections;   // #,##0.00;(#,##0.00)
    int32_t accounting;    // _($* #,##0.00_);_($* (#,##0.00);_($* "-"??_);_(@_)
    int32_t accountingFirst;  // its first section alone: _($* #,##0.00_)
    int32_t currency;         // $#,##0.00;[Red]($#,##0.00);$0.00
    int32_t currencyFirst;    // its first section alone: $#,##0.00
    int32_t literals8;     // 0.00 and four literal units: 8 tokens
    int32_t literals256;   // 0.00 and 252 literal units: 256 tokens
    int32_t placeholders8;    // #,##0.00: 8 tokens
    int32_t placeholders256;  // #,### (250 more #) 0.00: 256 tokens
    int32_t fixedDisplay;     // display item: fixed, 2 decimals, grouping
    int32_t currencyDisplay;  // display item: currency, 2 decimals, grouping, parentheses
    int32_t dateDisplay;      // display item: date, month/day/year
    int32_t cellText;         // a text cell
    int32_t textFormatKey;    // the key of a text format "Total: " @ " units"
};
const Formats &formats();

// A context of its own (chunk store of formats(), own option handle, own scratch area) for one
// thread; destroyed with the object.
class ThreadContext {
public:
    ThreadContext();
    ~ThreadContext();
    ThreadContext(const ThreadContext &) = delete;
    ThreadContext &operator=(const ThreadContext &) = delete;
    FMTContext *get() const { return context_; }
    FMTHandle options() const { return options_; }

private:
    FMTHandle options_;
    FMTContext *context_;
};

// Heap allocations (malloc, calloc, realloc, aligned forms, operator new) made by the calling
// thread since it started; counted by the replaced allocator of this executable.
uint64_t threadAllocations();

// Reports the allocations made by this thread during the timed loop as the counter
// "allocs_per_call"; construct it just before the loop, call report() after it.
class AllocationCount {
public:
    AllocationCount() : start_(threadAllocations()) {}
    void report(benchmark::State &state) const;

private:
    uint64_t start_;
};

// Runs `call(i)` for i cycling through the value indexes in the timed loop, reports one item per
// call and the allocations per call.
template <typename Call>
void runOverValues(benchmark::State &state, Call call) {
    size_t i = 0;
    AllocationCount allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(call(i));
        if (++i == kValueCount) i = 0;
    }
    allocations.report(state);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// The reference: two decimals in fixed notation, the shortest work that shows such an amount.
void referenceToCharsFixed2(benchmark::State &state);

}  // namespace qvbench

#endif
