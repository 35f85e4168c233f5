// The library's text as UTF-8 and back.  Its output is UTF-16 in which the host's single-byte
// settings (currency text, separators, AM/PM) stand as widened Windows-1252 bytes; its input
// text is plain UTF-16.
#ifndef QV_TOOLS_COMMON_LIBRARY_TEXT_H
#define QV_TOOLS_COMMON_LIBRARY_TEXT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/code_page.h"
#include "common/utf16.h"
#include "common/utf8.h"

namespace qv::tools {

// The most bytes encodeUtf8 writes for one unit.
constexpr size_t kUtf8BytesPerUnit = kMaxUtf8Bytes;
// What an unpaired surrogate is shown as.
constexpr char32_t kReplacementCharacter = 0xFFFD;

// Writes the UTF-8 of `count` units of the library's text at `text` into `out`, which has room
// for kUtf8BytesPerUnit bytes a unit; returns the bytes written.  Unpaired surrogates become
// U+FFFD, and the settings' Windows-1252 bytes 0x80 to 0x9F the characters they stand for (the
// euro sign of de-DE is 0x80).
inline size_t encodeUtf8(const uint16_t *text, size_t count, char *out) {
    char *start = out;
    for (size_t i = 0; i < count; ++i) {
        char32_t c = text[i];
        if (c < 0x80) {  // the common case first
            *out++ = char(c);
            continue;
        }
        if (char32_t shown = windows1252Character(c)) {
            c = shown;
        } else if (isHighSurrogate(c)) {
            if (i + 1 < count && isLowSurrogate(text[i + 1])) c = combineSurrogates(c, text[++i]);
            else c = kReplacementCharacter;
        } else if (isLowSurrogate(c)) {
            c = kReplacementCharacter;
        }
        out += writeUtf8(c, out);
    }
    return size_t(out - start);
}

// UTF-8 to the library's UTF-16; false for malformed input.
inline bool decodeUtf8(const char *p, size_t n, std::vector<uint16_t> &out) {
    out.clear();
    for (size_t i = 0; i < n;) {
        char32_t c;
        size_t length = readUtf8(p + i, n - i, &c);
        if (length == 0) return false;
        appendUtf16(out, c);
        i += length;
    }
    return true;
}

}  // namespace qv::tools

#endif
