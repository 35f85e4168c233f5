// The floor of qvfmt's batch mode: the least a whole process must do for the same job.  It reads
// standard input in large blocks, parses each line as a decimal number, prints it with two
// decimals (std::to_chars, the shortest such work) and writes the lines in large blocks, as
// qvfmt does; it formats nothing else.  scripts/bench times qvfmt against it.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kBlockBytes = 1 << 16;
// Room for one printed value and its line end; values of any magnitude print within it.
constexpr size_t kValueBytes = 400;

class Output {
public:
    ~Output() { flush(); }
    char *room() {
        if (used_ + kValueBytes > kBlockBytes) flush();
        return buffer_ + used_;
    }
    void advance(size_t n) { used_ += n; }
    bool flush() {
        if (used_ && std::fwrite(buffer_, 1, used_, stdout) != used_) ok_ = false;
        used_ = 0;
        return ok_;
    }

private:
    char buffer_[kBlockBytes];
    size_t used_ = 0;
    bool ok_ = true;
};

void printLine(Output &out, const char *line, size_t length) {
    if (length && line[length - 1] == '\r') --length;
    double value = 0.0;
    char *const start = out.room();
    char *at = start;
    auto parsed = std::from_chars(line, line + length, value);
    if (parsed.ec == std::errc()) {
        auto printed = std::to_chars(at, at + kValueBytes - 1, value, std::chars_format::fixed, 2);
        at = printed.ptr;
    }
    *at++ = '\n';
    out.advance(size_t(at - start));
}

}  // namespace

int main() {
    static Output out;
    std::vector<char> block(kBlockBytes);
    size_t kept = 0;  // bytes of an unfinished line at the start of the block
    for (;;) {
        if (kept == block.size()) block.resize(block.size() * 2);
        const size_t got = std::fread(block.data() + kept, 1, block.size() - kept, stdin);
        const size_t end = kept + got;
        size_t start = 0;
        for (size_t i = kept; i < end; ++i) {
            if (block[i] != '\n') continue;
            printLine(out, block.data() + start, i - start);
            start = i + 1;
        }
        kept = end - start;
        std::memmove(block.data(), block.data() + start, kept);
        if (got == 0) break;
    }
    if (kept) printLine(out, block.data(), kept);
    return out.flush() ? 0 : 1;
}
