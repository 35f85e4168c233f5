// The other exports over the value set: fixed display types, the date/time formatter, counter
// labels and text cells.
#include <cmath>

#include "bench_support.h"

namespace qvbench {

namespace {

// Display items of FMTFormatNumber35, without a context: the value is passed, the work areas
// are the scratch buffer and the settings come from the option handle.
void number35(benchmark::State &state, int32_t Formats::*display, bool dates) {
    const Formats &f = formats();
    // The date case needs day numbers, which kSerialDayOffset turns into Julian day numbers; the
    // fixed and currency cases take the signed amounts and pass the same offset.
    const std::vector<double> &values = dates ? serialDates() : amounts();
    FMTHandle options = f.options;
    uint8_t scratch[512];
    uint16_t output[kOutputUnits];
    runOverValues(state, [&](size_t i) {
        int32_t color = 0;
        // The captures name a member of Formats, not an id, so registering a case does not build
        // the store; the id is read here, once formats() has run.
        return FMTFormatNumber35(nullptr, f.store, output, 0, f.*display, values[i], 0,
                                 kSerialDayOffset, FMT_DATE_1900_LEAP_DAY, 0, &color, scratch,
                                 options);
    });
}
BENCHMARK_CAPTURE(number35, fixed, &Formats::fixedDisplay, false)->Name("FormatNumber35/fixed");
BENCHMARK_CAPTURE(number35, currency, &Formats::currencyDisplay, false)
    ->Name("FormatNumber35/currency");
BENCHMARK_CAPTURE(number35, date, &Formats::dateDisplay, true)->Name("FormatNumber35/date");

void dateTime(benchmark::State &state) {
    ThreadContext context;
    const std::vector<double> &values = serialDates();
    // Each field's rank, 1 to 5, is shifted to that field's own place in the word: weekday, month,
    // day, year, then time.
    const int32_t order = (1 << FMT_ORDER_WEEKDAY_SHIFT) | (2 << FMT_ORDER_MONTH_SHIFT) |
                          (3 << FMT_ORDER_DAY_SHIFT) | (4 << FMT_ORDER_YEAR_SHIFT) |
                          (5 << FMT_ORDER_TIME_SHIFT);
    const uint32_t flags = FMT_DT_WEEKDAY_NAME | FMT_DT_MONTH_NAME | FMT_DT_DAY | FMT_DT_YEAR_4 |
                           FMT_DT_TIME_HM_12 | FMT_DT_SEP_BLANK;
    uint16_t output[FMT_DATETIME_OUTPUT_UNITS];
    runOverValues(state, [&](size_t i) {
        FMTFormatDateTime(context.get(), output, values[i], FMT_DISPLAY_DATE_TIME, flags, order,
                          kSerialDayOffset, FMT_DATE_1900_LEAP_DAY, 1.0, 0);
        // The first unit written stands for the result, giving runOverValues a value to keep
        // alive.
        return output[0];
    });
}
BENCHMARK(dateTime)->Name("FormatDateTime/weekday_month_day_year_time");

void counter(benchmark::State &state, uint32_t styleFlags) {
    FMTCounterFormat format = {};
    format.styleFlags = styleFlags;
    std::vector<int32_t> numbers;
    // The cast drops the decimals before the remainder is taken, so numbers run from 1 to 3999,
    // the range of standard Roman numerals: -12345.67 gives 12345, remainder 348, number 349.
    // Filling the vector before runOverValues keeps its allocations out of the count.
    for (double a : amounts()) numbers.push_back(1 + int32_t(std::fabs(a)) % 3999);
    uint16_t output[FMT_COUNTER_OUTPUT_UNITS];
    runOverValues(state,
                  [&](size_t i) { return FMTGenerateCounterNumber(&format, output, numbers[i]); });
}
BENCHMARK_CAPTURE(counter, decimal, FMT_COUNTER_DECIMAL)->Name("GenerateCounterNumber/decimal");
BENCHMARK_CAPTURE(counter, letters, FMT_COUNTER_LETTERS)->Name("GenerateCounterNumber/letters");
BENCHMARK_CAPTURE(counter, roman, FMT_COUNTER_ROMAN | FMT_COUNTER_LOWER_CASE)
    ->Name("GenerateCounterNumber/roman");

void formatText(benchmark::State &state, uint32_t flags) {
    ThreadContext context;
    const Formats &f = formats();
    uint16_t output[kOutputUnits];
    // The index is ignored: every call formats the same text cell under the same format key, so
    // the two cases below differ only in their flags.
    runOverValues(state, [&](size_t) {
        return FMTFormatText(context.get(), 0, output, 0, f.textFormatKey, f.cellText, flags);
    });
}
BENCHMARK_CAPTURE(formatText, with_format, FMT_TEXT_APPLY_FORMAT)
    ->Name("FormatText/with_format");
BENCHMARK_CAPTURE(formatText, plain, 0u)->Name("FormatText/plain");

}  // namespace

}  // namespace qvbench
