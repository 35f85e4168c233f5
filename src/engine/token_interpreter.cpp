// The token interpreter (not yet built: writes nothing).
#include "engine_steps.h"

namespace qv {

void interpretTokens(FormatState &s) { (void)s; }

}  // namespace qv
