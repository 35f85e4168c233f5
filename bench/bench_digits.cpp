// The digit generator alone, the reference conversion, and the parts of a cached call's frame.
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "bench_support.h"
#include "qv_da.h"
#include "qv_ut.h"

namespace qvbench {

namespace {

BENCHMARK(referenceToCharsFixed2)->Name("Reference/to_chars_fixed_2");

void ecvt255(benchmark::State &state) {
    const std::vector<double> &values = amounts();
    int32_t point, negative;
    runOverValues(state, [&](size_t i) { return UTecvt(values[i], 255, &point, &negative)[0]; });
}
BENCHMARK(ecvt255)->Name("UTecvt/255");

// The general route alone, which every value took before the fixed-point route existed.
void ecvt255BigInt(benchmark::State &state) {
    const std::vector<double> &values = amounts();
    int32_t point, negative;
    runOverValues(state,
                  [&](size_t i) { return QVUTecvtBigInt(values[i], 255, &point, &negative)[0]; });
}
BENCHMARK(ecvt255BigInt)->Name("UTecvt/255_big_integer_route");

// The C library's exact conversion to the same 255 significant digits.
void printf255(benchmark::State &state) {
    const std::vector<double> &values = amounts();
    char text[300];
    runOverValues(state,
                  [&](size_t i) { return std::snprintf(text, sizeof text, "%.254e", values[i]); });
}
BENCHMARK(printf255)->Name("Reference/snprintf_254e");

// The frame of a cached call: the cache lookup, and the settings fetch by handle and through
// the context's option callback.
void cacheRetrieve(benchmark::State &state) {
    static char block[1];
    UTCacheAdd(block, 7, kCacheKey + 1);
    runOverValues(state, [&](size_t) { return UTCacheRetrieve(7, kCacheKey + 1); });
}
BENCHMARK(cacheRetrieve)->Name("Frame/UTCacheRetrieve");

void settingsByHandle(benchmark::State &state) {
    ThreadContext context;
    FMTIntlSettings settings;
    runOverValues(state, [&](size_t) {
        int32_t size = int32_t(sizeof settings);
        return DAGetOption(context.options(), FMT_OPTION_INTL, &settings, &size);
    });
}
BENCHMARK(settingsByHandle)->Name("Frame/DAGetOption_settings");

void settingsByCallback(benchmark::State &state) {
    ThreadContext context;
    FMTContext *c = context.get();
    auto callback = reinterpret_cast<FMTOptionCallback>(c->words[FMT_CONTEXT_OPTION_CALLBACK]);
    FMTIntlSettings settings;
    runOverValues(state, [&](size_t) {
        return callback(c, FMT_OPTION_INTL, int32_t(sizeof settings), &settings);
    });
}
BENCHMARK(settingsByCallback)->Name("Frame/option_callback_settings");

// formatId -1: the built-in General record, no cache, the whole engine path.
void formatGeneralBuiltIn(benchmark::State &state) {
    ThreadContext context;
    const std::vector<double> &values = amounts();
    uint16_t output[kOutputUnits];
    runOverValues(state, [&](size_t i) {
        int32_t attribute = 0, color = 0;
        return FMTFormatNumber(context.get(), 0, output, 256, -1, values[i], 0, 0, 0, &attribute,
                               &color, 0, nullptr, 0, 0);
    });
}
BENCHMARK(formatGeneralBuiltIn)->Name("FormatNumber/built_in_general");

}  // namespace

}  // namespace qvbench

namespace qvbench {

namespace {

// The counter itself: one allocation per call must show as 1, so that the 0 of every other case
// means what it says.
void countedAllocation(benchmark::State &state) {
    runOverValues(state, [&](size_t i) {
        void *block = std::malloc(16 + i % 16);
        benchmark::DoNotOptimize(block);
        std::free(block);
        return i;
    });
}
BENCHMARK(countedAllocation)->Name("Harness/one_malloc_per_call");

}  // namespace

}  // namespace qvbench
