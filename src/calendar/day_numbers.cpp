// Julian day numbers, calendars, weekdays, DOS dates (not yet built).
#include "fmt.h"

extern "C" {
FMT_API void FMTj2g(int32_t, int32_t *day, int32_t *month, int32_t *year) { *day = *month = *year = 0; }
FMT_API void FMTj2j(int32_t, int32_t *day, int32_t *month, int32_t *year) { *day = *month = *year = 0; }
FMT_API int32_t FMTweekday(int32_t) { return 0; }
FMT_API void FMTConvertJulianToDate(uint32_t, int32_t *day, int32_t *month, int32_t *year,
                                    int32_t *weekday, int32_t) {
    *day = *month = *year = *weekday = 0;
}
FMT_API void FMTConvertDosDateToSODate(double *value) { *value = 0.0; }
FMT_API int32_t FMTConvertDaysToSeconds(int32_t, int32_t, int32_t) { return 0; }
}
