// The command line of qvfmt.
#ifndef QV_QVFMT_OPTIONS_H
#define QV_QVFMT_OPTIONS_H

#include <cstdint>
#include <string>
#include <vector>

#include "common/values.h"

namespace qvfmt {

enum class Mode {
    Format,   // FMTFormatNumber through a compiled format code
    Text,     // FMTFormatText through the code's text section
    Display,  // FMTFormatNumber35 / FMTFormatDateTime by a fixed display type
    Counter,  // FMTGenerateCounterNumber
};

struct Options {
    Mode mode = Mode::Format;
    std::string format;               // the format code (Format and Text modes)
    std::vector<std::string> values;  // values on the command line; none: read standard input
    std::string locale = "en-US";
    qv::tools::DateSystem dateSystem = qv::tools::DateSystem::From1900;
    bool color = false;
    bool explain = false;
    bool engineRules = false;  // the engine's rules instead of the spreadsheet's display
    size_t width = 0;  // columns to fill a code's "*x" to; 0: fills show nothing

    int32_t displayType = 0;
    int32_t decimals = 2;
    uint32_t displayFlags = 0;  // grouping, parentheses, mark, scale selector
    bool twelveHour = false;
    bool weekday = false;

    uint32_t counterStyle = 0;
    uint32_t counterFlags = 0;
};

// The widest --width.
constexpr size_t kMaxWidth = 1000;

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitSomeValuesFailed = 1;
constexpr int kExitUsage = 2;

// Flushes standard output.  kExitOk, or kExitSomeValuesFailed after a message on standard error
// when a write failed (a full disk, a closed pipe).
int finishOutput();
// The message for a failed write of standard output, and kExitSomeValuesFailed.
int outputFailed();

// Parses argv into `options`.  Returns -1 to go on, or an exit status when the command line was
// wrong (a message is on standard error) or --help was answered.
int parseOptions(int argc, char **argv, Options &options);

}  // namespace qvfmt

#endif
