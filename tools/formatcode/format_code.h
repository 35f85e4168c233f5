// The format-code compiler in C++: code -> sections -> items.  qv_formatcode.h is its C face.
#ifndef QV_TOOLS_FORMAT_CODE_H
#define QV_TOOLS_FORMAT_CODE_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "qv_formatcode.h"

namespace qv::formatcode {

// A refused code: what was refused and its 1-based column.
class CodeError : public std::runtime_error {
public:
    CodeError(int32_t column, const std::string &message)
        : std::runtime_error(message), column_(column) {}
    int32_t column() const { return column_; }

private:
    int32_t column_;
};

// The most sections a code has: positive, negative, zero and text.
constexpr int kMaxSections = 4;
// The most number sections; a fourth section is always the text section.
constexpr int kMaxNumberSections = 3;

// How the engine chooses a number section: a condition on the signed value, and what it passes.
struct SectionChoice {
    int32_t op;        // FMT_COND_*
    double bound;
    bool passSigned;   // false: the section receives the absolute value
    int32_t section;
};

// What a host needs to apply a number section's trailing-comma scale.
struct NumberSection {
    double scale = 1;       // the divisor: 1000 for each trailing comma
    int32_t scaleCommas = 0;
    int32_t firstItem = 0;  // where the section's own items start (a format by themselves)
};

struct Program {
    std::vector<QVFCItem> items;
    std::vector<uint16_t> units;
    int32_t textSectionItem = -1;      // index of the text section's first item, or -1
    int32_t numberSections = 0;        // sections that format numbers (0 to 3)
    int32_t textPlaceholders = 0;      // "@" in the text section
    int32_t textLiteralUnits = 0;      // literal units of the text section
    int32_t textColour = 0;            // the text section's colour, or 0
    std::vector<SectionChoice> choices;   // the conditions at the start, in the engine's order
    int32_t inlineSection = -1;           // the section of the values no condition takes, or -1
    std::vector<NumberSection> sections;  // one per number section
};

// The number section the engine shows `value` with (-1: General), and the value it receives
// under the rule set of `numberOptions` (FMT_NUMBER_SPREADSHEET_DISPLAY or not).
int32_t chooseSection(const Program &program, double value, int32_t numberOptions,
                      double *received);

// Compiles a UTF-8 format code; throws CodeError for a refused code.  With a `fillMarker`, each
// fill "*x" compiles to that literal unit followed by x instead of to nothing.
Program compile(std::string_view code, uint16_t fillMarker = 0);

// Writes the program into a chunk store with its tag records; 0, or -1 when the store failed.
int32_t writeProgram(const Program &program, FMTHandle store, int32_t key, int32_t textKey,
                     QVFCPlacement *placement);

// A readable listing of the items and the tokens each section compiles to.
std::string explain(const Program &program, std::string_view code);

// The token table's description of a token code ("digit 0", "day, two digits (dd)", ...).
const char *tokenName(int32_t code);

}  // namespace qv::formatcode

#endif
