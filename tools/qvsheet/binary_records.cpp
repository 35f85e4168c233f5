/*
 * Decodes the values the binary records pack: RK numbers, error codes and the two string
 * encodings. The functions keep no state, and the text ones append to the caller's string.
 */
#include "binary_records.h"

#include "common/utf16.h"
#include "common/utf8.h"

namespace qvsheet {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

double rkValue(uint32_t rk) {
    double v;
    if (rk & 2) {
        // The signed shift drops the two flag bits and keeps the sign: 49383 is 12345 * 4 + 3, so
        // it gives 12345, then 123.45 after the division.
        v = double(int32_t(rk) >> 2);
    } else {
        uint64_t bits = uint64_t(rk & ~3u) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 1) ? v / 100 : v;
}

const char *errorText(uint8_t code) {
    switch (code) {
        case 0x00: return "#NULL!";
        case 0x07: return "#DIV/0!";
        case 0x0F: return "#VALUE!";
        case 0x17: return "#REF!";
        case 0x1D: return "#NAME?";
        case 0x24: return "#NUM!";
        case 0x2A: return "#N/A";
        case 0x2B: return "#GETTING_DATA";
    }
    return nullptr;
}

void appendUtf16(std::string &out, const unsigned char *units, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        char32_t u = le16(units + 2 * i);
        if (u < 0x80) {
            out += char(u);
            continue;
        }
        // The i + 1 test keeps the look-ahead inside the count; a high half in last place becomes
        // the replacement character.
        if (qv::tools::isHighSurrogate(u) && i + 1 < count &&
            qv::tools::isLowSurrogate(le16(units + 2 * i + 2))) {
            u = qv::tools::combineSurrogates(u, le16(units + 2 * i + 2));
            ++i;
        } else if (qv::tools::isSurrogate(u)) {
            u = kReplacement;
        }
        qv::tools::appendUtf8(out, u);
    }
}

void appendLatin1(std::string &out, const unsigned char *bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] < 0x80) out += char(bytes[i]);
        else qv::tools::appendUtf8(out, bytes[i]);
    }
}

}  // namespace qvsheet
