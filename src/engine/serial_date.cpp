// Serial date and time decomposition (not yet built: every field stays 0).
#include "engine_steps.h"

namespace qv {

bool decomposeSerialDate(FormatState &s, int32_t *result) {
    (void)s;
    (void)result;
    return false;
}

}  // namespace qv
