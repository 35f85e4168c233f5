// Decimal counter numerals.
#include "fmt.h"
#include "text/numerals.h"

namespace qv {

int decimalNumeral(uint16_t *output, int32_t number) {
    // The magnitude in unsigned arithmetic, so that INT32_MIN has one too (2147483648).
    uint32_t magnitude = number < 0 ? 0u - uint32_t(number) : uint32_t(number);
    int count = 0;
    do {  // least significant digit first; 0 still writes its one "0"
        output[count++] = uint16_t('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0) output[count++] = '-';
    reverseUnits(output, count);
    return count;
}

}  // namespace qv

extern "C" FMT_API int FMTGenerateDecimalNumeral(uint16_t *output, int32_t number) {
    return qv::decimalNumeral(output, number);
}
