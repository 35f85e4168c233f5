// UTF-8 for the tools, one character at a time: reading a well-formed sequence and writing a
// code point.  What a tool does with malformed input (refuses it, escapes it) is its own.
#ifndef QV_TOOLS_COMMON_UTF8_H
#define QV_TOOLS_COMMON_UTF8_H

#include <cstddef>
#include <string>

#include "common/utf16.h"

namespace qv::tools {

constexpr char32_t kMaxCodePoint = 0x10FFFF;
// The most bytes of one character.
constexpr size_t kMaxUtf8Bytes = 4;

// A byte that continues a sequence rather than starting one.
constexpr bool isUtf8Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }
// A byte that starts a sequence of two bytes or more.
constexpr bool isUtf8MultiByteLead(unsigned char b) { return b >= 0xC0; }

// The length of the well-formed sequence at `p` (at most `n` bytes, n >= 1), with its code
// point in *cp; 0 for bytes that start none: a stray continuation byte, a truncated or overlong
// sequence, a surrogate, a code point beyond U+10FFFF.
inline size_t readUtf8(const char *p, size_t n, char32_t *cp) {
    const unsigned char *u = reinterpret_cast<const unsigned char *>(p);
    unsigned char b = u[0];
    size_t length;
    char32_t c, least;  // least: the smallest code point of this length (shorter forms refused)
    if (b < 0x80) length = 1, c = b, least = 0;
    else if ((b & 0xE0) == 0xC0) length = 2, c = b & 0x1Fu, least = 0x80;
    else if ((b & 0xF0) == 0xE0) length = 3, c = b & 0x0Fu, least = 0x800;
    else if ((b & 0xF8) == 0xF0) length = 4, c = b & 0x07u, least = kFirstPairedCodePoint;
    else return 0;
    if (length > n) return 0;
    for (size_t k = 1; k < length; ++k) {
        if (!isUtf8Continuation(u[k])) return 0;
        c = (c << 6) | (u[k] & 0x3Fu);
    }
    if (c < least || c > kMaxCodePoint || isSurrogate(c)) return 0;
    *cp = c;
    return length;
}

// Writes the UTF-8 of code point `cp` (at most U+10FFFF) at `out`, which has room for
// kMaxUtf8Bytes; returns the bytes written.
inline size_t writeUtf8(char32_t cp, char *out) {
    if (cp < 0x80) {
        out[0] = char(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = char(0xC0 | (cp >> 6));
        out[1] = char(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < kFirstPairedCodePoint) {
        out[0] = char(0xE0 | (cp >> 12));
        out[1] = char(0x80 | ((cp >> 6) & 0x3F));
        out[2] = char(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (cp >> 18));
    out[1] = char(0x80 | ((cp >> 12) & 0x3F));
    out[2] = char(0x80 | ((cp >> 6) & 0x3F));
    out[3] = char(0x80 | (cp & 0x3F));
    return 4;
}

inline void appendUtf8(std::string &out, char32_t cp) {
    char bytes[kMaxUtf8Bytes];
    out.append(bytes, writeUtf8(cp, bytes));
}

}  // namespace qv::tools

#endif
