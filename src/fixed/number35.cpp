// The fixed display-type number formatter (not yet built).
#include "fmt.h"

extern "C" {
FMT_API int32_t locDecimal = 0;
FMT_API int32_t locSign = 0;

FMT_API int32_t FMTFormatNumber35(FMTContext *, FMTHandle, uint16_t *output, int32_t, int32_t,
                                  double, int32_t, uint32_t, int32_t, int32_t, int32_t *,
                                  uint8_t *, FMTHandle) {
    output[0] = 0;
    return 0;
}
}
