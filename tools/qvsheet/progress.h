// The progress line on standard error: shown only when standard error is a terminal and the
// work has taken more than a second, redrawn a few times a second, erased at the end.
#ifndef QV_QVSHEET_PROGRESS_H
#define QV_QVSHEET_PROGRESS_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qvsheet {

class Progress {
public:
    // `what` names the work (the sheet); `total` is the bytes expected (0: unknown).
    Progress(std::string what, uint64_t total);
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    void advance(size_t bytes);

private:
    using Clock = std::chrono::steady_clock;
    std::string what_;
    uint64_t total_, done_ = 0;
    bool terminal_;
    bool shown_ = false;
    Clock::time_point start_, next_;
};

}  // namespace qvsheet

#endif
