#include "utf8_output.h"

#include <cstring>

namespace qvfmt {

namespace {

// The library widens the single bytes of the host's settings (currency text, separators, AM/PM)
// to one unit each, so its text holds the settings' Windows-1252 bytes 0x80 to 0x9F as the
// control units U+0080 to U+009F (the euro sign of de-DE is 0x80).  They stand for these
// characters; 0 marks the code page's holes, which stay as they are.
constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
constexpr uint32_t kReplacement = 0xFFFD;

bool highSurrogate(uint32_t c) { return c >= 0xD800 && c < 0xDC00; }

}  // namespace

size_t encodeUtf8(const uint16_t *text, size_t count, char *out) {
    char *start = out;
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = text[i];
        if (c < 0x80) {  // the common case first
            *out++ = char(c);
            continue;
        }
        if (c <= 0x9F && kWindows1252High[c - 0x80]) {
            c = kWindows1252High[c - 0x80];
        } else if (highSurrogate(c)) {
            if (i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
                ++i;
            } else {
                c = kReplacement;
            }
        } else if (c >= 0xDC00 && c < 0xE000) {
            c = kReplacement;
        }
        if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else {
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        }
    }
    return size_t(out - start);
}

bool decodeUtf8(const char *p, size_t n, std::vector<uint16_t> &out) {
    out.clear();
    for (size_t i = 0; i < n;) {
        unsigned char b = static_cast<unsigned char>(p[i]);
        uint32_t c;
        int extra;
        uint32_t least;
        if (b < 0x80) { c = b; extra = 0; least = 0; }
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; extra = 1; least = 0x80; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; extra = 2; least = 0x800; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; extra = 3; least = 0x10000; }
        else return false;
        if (extra > 0 && i + size_t(extra) >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(p[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) return false;
            c = (c << 6) | (cc & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return false;
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(uint16_t(0xD800 + (c >> 10)));
            out.push_back(uint16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(uint16_t(c));
        }
        i += size_t(extra) + 1;
    }
    return true;
}

bool Utf8Output::flush() {
    if (used_ && ok_ && std::fwrite(buffer_, 1, used_, stream_) != used_) ok_ = false;
    used_ = 0;
    if (ok_ && std::fflush(stream_) != 0) ok_ = false;
    return ok_;
}

void Utf8Output::bytes(const char *text, size_t count) {
    while (count) {
        if (used_ == kSize) flush();
        size_t n = count < kSize - used_ ? count : kSize - used_;
        std::memcpy(buffer_ + used_, text, n);
        used_ += n;
        text += n;
        count -= n;
    }
}

void Utf8Output::text(const char *zeroTerminated) { bytes(zeroTerminated, std::strlen(zeroTerminated)); }

void Utf8Output::units(const uint16_t *text, size_t count) {
    while (count) {
        // Two units at least, so that a surrogate pair never straddles a flush.
        if (kSize - used_ < 2 * kUtf8BytesPerUnit) flush();
        size_t n = (kSize - used_) / kUtf8BytesPerUnit;
        if (n > count) n = count;
        if (n < count && highSurrogate(text[n - 1])) --n;
        used_ += encodeUtf8(text, n, buffer_ + used_);
        text += n;
        count -= n;
    }
}

}  // namespace qvfmt
