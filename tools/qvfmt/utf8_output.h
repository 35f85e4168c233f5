// Buffered UTF-8 output of the library's UTF-16 text: one write call per buffer, not per line.
#ifndef QV_QVFMT_UTF8_OUTPUT_H
#define QV_QVFMT_UTF8_OUTPUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace qvfmt {

// The most bytes encodeUtf8 writes for one unit.
constexpr size_t kUtf8BytesPerUnit = 4;

// Writes the UTF-8 of `count` units of the library's text at `text` into `out`, which has room
// for kUtf8BytesPerUnit bytes a unit; returns the bytes written.  Unpaired surrogates become
// U+FFFD, and the settings' Windows-1252 bytes 0x80 to 0x9F the characters they stand for.
size_t encodeUtf8(const uint16_t *text, size_t count, char *out);

// UTF-8 to UTF-16; false for malformed input.
bool decodeUtf8(const char *p, size_t n, std::vector<uint16_t> &out);

class Utf8Output {
public:
    explicit Utf8Output(std::FILE *stream) : stream_(stream) {}
    ~Utf8Output() { flush(); }
    Utf8Output(const Utf8Output &) = delete;
    Utf8Output &operator=(const Utf8Output &) = delete;

    void units(const uint16_t *text, size_t count);
    void bytes(const char *text, size_t count);
    void text(const char *zeroTerminated);
    void endLine() { bytes("\n", 1); }
    // False once a write failed (a closed pipe, a full disk).
    bool flush();
    bool ok() const { return ok_; }

private:
    static constexpr size_t kSize = 1 << 16;
    std::FILE *stream_;
    char buffer_[kSize];
    size_t used_ = 0;
    bool ok_ = true;
};

}  // namespace qvfmt

#endif
