// Seconds and time of day (not yet built).
#include "fmt.h"

extern "C" {
FMT_API int32_t FMTConvertJulianToSeconds(double, int32_t *hundredths) { *hundredths = 0; return 0; }
FMT_API void FMTConvertSecondsToTime(uint32_t, int32_t *h, int32_t *m, int32_t *s) { *h = *m = *s = 0; }
FMT_API void FMTConvertSecondsToTotalTime(uint32_t, int32_t *h, int32_t *m, int32_t *s) { *h = *m = *s = 0; }
}
