// The numeral generators behind the counter labels, shared by the exported functions of
// counter.cpp, decimal_numeral.cpp, letter_numeral.cpp and roman_numeral.cpp.  Each writes UTF-16
// units without a terminator and returns how many it wrote.
#ifndef QV_FMT_TEXT_NUMERALS_H
#define QV_FMT_TEXT_NUMERALS_H

#include <stdint.h>

#include "fmt.h"

namespace qv {

// FMTGenerateCounterNumber: the label of `number` in the counter's style.
int counterLabel(const FMTCounterFormat *format, uint16_t *output, int32_t number);
// The digits of `number`; a negative number is "-" and the digits of its magnitude.
// At most 11 units ("-2147483648").
int decimalNumeral(uint16_t *output, int32_t number);
// Bijective base 26 over "A".."Z" (1 "A", 27 "AA"); nothing for 0 and negative numbers.
// At most 7 units.
int letterNumeral(uint16_t *output, int32_t number);
// Upper-case Roman numeral of number modulo 1000; nothing for negative numbers.
// At most 12 units ("DCCCLXXXVIII").
int romanNumeral(uint16_t *output, int32_t number);
// The backwards Roman pattern of one decimal digit over the letters `one`, `five`, `ten`;
// returns the position after the last unit.  A digit outside 0..9 writes nothing.
uint16_t *romanDigit(uint16_t *output, int32_t digit, uint16_t one, uint16_t five, uint16_t ten);

// Reverses count units in place: the generators produce their least significant unit first.
inline void reverseUnits(uint16_t *units, int count) {
    for (int i = 0, j = count - 1; i < j; ++i, --j) {
        uint16_t t = units[i];
        units[i] = units[j];
        units[j] = t;
    }
}

}  // namespace qv

#endif
