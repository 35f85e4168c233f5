// What the binary workbook readers (.xls and .xlsb) share: little-endian fields, the compact
// "RK" numbers, the error codes of cells, and UTF-16 or 8-bit text into the UTF-8 the formatter
// takes.
#ifndef QV_QVSHEET_BINARY_RECORDS_H
#define QV_QVSHEET_BINARY_RECORDS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace qvsheet {

inline uint16_t le16(const unsigned char *p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t le32(const unsigned char *p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
           (uint32_t(p[3]) << 24);
}
inline double leDouble(const unsigned char *p) {
    uint64_t bits = le32(p) | (uint64_t(le32(p + 4)) << 32);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// An RK number: bit 0 divides by 100, bit 1 says the other 30 bits are a signed integer, else
// they are the top 30 bits of a double.
double rkValue(uint32_t rk);

// The text of a cell's error code ("#DIV/0!"), nullptr for a code no error has.
const char *errorText(uint8_t code);

// Appends UTF-16LE units as UTF-8; a surrogate without its other half becomes U+FFFD.
void appendUtf16(std::string &out, const unsigned char *units, size_t count);
// Appends 8-bit characters that are the first 256 code points (BIFF8's compressed strings).
void appendLatin1(std::string &out, const unsigned char *bytes, size_t count);

// A stored double no cell holds (an infinity or a NaN).
inline bool isFinite(double v) { return v - v == 0; }

}  // namespace qvsheet

#endif
