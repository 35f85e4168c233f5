// qvfmt: formats numbers, dates, times, texts and counter labels from the command line, by a
// spreadsheet-style format code or a fixed display type, through libqv_fmt.
#include <cstdio>
#include <cstring>
#include <string>

#include "echo.h"
#include "line_reader.h"
#include "options.h"
#include "renderer.h"
#include "utf8_output.h"

namespace {

// Longer lines are refused: no number is that long, and a text's output must fit 16 bits.
constexpr size_t kMaxLine = 16384;

// Reports one refused value on standard error only. The caller writes the empty line that stands
// in for the result.
void valueError(const char *where, size_t number, const char *text, size_t length,
                const char *message) {
    // Testing length first keeps an empty value from reading the byte before its start.
    if (length && text[length - 1] == '\r') --length;  // the end of a CRLF line
    std::fprintf(stderr, "qvfmt: %s %zu: \"%s\": %s\n", where, number,
                 qvfmt::echo(text, length).c_str(), message);
}

// A value shown, but cut by the engine: named as a bad value is (its line is written).
constexpr char kCut[] = "the text is cut at 255 units, the most the engine writes";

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
        return qvfmt::finishOutput();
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
            } else if (renderer.cut()) {
                valueError("value", i + 1, v.data(), v.size(), kCut);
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
            } else if (renderer.cut()) {
                valueError("line", reader.lineNumber(), line, length, kCut);
                failed = true;
            }
            if (!out.ok()) break;
        }
    }
    if (!out.flush()) return qvfmt::outputFailed();
    return failed ? qvfmt::kExitSomeValuesFailed : qvfmt::kExitOk;
}
