// The numeric layout of the fixed display types: the digits of UTecvt rounded to the places
// shown, in fixed or scientific form, with the decimal separator and the exponent text.
#include <algorithm>
#include <cstring>

#include "display/byte_text.h"
#include "display/display_number_call.h"
#include "host/host_services.h"
#include "text/digit_string.h"

namespace qv {

namespace {

// The General format fits its text into this many characters.
constexpr int32_t kWidthBudget = 10;
// General shows at most this many places in fixed layout, and this many in scientific layout.
constexpr int32_t kGeneralMaxPlaces = 5;
constexpr int32_t kGeneralScientificPlaces = 2;
// Smallest and largest decimal positions General shows in fixed layout.
constexpr int32_t kGeneralMinFixedDecimal = -kWidthBudget;
constexpr int32_t kGeneralMaxFixedDecimal = kWidthBudget;

// Below one, General keeps fixed layout while |d| + 6 fits the width (at most four zeros after
// the point; the second bound, |d| + 3 within the width less one, follows from the first) and
// then shows eight places after those zeros.
constexpr int32_t kSmallReserve = 6;
constexpr int32_t kSmallReserve2 = 3;
constexpr int32_t kSmallPlacesAfterZeros = 8;

// The exponent shows at least two digits.
constexpr int32_t kExponentDigits = 2;

int32_t absolute(int32_t v) { return v < 0 ? -v : v; }

// General chooses the layout and the places from the decimal position: values from 1e-5 on
// below one get enough places for their first digits, larger values as many places as the width
// leaves (at most five), and everything else turns scientific with two places.
void chooseGeneral(DisplayNumberCall &c) {
    const int32_t d = c.decimal;
    c.scientific = d < kGeneralMinFixedDecimal || d > kGeneralMaxFixedDecimal;
    c.places = kGeneralScientificPlaces;
    if (c.scientific) return;
    if (d <= 0) {
        if (absolute(d) + kSmallReserve > kWidthBudget ||
            absolute(d) + kSmallReserve2 > kWidthBudget - 1)
            c.scientific = true;
        else
            c.places = absolute(d) + kSmallPlacesAfterZeros;
    } else if (d + 1 > kWidthBudget) {
        c.scientific = true;
    } else {
        c.places = std::min(kWidthBudget - d - 1, kGeneralMaxPlaces);
    }
}

// Copies `count` digits rounded half up at the next one; places past the generated digits are
// "0" (nothing is left to round them by).  Returns 1 when the rounding carried out of the first.
int32_t roundDigits(char *to, const char *digits, int32_t count) {
    const int32_t kept = std::min(count, kEcvtDigits);
    const int32_t carry = roundCopy(to, digits, kept);
    std::memset(to + kept, '0', size_t(count - kept));
    to[count] = 0;
    return carry;
}

void insertSeparator(DisplayNumberCall &c, int32_t index) {
    insertChar(c.layout, c.settings.decimalSep, uint16_t(index));
    c.separatorIndex = index;
}

// One integer digit, the places, then "E+dd" or "E-dd" for the power of ten of that digit.
void layoutScientific(DisplayNumberCall &c) {
    const int32_t n = c.places;
    if (roundDigits(c.layout, c.digitCopy, n + 1)) {
        c.layout[0] = '1';  // 9.99… became 10.0…: one digit, a power higher
        ++c.decimal;
    }
    if (n != 0) insertSeparator(c, 1);
    // Appended at the end of the byte string, as a 0 decimal separator leaves it.  A negative
    // exponent brings its own sign.
    const int32_t at = int32_t(std::strlen(c.layout));
    ByteText t = startText(c.layout + at, kWorkAreaBytes - at);
    appendChar(t, 'E');
    if (c.decimal > 0) appendChar(t, '+');
    appendNumber(t, c.decimal - 1, kExponentDigits);
}

// Values from one on: every integer digit, then the places.  When they would reach past the
// generated digits no places are shown.
void layoutLargeFixed(DisplayNumberCall &c) {
    const int32_t d = c.decimal;
    if (d + c.places > kEcvtDigits) c.places = 0;
    if (roundCopy(c.layout, c.digitCopy, d + c.places)) {
        insertChar(c.layout, '1', 0);
        ++c.decimal;
    }
    if (c.places != 0) insertSeparator(c, c.decimal);
}

// Values below one: "0", the zeros between the point and the first digit, then as many digits
// as places remain.  A carry out of the digits, or a first digit of 5 or more right after the
// point when no place is left, turns the last zero written into "1".
void layoutSmallFixed(DisplayNumberCall &c) {
    int32_t d = c.decimal;
    int32_t n = c.places;
    char *text = c.layout;
    int32_t at = 0;
    text[at++] = '0';
    for (; d < 0 && n > 0; ++d, --n) text[at++] = '0';
    text[at] = 0;
    if (n > 0) {
        if (roundDigits(text + at, c.digitCopy, n)) text[at - 1] = '1';
    } else if (d == 0 && c.digitCopy[0] >= '5') {
        text[at - 1] = '1';
    }
    if (c.decimals != 0 || c.type == FMT_DISPLAY_GENERAL) insertSeparator(c, 1);
}

// General drops trailing zeros of the fraction, and the separator when nothing follows it.
// Only what follows the separator is trimmed.
void trimGeneral(DisplayNumberCall &c) {
    if (c.separatorIndex < 0) return;
    char *text = c.layout;
    int32_t length = int32_t(std::strlen(text));
    const int32_t firstPlace = c.separatorIndex + 1;
    while (length > firstPlace && text[length - 1] == '0') --length;
    if (length == firstPlace) --length;
    text[length] = 0;
}

}  // namespace

void layoutNumber(DisplayNumberCall &c) {
    c.separatorIndex = -1;
    if (c.type == FMT_DISPLAY_GENERAL) {
        chooseGeneral(c);
    } else {
        c.scientific = c.type == FMT_DISPLAY_SCIENTIFIC;
        c.places = std::min(c.decimals, kMaxPlaces);
    }
    if (c.scientific) {
        layoutScientific(c);
        return;
    }
    if (c.decimal > 0) layoutLargeFixed(c);
    else layoutSmallFixed(c);
    if (c.type == FMT_DISPLAY_GENERAL) trimGeneral(c);
}

}  // namespace qv
