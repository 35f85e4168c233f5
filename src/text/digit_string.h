// The digit-string helpers the library uses itself: direct calls, not calls through the
// procedure linkage table to its own exports (FMTRoundCopy, FMTRoundCopyW forward here).
#ifndef QV_FMT_TEXT_DIGIT_STRING_H
#define QV_FMT_TEXT_DIGIT_STRING_H

#include <stdint.h>

namespace qv {

// Copies the first n digits of `source` rounded half up at position n and terminates the copy;
// returns 1 when the rounding carried out of the first digit (the copy then holds n "0"s).
int32_t roundCopy(char *destination, const char *source, int32_t n);
int32_t roundCopy(uint16_t *destination, const uint16_t *source, int32_t n);

}  // namespace qv

#endif
