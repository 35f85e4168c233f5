// Reads lines from a stream in large blocks; a line is handed out as a view into the block, so
// reading a line allocates nothing.
#ifndef QV_QVFMT_LINE_READER_H
#define QV_QVFMT_LINE_READER_H

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace qvfmt {

class LineReader {
public:
    // Lines longer than `maxLine` bytes, not counting a "\r" before the "\n", are reported as
    // too long and skipped.
    LineReader(std::FILE *stream, size_t maxLine);

    enum class Status { Line, TooLong, End, Error };
    // The next line without its "\n" (a "\r" before it stays; callers trim it).
    Status next(const char **line, size_t *length) {
        // Inline, the common case: the whole line is in the block and not too long.
        const char *base = buffer_.data();
        const void *nl = std::memchr(base + start_, '\n', end_ - start_);
        if (nl && size_t(static_cast<const char *>(nl) - base) - start_ <= maxLine_) {
            size_t at = size_t(static_cast<const char *>(nl) - base);
            ++number_;
            *line = base + start_;
            *length = at - start_;
            start_ = at + 1;
            return Status::Line;
        }
        return nextAfterBlock(line, length);
    }
    // 1-based number of the line last returned.
    size_t lineNumber() const { return number_; }

private:
    std::FILE *stream_;
    size_t maxLine_;
    std::vector<char> buffer_;
    size_t start_ = 0, end_ = 0;
    size_t number_ = 0;
    bool eof_ = false;

    bool fill();
    // next() when the line is too long or reaches past the bytes read (reads more then).
    Status nextAfterBlock(const char **line, size_t *length);
    Status statusOf(const char *line, size_t length) const;
};

}  // namespace qvfmt

#endif
