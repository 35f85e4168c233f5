// Stored-value decoding (not yet built).
#include "fmt.h"

extern "C" {
FMT_API int FMTDataVal(FMTHandle, int32_t, double *value) { *value = 0.0; return 0; }
FMT_API int FMTDataValFromUnion(const uint8_t *, uint32_t, uint32_t, double *value) { *value = 0.0; return 0; }
FMT_API double FMTConvertBCDToDouble(const uint8_t *) { return 0.0; }
FMT_API double FMTSFloat10to8(const uint8_t *) { return 0.0; }
FMT_API double FMTConvertCompactToDouble(uint32_t) { return 0.0; }
}
