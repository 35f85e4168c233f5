// The fixed display-type date/time formatter (not yet built).
#include "fmt.h"

extern "C" FMT_API void FMTFormatDateTime(FMTContext *, uint16_t *output, double, uint32_t,
                                          uint32_t, int32_t, uint32_t, int32_t, double,
                                          FMTHandle) {
    output[0] = 0;
}
