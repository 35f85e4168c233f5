// Roman counter numerals, built backwards digit by digit from fixed patterns and then reversed.
#include "fmt.h"
#include "text/numerals.h"

namespace {

// The Roman pattern of each decimal digit, written backwards over "I" (one), "V" (five) and
// "X" (ten): 4 is "VI" so that, once the whole numeral is reversed, it reads "IV".  The "*" of 0
// is an empty pattern; only I, V and X produce units.
static const char *const RomanDigitStr[10] = {
    "*", "I", "II", "III", "VI", "V", "IV", "IIV", "IIIV", "XI",
};
constexpr int32_t kRomanDigits = 10;

// Only the last three decimal places have letters (I V X, X L C, C D M).
constexpr int32_t kRomanModulus = 1000;

// The callers' letters arrive as words; the low byte is the letter, widened as a signed byte.
uint16_t letterUnit(int32_t letter) {
    uint16_t unit = uint16_t(letter & 0xFF);
    return (unit & 0x80) ? uint16_t(unit | 0xFF00) : unit;
}

}  // namespace

namespace qv {

uint16_t *romanDigit(uint16_t *output, int32_t digit, uint16_t one, uint16_t five, uint16_t ten) {
    if (digit < 0 || digit >= kRomanDigits) return output;
    for (const char *p = RomanDigitStr[digit]; *p; ++p) {
        switch (*p) {
        case 'I': *output++ = one; break;
        case 'V': *output++ = five; break;
        case 'X': *output++ = ten; break;
        default: break;
        }
    }
    return output;
}

int romanNumeral(uint16_t *output, int32_t number) {
    if (number < 0) return 0;  // no Roman label below 0
    int32_t n = number % kRomanModulus;
    // Units first: the buffer collects the numeral backwards, least significant place first.
    uint16_t *end = romanDigit(output, n % 10, 'I', 'V', 'X');
    end = romanDigit(end, n / 10 % 10, 'X', 'L', 'C');
    end = romanDigit(end, n / 100, 'C', 'D', 'M');
    int count = int(end - output);
    reverseUnits(output, count);
    return count;
}

}  // namespace qv

extern "C" {

FMT_API int FMTGenerateRomanNumeral(uint16_t *output, int32_t number) {
    return qv::romanNumeral(output, number);
}

FMT_API uint16_t *FMTGetRoman1To9(uint16_t *output, int32_t digit, int32_t one, int32_t five,
                                  int32_t ten) {
    return qv::romanDigit(output, digit, letterUnit(one), letterUnit(five), letterUnit(ten));
}

}  // extern "C"
