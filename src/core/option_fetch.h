// The options of a call: from the option handle (DAGetOption) or from the context's option
// callback.  The formatters differ in which source they ask first, so the order is a parameter;
// only the first source that the call has is asked.
#ifndef QV_FMT_CORE_OPTION_FETCH_H
#define QV_FMT_CORE_OPTION_FETCH_H

#include <stdint.h>

#include "fmt.h"

namespace qv {

enum class OptionOrder {
    kHandleFirst,   // the number engine, and the time-format option of the fixed formatters
    kContextFirst,  // the settings of the fixed display-type formatters
};

// Option `id` into `buffer` of `size` bytes.  Returns what DAGetOption returned when the handle
// was asked, else 0: the callback's result is not reported.
int32_t fetchOption(FMTContext *context, FMTHandle handle, OptionOrder order, int32_t id,
                    void *buffer, int32_t size);

// The international settings into `settings`, which the caller has zeroed: a failed fetch leaves
// whatever the source wrote, or the zeros.
inline void fetchSettings(FMTContext *context, FMTHandle handle, OptionOrder order,
                          FMTIntlSettings &settings) {
    fetchOption(context, handle, order, FMT_OPTION_INTL, &settings, int32_t(sizeof settings));
}

}  // namespace qv

#endif
