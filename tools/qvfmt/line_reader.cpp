#include "line_reader.h"

#include <cstring>

namespace qvfmt {

namespace {
constexpr size_t kBlock = 1 << 16;
// A line of the longest length may end in "\r\n": the "\r" is not counted, but is kept.
constexpr size_t kCarriageReturn = 1;
}

LineReader::LineReader(std::FILE *stream, size_t maxLine)
    : stream_(stream), maxLine_(maxLine), buffer_(kBlock + maxLine + kCarriageReturn + 1) {}

LineReader::Status LineReader::statusOf(const char *line, size_t length) const {
    if (length && line[length - 1] == '\r') --length;
    return length > maxLine_ ? Status::TooLong : Status::Line;
}

// Moves the unread bytes to the front and reads what fits behind them.
bool LineReader::fill() {
    if (eof_) return false;
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
    }
    size_t room = buffer_.size() - end_;
    if (room == 0) return false;
    size_t n = std::fread(buffer_.data() + end_, 1, room, stream_);
    end_ += n;
    if (n < room) eof_ = true;
    return n > 0;
}

LineReader::Status LineReader::nextAfterBlock(const char **line, size_t *length) {
    size_t scanned = start_;
    for (;;) {
        const char *base = buffer_.data();
        const void *nl = std::memchr(base + scanned, '\n', end_ - scanned);
        if (nl) {
            size_t at = size_t(static_cast<const char *>(nl) - base);
            ++number_;
            *line = base + start_;
            *length = at - start_;
            start_ = at + 1;
            return statusOf(*line, *length);
        }
        if (end_ - start_ > maxLine_ + kCarriageReturn) {
            // Too long: skip to the end of this line without keeping it.
            ++number_;
            for (;;) {
                start_ = end_ = 0;
                if (!fill()) return std::ferror(stream_) ? Status::Error : Status::TooLong;
                const void *skip = std::memchr(buffer_.data(), '\n', end_);
                if (skip) {
                    start_ = size_t(static_cast<const char *>(skip) - buffer_.data()) + 1;
                    return Status::TooLong;
                }
            }
        }
        size_t kept = end_ - start_;
        if (!fill()) {
            if (std::ferror(stream_)) return Status::Error;
            if (end_ == start_) return Status::End;
            // The last line has no "\n".
            ++number_;
            *line = buffer_.data() + start_;
            *length = end_ - start_;
            start_ = end_;
            return statusOf(*line, *length);
        }
        scanned = kept;  // after fill the unread bytes start at 0
    }
}

}  // namespace qvfmt
