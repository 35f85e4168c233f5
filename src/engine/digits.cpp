// Digit generation and the General format (not yet built: the digit text stays empty).
#include "engine_steps.h"

namespace qv {

bool generateDigits(FormatState &s, int32_t *result) {
    (void)s;
    (void)result;
    return false;
}

}  // namespace qv
