// Text runs of a cell (not yet built).
#include "fmt.h"

extern "C" FMT_API int FMTFormatText(FMTContext *, FMTHandle, uint16_t *, int32_t, int32_t,
                                     int32_t, uint32_t) {
    return 0;
}
