// The fraction route (not yet built: writes nothing).
#include "engine_steps.h"

namespace qv {

void formatFraction(FormatState &s) { (void)s; }

}  // namespace qv
