// qvfmt: formats numbers, dates, times, texts and counter labels from the command line, by a
// spreadsheet-style format code or a fixed display type, through libqv_fmt.
#include <cstdio>
#include <cstring>
#include <string>

#include "line_reader.h"
#include "options.h"
#include "renderer.h"
#include "utf8_output.h"

namespace {

// Longer lines are refused: no number is that long, and a text's output must fit 16 bits.
constexpr size_t kMaxLine = 16384;

// Is the text well-formed UTF-8?  (Messages quote values only when it is.)
bool wellFormed(const std::string &s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        size_t extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2
                     : (b & 0xF8) == 0xF0 ? 3 : 4;
        if (extra == 4 || (extra && i + extra >= s.size())) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

void valueError(const char *where, size_t number, const char *text, size_t length,
                const char *message) {
    // Show at most the start of the value, and never a control character.
    std::string shown;
    for (size_t i = 0; i < length && shown.size() < 40; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c != '\r') shown += (c < 0x20 || c == 0x7F) ? '?' : char(c);
    }
    if (!wellFormed(shown))
        for (char &c : shown)
            if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    if (length > 40) shown += "...";
    std::fprintf(stderr, "qvfmt: %s %zu: \"%s\": %s\n", where, number, shown.c_str(), message);
}

}  // namespace

int main(int argc, char **argv) {
    qvfmt::Options options;
    int status = qvfmt::parseOptions(argc, argv, options);
    if (status >= 0) return status;

    qvfmt::Renderer renderer(options);
    std::string message;
    if (!renderer.start(message)) {
        std::fprintf(stderr, "qvfmt: %s\n", message.c_str());
        return qvfmt::kExitUsage;
    }
    if (options.explain) {
        std::fputs(renderer.explain().c_str(), stdout);
        return std::fflush(stdout) == 0 ? qvfmt::kExitOk : qvfmt::kExitSomeValuesFailed;
    }

    static qvfmt::Utf8Output out(stdout);
    bool failed = false;
    if (!options.values.empty()) {
        for (size_t i = 0; i < options.values.size(); ++i) {
            const std::string &v = options.values[i];
            if (const char *why = renderer.render(v.data(), v.size(), out)) {
                valueError("value", i + 1, v.data(), v.size(), why);
                out.endLine();
                failed = true;
            }
        }
    } else {
        qvfmt::LineReader reader(stdin, kMaxLine);
        const char *line;
        size_t length;
        for (;;) {
            qvfmt::LineReader::Status s = reader.next(&line, &length);
            if (s == qvfmt::LineReader::Status::End) break;
            if (s == qvfmt::LineReader::Status::Error) {
                std::fprintf(stderr, "qvfmt: reading standard input failed after line %zu\n",
                             reader.lineNumber());
                failed = true;
                break;
            }
            const char *why = s == qvfmt::LineReader::Status::TooLong
                                  ? "a line longer than 16384 bytes"
                                  : renderer.render(line, length, out);
            if (why) {
                valueError("line", reader.lineNumber(), line,
                           s == qvfmt::LineReader::Status::TooLong ? 0 : length, why);
                out.endLine();
                failed = true;
            }
            if (!out.ok()) break;
        }
    }
    if (!out.flush()) {
        std::fprintf(stderr, "qvfmt: writing the output failed\n");
        return qvfmt::kExitSomeValuesFailed;
    }
    return failed ? qvfmt::kExitSomeValuesFailed : qvfmt::kExitOk;
}
