// How format codes spell the operators of conditions ("[<=100]"): read by the bracket reader,
// written by the listing.
#ifndef QV_FORMATCODE_CONDITION_SPELLING_H
#define QV_FORMATCODE_CONDITION_SPELLING_H

#include <cstdint>

#include "fmt.h"

namespace qv::formatcode {

struct OperatorSpelling {
    const char *spelling;
    int32_t op;  // FMT_COND_*
};

// Longest spellings first, so that a reader that takes the first match reads "<=" as one.
constexpr OperatorSpelling kOperatorSpellings[] = {
    {"<=", FMT_COND_LESS_EQUAL}, {">=", FMT_COND_GREATER_EQUAL}, {"<>", FMT_COND_NOT_EQUAL},
    {"<", FMT_COND_LESS},        {">", FMT_COND_GREATER},        {"=", FMT_COND_EQUAL}};

// The spelling of `op`, or nullptr for the operators format codes cannot write.
constexpr const char *operatorSpelling(int32_t op) {
    for (const OperatorSpelling &o : kOperatorSpellings)
        if (o.op == op) return o.spelling;
    return nullptr;
}

}  // namespace qv::formatcode

#endif
