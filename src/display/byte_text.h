// A byte text of fixed size that characters and decimal numbers are appended to, for the short
// working texts of the fixed formatters (clock, day, month, year, exponent).  Whatever is
// appended, the text stays inside its buffer and terminated; what does not fit is cut.  A 0
// character ends the text, as it ends a byte string.  This does what a bounded printf of
// "%i", "%.2i" or "%c" does, without the cost of parsing a format for a handful of characters.
#ifndef QV_FMT_DISPLAY_BYTE_TEXT_H
#define QV_FMT_DISPLAY_BYTE_TEXT_H

#include <stdint.h>

namespace qv {

struct ByteText {
    char *text;
    int32_t size;    // bytes of the buffer, terminator included (at least 1)
    int32_t length;  // characters before the terminator
    bool ended;      // a 0 character was appended: nothing more joins the text
};

inline ByteText startText(char *buffer, int32_t size) {
    buffer[0] = 0;
    return ByteText{buffer, size, 0, false};
}

inline void appendChar(ByteText &t, char ch) {
    if (t.ended || t.length + 1 >= t.size) return;
    if (ch == 0) {
        t.ended = true;
        return;
    }
    t.text[t.length++] = ch;
    t.text[t.length] = 0;
}

// The decimal digits of `value`, with a leading "-" when negative, padded with leading zeros to
// at least `minDigits` digits (printf's precision).
inline void appendNumber(ByteText &t, int64_t value, int32_t minDigits) {
    constexpr int kMaxDigits = 20;
    char digits[kMaxDigits];
    uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    int32_t count = 0;
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 && count < kMaxDigits);
    if (value < 0) appendChar(t, '-');
    for (int32_t i = count; i < minDigits; ++i) appendChar(t, '0');
    while (count > 0) appendChar(t, digits[--count]);
}

}  // namespace qv

#endif
