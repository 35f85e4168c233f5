// The international settings of a number-format call: from the option handle when there is one,
// else from the context's option callback.  Results are not checked: a failed fetch leaves the
// zeroed record.
#include "core/option_fetch.h"
#include "engine_steps.h"

namespace qv {

void fetchIntlSettings(FormatState &s) {
    fetchSettings(s.req.context, s.req.optionHandle, OptionOrder::kHandleFirst, s.settings);
}

}  // namespace qv
