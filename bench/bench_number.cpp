// FMTFormatNumber over the value set: each format cached and uncached, the token-count pairs,
// and many threads with contexts of their own sharing one cache.
#include <charconv>
#include <string>
#include <thread>

#include "bench_support.h"

namespace qvbench {

namespace {

enum class Values { Amounts, SerialDates };

struct FormatCase {
    const char *name;
    int32_t Formats::*format;
    Values values;
};

const FormatCase kFormatCases[] = {
    {"#,##0.00", &Formats::grouped, Values::Amounts},
    {"0.00E+00", &Formats::scientific, Values::Amounts},
    {"0%", &Formats::percent, Values::Amounts},
    {"General", &Formats::general, Values::Amounts},
    {"yyyy-mm-dd hh:mm", &Formats::dateTime, Values::SerialDates},
    {"[h]:mm:ss.00", &Formats::duration, Values::SerialDates},
    {"# ?/?", &Formats::fraction, Values::Amounts},
    {"#,##0.00;(#,##0.00)", &Formats::twoSections, Values::Amounts},
    {"_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"??_);_(@_)", &Formats::accounting,
     Values::Amounts},
    {"_($* #,##0.00_)", &Formats::accountingFirst, Values::Amounts},
    {"$#,##0.00;[Red]($#,##0.00);$0.00", &Formats::currency, Values::Amounts},
    {"$#,##0.00", &Formats::currencyFirst, Values::Amounts},
};

const FormatCase kTokenCases[] = {
    {"literals/8", &Formats::literals8, Values::Amounts},
    {"literals/256", &Formats::literals256, Values::Amounts},
    {"placeholders/8", &Formats::placeholders8, Values::Amounts},
    {"placeholders/256", &Formats::placeholders256, Values::Amounts},
};

const std::vector<double> &valuesOf(Values v) {
    return v == Values::Amounts ? amounts() : serialDates();
}

int32_t formatOnce(FMTContext *context, int32_t formatId, double value, FMTHandle cacheKey,
                   uint16_t *output) {
    int32_t attribute = 0, color = 0;
    return FMTFormatNumber(context, 0, output, 256, formatId, value, kSerialDayOffset,
                           FMT_DATE_1900_LEAP_DAY, 0, &attribute, &color, cacheKey, nullptr, 0,
                           0);
}

void formatNumberCase(benchmark::State &state, FormatCase c, FMTHandle cacheKey) {
    ThreadContext context;
    const std::vector<double> &values = valuesOf(c.values);
    int32_t formatId = formats().*c.format;
    uint16_t output[kOutputUnits];
    // The first call compiles the format and, with a key, leaves it in the cache.
    formatOnce(context.get(), formatId, values[0], cacheKey, output);
    runOverValues(state, [&](size_t i) {
        return formatOnce(context.get(), formatId, values[i], cacheKey, output);
    });
}

void registerAll() {
    for (const FormatCase &c : kFormatCases) {
        benchmark::RegisterBenchmark((std::string("FormatNumber/cached/") + c.name).c_str(),
                                     formatNumberCase, c, kCacheKey);
        benchmark::RegisterBenchmark((std::string("FormatNumber/uncached/") + c.name).c_str(),
                                     formatNumberCase, c, FMTHandle(0));
    }
    for (const FormatCase &c : kTokenCases)
        benchmark::RegisterBenchmark((std::string("Tokens/") + c.name).c_str(), formatNumberCase,
                                     c, kCacheKey);

    // Throughput with 1, 2, 4, ... threads up to the number of cores: each thread has a context
    // (and option handle) of its own, all share the store and the cache.
    unsigned cores = std::thread::hardware_concurrency();
    if (cores == 0) cores = 1;
    auto *threads = benchmark::RegisterBenchmark("Threads/cached/#,##0.00", formatNumberCase,
                                                 kFormatCases[0], kCacheKey);
    for (unsigned n = 1; n < cores; n *= 2) threads->Threads(int(n));
    threads->Threads(int(cores))->UseRealTime();

    // The same thread counts over the reference conversion, which shares nothing: the scaling
    // that the machine itself allows at the time of the run.
    auto *reference = benchmark::RegisterBenchmark("Threads/reference/to_chars_fixed_2",
                                                   referenceToCharsFixed2);
    for (unsigned n = 1; n < cores; n *= 2) reference->Threads(int(n));
    reference->Threads(int(cores))->UseRealTime();
}

const bool kRegistered = (registerAll(), true);

}  // namespace

}  // namespace qvbench
