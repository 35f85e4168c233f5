// Date and time tokens (not yet built: they write nothing).
#include "engine_steps.h"

namespace qv {

void writeDateToken(FormatState &s, uint32_t code) {
    (void)s;
    (void)code;
}

}  // namespace qv
