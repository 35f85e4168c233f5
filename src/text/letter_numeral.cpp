// Letter counter numerals: A .. Z, AA .. ZZ, AAA ...
#include "fmt.h"
#include "text/numerals.h"

namespace {

constexpr uint32_t kLetters = 26;

}  // namespace

namespace qv {

int letterNumeral(uint16_t *output, int32_t number) {
    if (number <= 0) return 0;  // no letter label for 0 or below
    // Bijective base 26: each place holds 1 to 26 rather than 0 to 25, so taking one off before
    // the division makes "Z" (26) the last single letter and 27 the first pair, "AA".
    uint32_t n = uint32_t(number);
    int count = 0;
    while (n != 0) {
        --n;
        output[count++] = uint16_t('A' + n % kLetters);
        n /= kLetters;
    }
    reverseUnits(output, count);
    return count;
}

}  // namespace qv

extern "C" FMT_API int FMTGenerateLetterNumeral(uint16_t *output, int32_t number) {
    return qv::letterNumeral(output, number);
}
