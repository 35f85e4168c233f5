// Option fetches of the fixed display-type formatters.  Unlike the number format engine, these
// formatters ask the context first for the settings; only the time-format option prefers the
// handle.
#include "fixed/fixed_options.h"

#include <cstring>

#include "host/host_services.h"

namespace qv {

namespace {

FMTOptionCallback optionCallback(FMTContext *context) {
    return reinterpret_cast<FMTOptionCallback>(context->words[FMT_CONTEXT_OPTION_CALLBACK]);
}

}  // namespace

void fetchFixedSettings(FMTContext *context, FMTHandle optionHandle, FMTIntlSettings &settings) {
    std::memset(&settings, 0, sizeof settings);
    if (context) {
        FMTOptionCallback callback = optionCallback(context);
        if (callback) callback(context, FMT_OPTION_INTL, int32_t(sizeof settings), &settings);
    } else if (optionHandle != 0) {
        int32_t size = int32_t(sizeof settings);
        DAGetOption(optionHandle, FMT_OPTION_INTL, &settings, &size);
    }
}

uint32_t fetchTimeFormatOption(FMTContext *context, FMTHandle optionHandle) {
    uint32_t option = 0;
    if (optionHandle != 0) {
        int32_t size = int32_t(sizeof option);
        if (DAGetOption(optionHandle, FMT_OPTION_TIMEFORMAT, &option, &size) != 0) option = 0;
    } else if (context) {
        FMTOptionCallback callback = optionCallback(context);
        if (callback) callback(context, FMT_OPTION_TIMEFORMAT, int32_t(sizeof option), &option);
    }
    return option;
}

}  // namespace qv
