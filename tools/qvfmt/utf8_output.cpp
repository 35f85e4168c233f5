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

}  // namespace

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
    size_t i = 0;
    // A text that fits the buffer whatever its units: its ASCII units go straight in, without a
    // test for room before each (most texts are ASCII throughout).
    if (count <= (kSize - used_) / kUnitBytes)
        for (; i < count && text[i] < 0x80; ++i) buffer_[used_++] = char(text[i]);
    for (; i < count; ++i) {
        if (kSize - used_ < kUnitBytes) flush();
        uint32_t c = text[i];
        if (c < 0x80) {  // the common case first
            buffer_[used_++] = char(c);
            continue;
        }
        if (c <= 0x9F && kWindows1252High[c - 0x80]) {
            c = kWindows1252High[c - 0x80];
        } else if (c >= 0xD800 && c < 0xDC00) {
            if (i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
                ++i;
            } else {
                c = kReplacement;
            }
        } else if (c >= 0xDC00 && c < 0xE000) {
            c = kReplacement;
        }
        char *out = buffer_ + used_;
        if (c < 0x80) {
            out[0] = char(c);
            used_ += 1;
        } else if (c < 0x800) {
            out[0] = char(0xC0 | (c >> 6));
            out[1] = char(0x80 | (c & 0x3F));
            used_ += 2;
        } else if (c < 0x10000) {
            out[0] = char(0xE0 | (c >> 12));
            out[1] = char(0x80 | ((c >> 6) & 0x3F));
            out[2] = char(0x80 | (c & 0x3F));
            used_ += 3;
        } else {
            out[0] = char(0xF0 | (c >> 18));
            out[1] = char(0x80 | ((c >> 12) & 0x3F));
            out[2] = char(0x80 | ((c >> 6) & 0x3F));
            out[3] = char(0x80 | (c & 0x3F));
            used_ += 4;
        }
    }
}

}  // namespace qvfmt
