#include "utf8_output.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/library_text.h"

namespace qvfmt {

namespace {

// The units of a number's text are ASCII but for a currency sign or a separator of the settings,
// so they are tested and narrowed a block of eight at a time while they are.
constexpr size_t kAsciiBlock = 8;

// Whether the block at `text` is ASCII; if so its bytes are written at `out`.
inline bool narrowAsciiBlock(const uint16_t *text, char *out) {
#if defined(__SSE2__)
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text));
    const __m128i beyondAscii = _mm_set1_epi16(int16_t(0xFF80));
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, beyondAscii), _mm_setzero_si128());
    if (_mm_movemask_epi8(ascii) != 0xFFFF) return false;
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(units, units));
    return true;
#else
    uint16_t any = 0;
    for (size_t k = 0; k < kAsciiBlock; ++k) any |= text[k];
    if (any >= 0x80) return false;
    for (size_t k = 0; k < kAsciiBlock; ++k) out[k] = char(text[k]);
    return true;
#endif
}

// The count of leading units of `text` that are ASCII for certain, written as bytes at `out`:
// whole blocks, the last of them ending with the text (it may overlap the one before, which
// writes the same bytes again).  Shorter texts are left to the general encoder.
inline size_t narrowAsciiPrefix(const uint16_t *text, size_t count, char *out) {
    if (count < kAsciiBlock) return 0;
    size_t i = 0;
    for (; i + kAsciiBlock <= count; i += kAsciiBlock)
        if (!narrowAsciiBlock(text + i, out + i)) return i;
    if (i < count && !narrowAsciiBlock(text + count - kAsciiBlock, out + count - kAsciiBlock))
        return i;
    return count;
}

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

// ASCII first, by blocks; from the first block that holds anything else (where no surrogate
// pair can have been split) the general encoder takes the rest.
void Utf8Output::encode(const uint16_t *text, size_t count) {
    char *out = buffer_ + used_;
    size_t ascii = narrowAsciiPrefix(text, count, out);
    used_ += ascii + qv::tools::encodeUtf8(text + ascii, count - ascii, out + ascii);
}

void Utf8Output::units(const uint16_t *text, size_t count) {
    if (kSize - used_ >= count * qv::tools::kUtf8BytesPerUnit) return encode(text, count);
    while (count) {
        // Two units at least, so that a surrogate pair never straddles a flush.
        if (kSize - used_ < 2 * qv::tools::kUtf8BytesPerUnit) flush();
        size_t n = (kSize - used_) / qv::tools::kUtf8BytesPerUnit;
        if (n > count) n = count;
        if (n < count && qv::tools::isHighSurrogate(text[n - 1])) --n;
        encode(text, n);
        text += n;
        count -= n;
    }
}

}  // namespace qvfmt
