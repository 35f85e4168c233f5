// Digit-string helpers: round copies, single-character insertion and byte-to-UTF-16 append.
#include <cstring>

#include "host/host_services.h"
#include "text/digit_string.h"

namespace {

// Copies the first n characters of `source` rounded half up at position n (any code above "4"
// rounds up) and terminates the copy at n.  Returns 1 when the rounding carried out of the first
// digit: the copy then holds n zeros and the caller supplies the leading "1".
template <typename Char>
int32_t roundCopyOf(Char *destination, const Char *source, int32_t n) {
    if (n <= 0) {
        destination[0] = 0;  // no digits to keep, nothing to carry into
        return 0;
    }
    int32_t i = n - 1;
    if (source[n] > Char('4')) {
        while (i >= 0 && source[i] == Char('9')) destination[i--] = Char('0');
        if (i < 0) {
            destination[n] = 0;
            return 1;
        }
        destination[i] = Char(source[i] + 1);
        --i;
    }
    for (; i >= 0; --i) destination[i] = source[i];
    destination[n] = 0;
    return 0;
}

}  // namespace

int32_t qv::roundCopy(char *destination, const char *source, int32_t n) {
    return roundCopyOf(destination, source, n);
}

int32_t qv::roundCopy(uint16_t *destination, const uint16_t *source, int32_t n) {
    return roundCopyOf(destination, source, n);
}

void qv::insertChar(char *text, char ch, uint16_t position) {
    size_t length = std::strlen(text);
    size_t at = position <= length ? position : length;  // past the end: append
    std::memmove(text + at + 1, text + at, length - at + 1);
    text[at] = ch;
}

void qv::insertUnit(uint16_t *text, uint16_t unit, uint16_t position, uint16_t length) {
    size_t at = position <= length ? position : length;
    std::memmove(text + at + 1, text + at, (size_t(length) - at + 1) * sizeof(uint16_t));
    text[at] = unit;
}

int32_t qv::appendBytesAsUnits(uint16_t *destination, const char *source) {
    uint16_t *end = destination + UTwstrlen(destination);
    int32_t n = 0;
    for (; source[n]; ++n) end[n] = static_cast<unsigned char>(source[n]);
    end[n] = 0;
    return n;
}

extern "C" {

FMT_API int32_t FMTRoundCopy(char *destination, const char *source, int32_t n) {
    return qv::roundCopy(destination, source, n);
}

FMT_API int32_t FMTRoundCopyW(uint16_t *destination, const uint16_t *source, int32_t n) {
    return qv::roundCopy(destination, source, n);
}

FMT_API void FMTInsertCh(char *text, char ch, uint16_t position) {
    qv::insertChar(text, ch, position);
}

FMT_API void FMTInsertChW(uint16_t *text, uint16_t unit, uint16_t position, uint16_t length) {
    qv::insertUnit(text, unit, position, length);
}

FMT_API int32_t FMTstrcatBtoW(uint16_t *destination, const char *source) {
    return qv::appendBytesAsUnits(destination, source);
}

}  // extern "C"
