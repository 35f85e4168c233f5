// Thousands grouping: the separator stands between groups of this many integer digits, counted
// from the decimal separator (or the end of the integer part) leftwards.
#ifndef QV_FMT_CORE_DIGIT_GROUPING_H
#define QV_FMT_CORE_DIGIT_GROUPING_H

#include <stdint.h>

namespace qv {

constexpr int32_t kDigitsPerGroup = 3;

}  // namespace qv

#endif
