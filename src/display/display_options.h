// The options of the fixed display-type formatters: the international settings (the context's
// callback first) and the time-format option (the option handle first).
#ifndef QV_FMT_DISPLAY_OPTIONS_H
#define QV_FMT_DISPLAY_OPTIONS_H

#include <stdint.h>

#include "fmt.h"

namespace qv {

// Zeroes the record, then fills it from the context's option callback, else from the option
// handle.  Results are not checked: a failed fetch leaves zeros.
void fetchDisplaySettings(FMTContext *context, FMTHandle optionHandle, FMTIntlSettings &settings);

// FMT_OPTION_TIMEFORMAT: from the option handle (a failed fetch counts as 0), else from the
// context's callback; 0 with neither.
uint32_t fetchTimeFormatOption(FMTContext *context, FMTHandle optionHandle);

}  // namespace qv

#endif
