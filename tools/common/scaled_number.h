// Trailing-comma scaling: each "," after the last digit placeholder of a number section divides
// the value that section shows by 1000.  The engine has no token for it, so the compiler gives
// each section its divisor and the tools divide before they format (see QVFCScaleValue).
#ifndef QV_TOOLS_COMMON_SCALED_NUMBER_H
#define QV_TOOLS_COMMON_SCALED_NUMBER_H

#include <cstddef>
#include <cstdint>

#include "fmt.h"
#include "qv_formatcode.h"

namespace qv::tools {

constexpr double kScalePerComma = 1000.0;

// The divisor of a section with `commas` trailing commas, multiplied up one comma at a time.
inline double scaleOfCommas(int32_t commas) {
    double scale = 1;
    for (int32_t c = 0; c < commas; ++c) scale *= kScalePerComma;
    return scale;
}

// What FMTFormatNumber may write: 256 units plus the longest token, and a margin.
constexpr uint32_t kNumberCapacity = 256;
// The engine cuts every text to 255 units on its way out, and says nothing: a text of that
// length is taken as cut (one that is exactly that long is the rare exception).
constexpr int32_t kEngineTextLimit = 255;
inline bool isCut(int32_t units) { return units >= kEngineTextLimit; }
constexpr size_t kNumberOutputUnits = kNumberCapacity + 64;

// The numberOptions of the tools: one-digit exponents where a code asks for one, and the
// spreadsheet's display unless the engine's own rules are asked for.
inline int32_t toolNumberOptions(bool engineRules) {
    return FMT_NUMBER_ONE_EXPONENT_DIGIT | (engineRules ? 0 : FMT_NUMBER_SPREADSHEET_DISPLAY);
}

// The name of the rule set a call with these numberOptions used.
inline const char *ruleSetName(int32_t numberOptions) {
    return (numberOptions & FMT_NUMBER_SPREADSHEET_DISPLAY) ? "spreadsheet display"
                                                            : "engine rules";
}

// What a tool formats its numbers with: the context, the store that holds the compiled codes
// (it also keys the compiled-format cache), the settings, the date system and the rule set.
struct NumberTarget {
    FMTContext *context;
    FMTHandle store;
    FMTHandle options;
    uint32_t dayOffset;
    int32_t dateOptions;
    int32_t numberOptions = FMT_NUMBER_ONE_EXPONENT_DIGIT;  // FMT_NUMBER_* bits
    // The cache's key when it is not the store: entries live as long as the process, so a
    // program that destroys stores and makes others (at the same addresses) keys each by a
    // token that is never used again.
    FMTHandle cacheKey = 0;
};

// Formats `value` with `program`, written into the store with its first item at `formatId`:
// the section is chosen by the value itself, then formatted on its own with the value divided
// by that section's scale.  Writes at most kNumberOutputUnits units, sets *colour as
// FMTFormatNumber does, and returns its count.
inline int32_t formatScaledNumber(const NumberTarget &target, const QVFormatCode *program,
                                  int32_t formatId, double value, uint16_t *units,
                                  int32_t *colour) {
    QVFCScaledValue scaled;
    QVFCScaleValueFor(program, value, target.numberOptions, &scaled);
    int32_t attribute = 0;
    return FMTFormatNumber(target.context, 0, units, kNumberCapacity, formatId + scaled.firstItem,
                           scaled.value, target.dayOffset, target.dateOptions,
                           target.numberOptions, &attribute, colour,
                           target.cacheKey ? target.cacheKey : target.store,
                           nullptr, 0, target.options);
}

}  // namespace qv::tools

#endif
