/*
 * Draws a status line over itself on standard error, at moments the clock decides inside advance,
 * so nothing is redrawn between calls.
 */
#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace qvsheet {

namespace {

constexpr auto kQuiet = std::chrono::seconds(1);
constexpr auto kRedraw = std::chrono::milliseconds(250);
constexpr double kMebibyte = 1024.0 * 1024.0;

}  // namespace

// next_ is computed from start_, which works because start_ is declared before it.
Progress::Progress(std::string what, uint64_t total)
    : what_(std::move(what)), total_(total), terminal_(isatty(STDERR_FILENO) == 1),
      start_(Clock::now()), next_(start_ + kQuiet) {}

Progress::~Progress() {
    if (shown_) std::fputs("\r\033[K", stderr);
}

void Progress::advance(size_t bytes) {
    done_ += bytes;
    if (!terminal_) return;
    Clock::time_point now = Clock::now();
    if (now < next_) return;
    next_ = now + kRedraw;
    shown_ = true;
    // The clamp holds the figure at 100% when more bytes arrive than expected: 120 of 100 prints
    // 100%.
    if (total_)
        std::fprintf(stderr, "\rqvsheet: %s: %3.0f%%\033[K", what_.c_str(),
                     100.0 * double(done_ < total_ ? done_ : total_) / double(total_));
    else
        std::fprintf(stderr, "\rqvsheet: %s: %.0f MiB\033[K", what_.c_str(),
                     double(done_) / kMebibyte);
}

}  // namespace qvsheet
