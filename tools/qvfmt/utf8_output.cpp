/*
 * Collects UTF-8 bytes in one fixed buffer and writes them to the stream when room runs out or on
 * a flush. units() encodes straight into the buffer, the other writers go through bytes(). After a
 * failed write the buffer is still emptied, so later calls run on and drop their output.
 */
#include "utf8_output.h"

#include <cstring>

#include "common/library_text.h"

namespace qvfmt {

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
        if (kSize - used_ < 2 * qv::tools::kUtf8BytesPerUnit) flush();
        size_t n = (kSize - used_) / qv::tools::kUtf8BytesPerUnit;
        if (n > count) n = count;
        // When the buffer sets the limit, n is at least 2, so giving up a trailing high surrogate
        // still leaves progress.
        if (n < count && qv::tools::isHighSurrogate(text[n - 1])) --n;
        used_ += qv::tools::encodeUtf8(text, n, buffer_ + used_);
        text += n;
        count -= n;
    }
}

}  // namespace qvfmt
