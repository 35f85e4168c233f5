// The options of a call: from the option handle (DAGetOption) or from the context's option
// callback.  The formatters differ in which source they ask first, so the order is a parameter;
// only the first source that the call has is asked.
#ifndef QV_FMT_CORE_OPTION_FETCH_H
#define QV_FMT_CORE_OPTION_FETCH_H

#include <stdint.h>

#include "fmt.h"
#include "host/host_services.h"

namespace qv {

enum class OptionOrder {
    kHandleFirst,   // the number engine, and the time-format option of the fixed formatters
    kContextFirst,  // the settings of the fixed display-type formatters
};

namespace option_source {

inline int32_t fromHandle(FMTHandle handle, int32_t id, void *buffer, int32_t size) {
    return DAGetOption(handle, id, buffer, &size);
}

inline void fromContext(FMTContext *context, int32_t id, void *buffer, int32_t size) {
    auto callback =
        reinterpret_cast<FMTOptionCallback>(context->words[FMT_CONTEXT_OPTION_CALLBACK]);
    if (callback) callback(context, id, size, buffer);
}

}  // namespace option_source

// Option `id` into `buffer` of `size` bytes.  Returns what DAGetOption returned when the handle
// was asked, else 0: the callback's result is not reported.  Inline: the number engine asks on
// every call, and the host's service is the one call the fetch needs.
inline int32_t fetchOption(FMTContext *context, FMTHandle handle, OptionOrder order, int32_t id,
                           void *buffer, int32_t size) {
    if (order == OptionOrder::kHandleFirst) {
        if (handle != 0) return option_source::fromHandle(handle, id, buffer, size);
        if (context) option_source::fromContext(context, id, buffer, size);
    } else {
        if (context) option_source::fromContext(context, id, buffer, size);
        else if (handle != 0) return option_source::fromHandle(handle, id, buffer, size);
    }
    return 0;
}

// The international settings into `settings`, which the caller has zeroed: a failed fetch leaves
// whatever the source wrote, or the zeros.
inline void fetchSettings(FMTContext *context, FMTHandle handle, OptionOrder order,
                          FMTIntlSettings &settings) {
    fetchOption(context, handle, order, FMT_OPTION_INTL, &settings, int32_t(sizeof settings));
}

}  // namespace qv

#endif
