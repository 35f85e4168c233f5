// The international settings of a number-format call: from the option handle when there is one,
// else from the context's option callback.  Results are not checked: a failed fetch leaves the
// zeroed record.
#include "engine_steps.h"
#include "host/host_services.h"

namespace qv {

void fetchIntlSettings(FormatState &s) {
    if (s.req.optionHandle != 0) {
        int32_t size = int32_t(sizeof s.settings);
        DAGetOption(s.req.optionHandle, FMT_OPTION_INTL, &s.settings, &size);
    } else if (s.req.context) {
        auto callback =
            reinterpret_cast<FMTOptionCallback>(s.req.context->words[FMT_CONTEXT_OPTION_CALLBACK]);
        if (callback) callback(s.req.context, FMT_OPTION_INTL, int32_t(sizeof s.settings), &s.settings);
    }
}

}  // namespace qv
