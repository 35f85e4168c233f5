// Option fetches of the fixed display-type formatters.  Unlike the number format engine, these
// formatters ask the context first for the settings; only the time-format option prefers the
// handle.
#include "display/display_options.h"

#include <cstring>

#include "core/option_fetch.h"

namespace qv {

void fetchDisplaySettings(FMTContext *context, FMTHandle optionHandle, FMTIntlSettings &settings) {
    std::memset(&settings, 0, sizeof settings);
    fetchSettings(context, optionHandle, OptionOrder::kContextFirst, settings);
}

uint32_t fetchTimeFormatOption(FMTContext *context, FMTHandle optionHandle) {
    uint32_t option = 0;
    // A failed fetch from the handle counts as 0.
    if (fetchOption(context, optionHandle, OptionOrder::kHandleFirst, FMT_OPTION_TIMEFORMAT,
                    &option, int32_t(sizeof option)) != 0)
        option = 0;
    return option;
}

}  // namespace qv
