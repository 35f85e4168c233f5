// The digit-string helpers the library uses itself: direct calls, not calls through the
// procedure linkage table to its own exports (FMTRoundCopy, FMTRoundCopyW, FMTInsertCh,
// FMTInsertChW and FMTstrcatBtoW forward here).
#ifndef QV_FMT_TEXT_DIGIT_STRING_H
#define QV_FMT_TEXT_DIGIT_STRING_H

#include <stdint.h>

namespace qv {

// Copies the first n digits of `source` rounded half up at position n and terminates the copy;
// returns 1 when the rounding carried out of the first digit (the copy then holds n "0"s).
int32_t roundCopy(char *destination, const char *source, int32_t n);
int32_t roundCopy(uint16_t *destination, const uint16_t *source, int32_t n);

// Inserts `ch` at `position` of the terminated text (at its end when past it).
void insertChar(char *text, char ch, uint16_t position);
// Inserts `unit` at `position` of the `length` units and their terminator (at the end when past).
void insertUnit(uint16_t *text, uint16_t unit, uint16_t position, uint16_t length);
// Appends the bytes of `source`, one unit each, after the terminated UTF-16 text; returns the
// units appended.
int32_t appendBytesAsUnits(uint16_t *destination, const char *source);

}  // namespace qv

#endif
