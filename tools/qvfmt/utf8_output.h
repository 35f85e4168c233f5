// Buffered UTF-8 output of the library's UTF-16 text (encoded as common/library_text.h does):
// one write call per buffer, not per line.
#ifndef QV_QVFMT_UTF8_OUTPUT_H
#define QV_QVFMT_UTF8_OUTPUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace qvfmt {

class Utf8Output {
public:
    explicit Utf8Output(std::FILE *stream) : stream_(stream) {}
    ~Utf8Output() { flush(); }
    Utf8Output(const Utf8Output &) = delete;
    Utf8Output &operator=(const Utf8Output &) = delete;

    void units(const uint16_t *text, size_t count);
    void bytes(const char *text, size_t count);
    void text(const char *zeroTerminated);
    void endLine() {
        if (used_ == kSize) flush();
        buffer_[used_++] = '\n';
    }
    // False once a write failed (a closed pipe, a full disk).
    bool flush();
    bool ok() const { return ok_; }

private:
    static constexpr size_t kSize = 1 << 16;
    std::FILE *stream_;
    char buffer_[kSize];
    size_t used_ = 0;
    bool ok_ = true;

    // Writes units that fit the room left whatever they are.
    void encode(const uint16_t *text, size_t count);
};

}  // namespace qvfmt

#endif
