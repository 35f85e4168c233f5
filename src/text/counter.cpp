// Counter numerals (not yet built).
#include "fmt.h"

extern "C" {
FMT_API int FMTGenerateCounterNumber(const FMTCounterFormat *, uint16_t *, int32_t) { return 0; }
FMT_API int FMTGenerateDecimalNumeral(uint16_t *, int32_t) { return 0; }
FMT_API int FMTGenerateLetterNumeral(uint16_t *, int32_t) { return 0; }
FMT_API int FMTGenerateRomanNumeral(uint16_t *, int32_t) { return 0; }
FMT_API uint16_t *FMTGetRoman1To9(uint16_t *output, int32_t, int32_t, int32_t, int32_t) { return output; }
}
