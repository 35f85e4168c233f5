// Option fetches: DAGetOption over the handle, or the callback in the context's words.
#include "core/option_fetch.h"

#include "host/host_services.h"

namespace qv {

namespace {

// `size` is a by-value copy, so anything the service writes back through its address is lost to
// the caller.
int32_t fromHandle(FMTHandle handle, int32_t id, void *buffer, int32_t size) {
    return DAGetOption(handle, id, buffer, &size);
}

void fromContext(FMTContext *context, int32_t id, void *buffer, int32_t size) {
    auto callback =
        reinterpret_cast<FMTOptionCallback>(context->words[FMT_CONTEXT_OPTION_CALLBACK]);
    // With no callback the buffer keeps its earlier contents, and the caller is not told.
    if (callback) callback(context, id, size, buffer);
}

}  // namespace

int32_t fetchOption(FMTContext *context, FMTHandle handle, OptionOrder order, int32_t id,
                    void *buffer, int32_t size) {
    if (order == OptionOrder::kHandleFirst) {
        if (handle != 0) return fromHandle(handle, id, buffer, size);
        if (context) fromContext(context, id, buffer, size);
    } else {
        // A context whose callback word is null still counts as the source: the handle is not
        // tried, and 0 is returned.
        if (context) fromContext(context, id, buffer, size);
        else if (handle != 0) return fromHandle(handle, id, buffer, size);
    }
    return 0;
}

}  // namespace qv
